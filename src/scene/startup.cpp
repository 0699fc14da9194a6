/*
 * Prepares the process and the QML engine before the main document loads, and cuts the shutdown
 * short for a very large scene. The graphics format and the identity are process-wide settings,
 * while the engine's set-up reaches the documents through its root context.
 */
#include "scene/startup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QSurfaceFormat>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include "document/scenedocument.h"
#include "document/scenefile.h"
#include "fonts/shippedfonts.h"
#include "geometry/units.h"
#include "scene/nodeinitthread.h"
#include "scene/qmlregistration.h"

void Blockwerk::setUpGraphics()
{
    // Starts from the current default, so that the fields not set here keep their values.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
}

void Blockwerk::setUpIdentity()
{
    // Qt derives the place of the stored settings from these names: changing one makes the program
    // start with fresh settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowind"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ferrowind.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Blockwerk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BLOCKWERK_VERSION));
}

void Blockwerk::setUpEngine(QQmlEngine &engine, const QString &startupFile)
{
    registerQmlTypes();
    keepNodeInitOnGuiThread();
    // Before any text object is made: they are all set in the shipped faces.
    ShippedFonts::load();
    engine.rootContext()->setContextProperty(QStringLiteral("basePlaneZExtent"),
                                             QVariant(Units::plateThickness));
    engine.rootContext()->setContextProperty(QStringLiteral("startupFile"), startupFile);
    engine.rootContext()->setContextProperty(QStringLiteral("maxTextLength"),
                                             QVariant(SceneFile::maxTextLength));
}

QUrl Blockwerk::mainDocumentUrl()
{
    return QUrl(QStringLiteral("qrc:/qml/main.qml"), QUrl::TolerantMode);
}

bool Blockwerk::finishLargeSceneEarly(QObject *mainWindow)
{
    // A null window, or one without a document below it, ends in false like a small scene.
    auto *document = mainWindow ? mainWindow->findChild<SceneDocument *>() : nullptr;
    if (!document || !document->endsWithoutTeardown())
        return false;
    // QML's Settings write what changed since their last write when they go.
    const QList<QObject *> objects = mainWindow->findChildren<QObject *>();
    for (QObject *object : objects) {
        // Qt keeps this type private, so it is recognised by its class name. Deleting it makes it
        // write now, since the caller ends the process without the usual destruction.
        if (qstrcmp(object->metaObject()->className(), "QQmlSettings") == 0)
            delete object;
    }
    document->endSession();
    return true;
}
