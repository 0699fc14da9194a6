#pragma once

#include <QtCore/QString>

class QObject;
class QQmlEngine;
class QUrl;

namespace Blockwerk {

// The graphics format and high-DPI setting every window of the process asks for: OpenGL 4.1
// core with 4 samples. Call it before the application object exists.
void setUpGraphics();
// The organisation and application names and the version the program runs under.
void setUpIdentity();
// Declares the native types to the engine and publishes the values the documents read, so that
// the main document's first evaluation already finds them; `startupFile` is the scene the
// document opens once it stands (none when empty).
void setUpEngine(QQmlEngine &engine, const QString &startupFile = QString());
// The main document in the resource bundle.
QUrl mainDocumentUrl();

// Qt 3D takes a scene apart node by node, and each removal scans the removals before it that no
// frame has handled yet: ten thousand objects keep a closed program busy for minutes. With a
// scene that large (SceneDocument::endsWithoutTeardown()) the main window's end does what someone
// relies on (the recovery copy and its lock go, the settings are written) and returns true: the
// caller then ends the process at once and leaves the memory to the system. False, with nothing
// done, for a smaller scene.
bool finishLargeSceneEarly(QObject *mainWindow);

} // namespace Blockwerk
