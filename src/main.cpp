#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtQml/QQmlApplicationEngine>

#include "app/commandline.h"
#include "app/platformcheck.h"
#include "export/exportcommand.h"
#include "scene/startup.h"

int main(int argc, char *argv[])
{
    if (ExportCommand::isRequested(argc, argv))
        return ExportCommand::main(argc, argv);

    Blockwerk::setUpGraphics();
    if (!Blockwerk::displayReachable(argc, argv))
        return 1;

    QApplication app(argc, argv);
    Blockwerk::setUpIdentity();
    CommandLine commandLine;
    commandLine.process(app);
    if (!Blockwerk::openGLUsable())
        return 1;

    QQmlApplicationEngine engine;
    Blockwerk::setUpEngine(engine, commandLine.sceneFile());

    const QUrl url = Blockwerk::mainDocumentUrl();
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [url](QObject *object, const QUrl &objectUrl) {
                if (!object && objectUrl == url)
                    QCoreApplication::exit(-1);
            },
            Qt::QueuedConnection);
    engine.load(url);

    return app.exec();
}
