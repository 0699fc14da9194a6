/*
 * Counts signals emitted and slots invoked on the GUI thread by a chosen set of objects, using
 * QtCore's signal spy callbacks. A signal counts if its sender is a PaintObject or PaintEntity, or
 * comes from a QML document whose URL starts with the given prefix; a slot counts only for the two
 * C++ types. The callbacks are plain functions, so they reach the totals through one global state
 * that lives as long as the OwnWork object. Calling start resets the totals, and stop leaves them
 * readable.
 */
#include "ownwork.h"

#include <atomic>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMetaMethod>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QWindow>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

// QtCore's hook for signal tracing tools (the one QTest's signal dumper uses), declared as
// QtCore declares it.
struct QSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(QObject *caller, int signal_or_method_index, void **argv);
    typedef void (*EndCallback)(QObject *caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callback_set);

namespace {

struct State
{
    QString prefix;
    bool counting = false;
    int emitted = 0;
    int invoked = 0;
    QHash<const QObject *, bool> ownDocument;
    QMap<QString, int> breakdown;
};

State *state = nullptr;

bool isCoreObject(QObject *object)
{
    return qobject_cast<PaintObject *>(object) || qobject_cast<PaintEntity *>(object);
}

bool isOwn(QObject *object)
{
    // The verdict is kept per object, so the context lookup and URL string are not repeated for
    // each emission.
    auto found = state->ownDocument.constFind(object);
    if (found != state->ownDocument.constEnd())
        return *found;
    bool own = isCoreObject(object);
    if (!own) {
        // An object without a QML context stays foreign.
        if (QQmlContext *context = qmlContext(object))
            own = context->baseUrl().toString().startsWith(state->prefix);
    }
    state->ownDocument.insert(object, own);
    return own;
}

// The tracing hook numbers signals among signals only, from the base class on; each class's
// signals come first among its own methods.
QMetaMethod signalByIndex(const QMetaObject *meta, int signalIndex)
{
    QVector<const QMetaObject *> chain;
    for (; meta; meta = meta->superClass())
        chain.prepend(meta);
    int before = 0;
    for (const QMetaObject *cls : chain) {
        int own = 0;
        for (int i = cls->methodOffset(); i < cls->methodCount(); ++i) {
            if (cls->method(i).methodType() != QMetaMethod::Signal)
                break;
            ++own;
        }
        // If the base class has 3 signals and the next class 2, index 4 fails 4 < 3, then passes 4
        // < 5 and picks local method 4 - 3 = 1, the second signal of that class.
        if (signalIndex < before + own)
            return cls->method(cls->methodOffset() + signalIndex - before);
        before += own;
    }
    return {};
}

// Whether the method is declared by the window classes themselves: the window signals every
// frame by design (frameSwapped, afterAnimating, ...), in any scene.
bool isWindowMethod(const QMetaMethod &method)
{
    const QMetaObject *cls = method.enclosingMetaObject();
    return cls == &QWindow::staticMetaObject || cls == &QQuickWindow::staticMetaObject;
}

void record(const QMetaMethod &method, int &counter)
{
    ++counter;
    const QString name = QString::fromLatin1(method.enclosingMetaObject()->className())
            + QLatin1String("::") + QString::fromLatin1(method.name());
    // Signals and slots share this map, and overloads share a key because the name leaves out the
    // parameters.
    ++state->breakdown[name];
}

void signalBegin(QObject *caller, int signalIndex, void **)
{
    // The hook runs on whichever thread emits, and the state has no lock, so emissions from other
    // threads are dropped before they touch the cache or totals.
    if (!state || !state->counting || QThread::currentThread() != qApp->thread())
        return;
    if (!isOwn(caller))
        return;
    const QMetaMethod method = signalByIndex(caller->metaObject(), signalIndex);
    if (!isWindowMethod(method))
        record(method, state->emitted);
}

void slotBegin(QObject *receiver, int methodIndex, void **)
{
    if (!state || !state->counting || QThread::currentThread() != qApp->thread())
        return;
    // Unlike the signal index, this one counts all methods from the base class on, so the meta
    // object can look it up directly.
    if (isCoreObject(receiver))
        record(receiver->metaObject()->method(methodIndex), state->invoked);
}

QSignalSpyCallbackSet callbacks = { signalBegin, slotBegin, nullptr, nullptr };

} // namespace

namespace BlockwerkBench {

OwnWork::OwnWork(const QString &documentPrefix)
{
    // Only one instance may exist at a time, since all of them would share the same global state.
    Q_ASSERT(!state);
    state = new State;
    state->prefix = documentPrefix;
}

OwnWork::~OwnWork()
{
    // Unregisters the callbacks before the state they use is deleted.
    stop();
    delete state;
    state = nullptr;
}

void OwnWork::start()
{
    state->emitted = 0;
    state->invoked = 0;
    state->ownDocument.clear();
    state->breakdown.clear();
    state->counting = true;
    // Registered last, so the callbacks find the totals and the cache already reset.
    qt_register_signal_spy_callbacks(&callbacks);
}

void OwnWork::stop()
{
    qt_register_signal_spy_callbacks(nullptr);
    state->counting = false;
}

int OwnWork::signalCount() const
{
    return state->emitted;
}

int OwnWork::slotCount() const
{
    return state->invoked;
}

QMap<QString, int> OwnWork::breakdown() const
{
    return state->breakdown;
}

} // namespace BlockwerkBench
