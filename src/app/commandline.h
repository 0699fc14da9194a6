#pragma once

#include <QtCore/QCommandLineParser>
#include <QtCore/QString>

class QCoreApplication;

// The program's command line: `blockwerk [FILE]`, --help and --version. Qt's own options
// (-platform, -style, ...) are taken out by the application object before this sees them.
class CommandLine
{
public:
    CommandLine();

    // Parses the application's arguments. --help, --version and a usage error print and end
    // the process, as QCommandLineParser::process does.
    void process(const QCoreApplication &application);
    // The scene file to open at start, or empty.
    QString sceneFile() const;

private:
    QCommandLineParser m_parser;
};
