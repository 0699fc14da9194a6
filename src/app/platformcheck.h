#pragma once

namespace Blockwerk {

// Whether the windowing system the platform plugin will use can be reached, so that creating
// the application object will not abort the process; if not, says so in one line on stderr.
// Call it before the application object exists, with the program's arguments.
bool displayReachable(int argc, char **argv);
// Whether the 3D view can have the OpenGL version of the default surface format; if not,
// tells the user in a dialog (and on stderr) what was asked and what was found. Call it once
// the application object exists.
bool openGLUsable();

} // namespace Blockwerk
