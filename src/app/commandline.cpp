#include "app/commandline.h"

#include <QtCore/QCoreApplication>

CommandLine::CommandLine()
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
}

void CommandLine::process(const QCoreApplication &application)
{
    m_parser.process(application);
    if (m_parser.positionalArguments().size() > 1) {
        fprintf(stderr, "%s\n",
                qUtf8Printable(QCoreApplication::translate("CommandLine",
                                                           "Give one scene file at most.")));
        m_parser.showHelp(1);
    }
}

QString CommandLine::sceneFile() const
{
    return m_parser.positionalArguments().value(0);
}
