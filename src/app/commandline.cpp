/*
 * Declares the options once and reads their values back as text. A caller runs either process(),
 * which can print and end the process, or parse(), which reports through its return value and
 * error. The getters read what that run left in the shared parser, so they come after it.
 * asksForTextOnly() stands apart: it scans the raw arguments and needs neither an instance nor an
 * application object.
 */
#include "app/commandline.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

#include "geometry/units.h"

CommandLine::CommandLine()
    : m_exportOption(QStringLiteral("export"),
                     QCoreApplication::translate(
                             "CommandLine",
                             "Write the scene file to <out> (.stl, .3mf, .glb, .gltf or .obj) "
                             "and end, without a window."),
                     QStringLiteral("out"))
    , m_mmPerUnitOption(QStringLiteral("mm-per-unit"),
                        QCoreApplication::translate(
                                "CommandLine",
                                "With --export: millimetres per scene unit in STL, 3MF and OBJ "
                                "(glTF takes metres)."),
                        QStringLiteral("n"), QString::number(Units::mmPerUnit))
    , m_selectedOnlyOption(QStringLiteral("selected-only"),
                           QCoreApplication::translate("CommandLine",
                                                       "With --export: only the selected object."),
                           QStringLiteral("yes|no"), QStringLiteral("no"))
{
    m_parser.setApplicationDescription(
            QCoreApplication::translate("CommandLine",
                                        "Paint simple 3D scenes from primitive "
                                        "objects."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(
            QStringLiteral("file"),
            QCoreApplication::translate("CommandLine", "A scene file (.blockwerk) to open."),
            QStringLiteral("[file]"));
    // The value() lookups in the getters work only for options registered here.
    m_parser.addOptions({ m_exportOption, m_mmPerUnitOption, m_selectedOnlyOption });
}

bool CommandLine::asksForTextOnly(int argc, char **argv)
{
    // --help-all lists the options of the GUI application object, so it waits for that one.
    for (int i = 1; i < argc; ++i) {
        // Whole arguments are compared, so --help-all does not match --help.
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

void CommandLine::process(const QCoreApplication &application)
{
    m_parser.process(application);
    // QCommandLineParser takes any number of positional arguments, so the limit of one is checked
    // by hand, here and in parse(). showHelp(1) ends the process with exit code 1 and does not
    // return.
    if (m_parser.positionalArguments().size() > 1) {
        fprintf(stderr, "%s\n",
                qUtf8Printable(QCoreApplication::translate("CommandLine",
                                                           "Give one scene file at most.")));
        m_parser.showHelp(1);
    }
}

bool CommandLine::parse(const QStringList &arguments, QString *error)
{
    // error is written only on failure and must then point to a string; on success it keeps its
    // old content.
    if (!m_parser.parse(arguments)) {
        *error = m_parser.errorText();
        return false;
    }
    if (m_parser.positionalArguments().size() > 1) {
        *error = QCoreApplication::translate("CommandLine", "Give one scene file at most.");
        return false;
    }
    return true;
}

QString CommandLine::sceneFile() const
{
    // value(0) gives an empty string when no file was named, where at(0) would be out of range.
    return m_parser.positionalArguments().value(0);
}

QString CommandLine::exportFile() const
{
    return m_parser.value(m_exportOption);
}

QString CommandLine::mmPerUnit() const
{
    // Nothing checks that this is a number: "abc" comes back as "abc", and the default comes back
    // as text too.
    return m_parser.value(m_mmPerUnitOption);
}

QString CommandLine::selectedOnly() const
{
    return m_parser.value(m_selectedOnlyOption);
}
