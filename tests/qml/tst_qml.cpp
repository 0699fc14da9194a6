#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlEngine>
#include <QtQuickTest/quicktest.h>
#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QUndoStack>

#include "document/historymodel.h"
#include "scene/qmlregistration.h"

// An undo stack of steps that change nothing but have names, and its history model: what the
// History panel shows, without a scene.
class NamedSteps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(HistoryModel *model READ model CONSTANT)

public:
    HistoryModel *model() { return &m_model; }

    Q_INVOKABLE void push(const QString &name)
    {
        auto *step = new QUndoCommand;
        step->setText(name);
        m_stack.push(step);
    }
    Q_INVOKABLE void undo() { m_stack.undo(); }
    Q_INVOKABLE void setIndex(int index) { m_stack.setIndex(index); }

private:
    QUndoStack m_stack;
    HistoryModel m_model { &m_stack };
};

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
            qmlRegisterType<NamedSteps>("blockwerk.testing", 1, 0, "NamedSteps");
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
