#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>

#include "scene/startup.h"

int main(int argc, char *argv[])
{
    Blockwerk::setUpGraphics();

    QGuiApplication app(argc, argv);
    Blockwerk::setUpIdentity();

    QQmlApplicationEngine engine;
    Blockwerk::setUpEngine(engine);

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
