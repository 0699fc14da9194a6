#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>

#include "app/commandline.h"
#include "export/exportcommand.h"
#include "scene/startup.h"

int main(int argc, char *argv[])
{
    if (ExportCommand::isRequested(argc, argv))
        return ExportCommand::main(argc, argv);

    Blockwerk::setUpGraphics();

    QGuiApplication app(argc, argv);
    Blockwerk::setUpIdentity();
    CommandLine commandLine;
    commandLine.process(app);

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
