#pragma once

#include <QtCore/QCommandLineParser>
#include <QtCore/QString>

class QCoreApplication;

// The program's command line: `blockwerk [FILE]`, --help and --version, and the headless
// `blockwerk --export OUT [--mm-per-unit N] [--selected-only no] FILE`. Qt's own options
// (-platform, -style, ...) are taken out by the application object before this sees them.
class CommandLine
{
public:
    CommandLine();

    // Whether the arguments ask only for the help or the version text, which need no display.
    static bool asksForTextOnly(int argc, char **argv);

    // Parses the application's arguments. --help, --version and a usage error print and end
    // the process, as QCommandLineParser::process does.
    void process(const QCoreApplication &application);
    // Parses without printing or ending anything, for the export run: false with one line in
    // error for an unknown option, a missing value or more than one file.
    bool parse(const QStringList &arguments, QString *error);
    // The scene file to open at start, or empty.
    QString sceneFile() const;
    // The file to export to, or empty; the millimetres per scene unit and the selected-only
    // answer as they were typed, with their defaults.
    QString exportFile() const;
    QString mmPerUnit() const;
    QString selectedOnly() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_exportOption;
    QCommandLineOption m_mmPerUnitOption;
    QCommandLineOption m_selectedOnlyOption;
};
