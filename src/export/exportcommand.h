#pragma once

#include <QtCore/QString>

class CommandLine;

// The headless conversion `blockwerk --export OUT [--mm-per-unit N] [--selected-only no] IN`:
// reads a scene file and writes it in the format OUT's suffix names, with no window and no
// display.
class ExportCommand
{
public:
    struct Request
    {
        QString output;
        QString scene;
        double mmPerUnit = 10.0;
        bool selectedOnly = false;
    };

    // The platform an export runs on: no display, but the system's fonts for the text's outlines.
    // (The offscreen platform would do as well, but never frees its screen, which the leak
    // checker of the sanitizer build reports.)
    static constexpr const char *headlessPlatform = "minimal:enable_fonts";

    // Whether the command line asks for an export: the one question answered before the
    // application object exists, because an export runs on the offscreen platform.
    static bool isRequested(int argc, char **argv);
    // The whole export run: application object, arguments, reading, writing. Returns the exit
    // code: 0 on success, with a "warning:" line on standard error for each part a slicer will
    // move; 1 with one line on standard error otherwise.
    static int main(int argc, char **argv);
    // The request the parsed command line makes; false with one line in error for values an
    // export cannot take.
    static bool requestFrom(const CommandLine &commandLine, Request *request, QString *error);
    // Reads the scene and writes the file, then warns of the parts a slicer will move; on failure
    // false with one line in error.
    static bool run(const Request &request, QString *error);
};
