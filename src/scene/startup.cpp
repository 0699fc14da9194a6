#include "scene/startup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QSurfaceFormat>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include "fonts/shippedfonts.h"
#include "scene/qmlregistration.h"

namespace {
// Thickness of the base plate, read by the main document.
constexpr double basePlaneZExtent = 0.1;
} // namespace

void Blockwerk::setUpGraphics()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
}

void Blockwerk::setUpIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowind"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ferrowind.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Blockwerk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BLOCKWERK_VERSION));
}

void Blockwerk::setUpEngine(QQmlEngine &engine, const QString &startupFile)
{
    registerQmlTypes();
    // Before any text object is made: they are all set in the shipped faces.
    ShippedFonts::load();
    engine.rootContext()->setContextProperty(QStringLiteral("basePlaneZExtent"),
                                             QVariant(basePlaneZExtent));
    engine.rootContext()->setContextProperty(QStringLiteral("startupFile"), startupFile);
}

QUrl Blockwerk::mainDocumentUrl()
{
    return QUrl(QStringLiteral("qrc:/qml/main.qml"), QUrl::TolerantMode);
}
