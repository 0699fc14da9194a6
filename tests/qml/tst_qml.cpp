#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include "scene/qmlregistration.h"

// Gives the panel documents the native types they import.
class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        Q_UNUSED(engine)
        // Every test file gets a new engine, but the types are process-wide.
        static const bool registered = [] {
            Blockwerk::registerQmlTypes();
            // The panels keep settings; the tests keep theirs apart and start from none.
            QCoreApplication::setOrganizationName(QStringLiteral("Ferrowind"));
            QCoreApplication::setOrganizationDomain(QStringLiteral("ferrowind.example"));
            QCoreApplication::setApplicationName(QStringLiteral("tst_qml"));
            static QTemporaryDir settingsDir;
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
            return true;
        }();
        Q_UNUSED(registered)
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml.moc"
