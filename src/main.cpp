#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QSurfaceFormat>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>

#include "scene/qmlregistration.h"

namespace {
// Thickness of the base plate, read by the main document.
constexpr double basePlaneZExtent = 0.1;
} // namespace

int main(int argc, char *argv[])
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);

    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Ferrowind"));
    app.setOrganizationDomain(QStringLiteral("ferrowind.example"));
    app.setApplicationName(QStringLiteral("Blockwerk"));

    QQmlApplicationEngine engine;
    Blockwerk::registerQmlTypes();

    const QUrl url(QStringLiteral("qrc:/qml/main.qml"), QUrl::TolerantMode);
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [url](QObject *object, const QUrl &objectUrl) {
                if (!object && objectUrl == url)
                    QCoreApplication::exit(-1);
            },
            Qt::QueuedConnection);
    // Published before the load, so that the plate's first evaluation already finds it.
    engine.rootContext()->setContextProperty(QStringLiteral("basePlaneZExtent"),
                                             QVariant(basePlaneZExtent));
    engine.load(url);

    return app.exec();
}
