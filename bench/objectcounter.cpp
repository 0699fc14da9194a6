/*
 * Counts QObject constructions across the process by placing two callbacks in QtCore's hook table.
 * The outermost ObjectCounter saves the hooks it finds there and installs its own, which update
 * one shared record under its mutex and then pass the object on to the saved hooks. Closing the
 * last counter puts the saved hooks back.
 */
#include "objectcounter.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QObject>
#include <QtCore/QSet>

// Exported by QtCore for inspection tools; the layout is versioned by its first entry.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

// Slots of the hook table (QHooks::HookIndex).
constexpr int hookDataVersion = 0;
constexpr int addQObjectHook = 3;
constexpr int removeQObjectHook = 4;

using ObjectCallback = void (*)(QObject *);

struct Tracking
{
    QMutex mutex;
    quint64 constructed = 0;
    QSet<QObject *> alive;
    ObjectCallback chainedAdd = nullptr;
    ObjectCallback chainedRemove = nullptr;
};

Tracking tracking;
int openScopes = 0;

void onObjectAdded(QObject *object)
{
    {
        QMutexLocker lock(&tracking.mutex);
        ++tracking.constructed;
        tracking.alive.insert(object);
    }
    // Called after the lock is released: the mutex is not recursive, so a chained hook that
    // creates or destroys a QObject would otherwise deadlock here.
    if (tracking.chainedAdd)
        tracking.chainedAdd(object);
}

void onObjectRemoved(QObject *object)
{
    {
        QMutexLocker lock(&tracking.mutex);
        // Does nothing for an object built before the scope opened, since it was never inserted.
        tracking.alive.remove(object);
    }
    if (tracking.chainedRemove)
        tracking.chainedRemove(object);
}

} // namespace

namespace BlockwerkBench {

ObjectCounter::ObjectCounter()
{
    QMutexLocker lock(&tracking.mutex);
    tracking.constructed = 0;
    tracking.alive.clear();
    // Only the outermost scope installs the hooks; a second installation would save our own
    // callbacks as the chained ones and make them call themselves forever.
    if (openScopes++ == 0 && qtHookData[hookDataVersion] >= 1) {
        tracking.chainedAdd = reinterpret_cast<ObjectCallback>(qtHookData[addQObjectHook]);
        tracking.chainedRemove = reinterpret_cast<ObjectCallback>(qtHookData[removeQObjectHook]);
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(&onObjectAdded);
        qtHookData[removeQObjectHook] = reinterpret_cast<quintptr>(&onObjectRemoved);
    }
}

ObjectCounter::~ObjectCounter()
{
    // If another tool has replaced the add hook meanwhile, both entries stay as they are, so that
    // its hook is not cut off.
    if (--openScopes == 0
        && qtHookData[addQObjectHook] == reinterpret_cast<quintptr>(&onObjectAdded)) {
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(tracking.chainedAdd);
        qtHookData[removeQObjectHook] = reinterpret_cast<quintptr>(tracking.chainedRemove);
    }
}

quint64 ObjectCounter::created() const
{
    QMutexLocker lock(&tracking.mutex);
    return tracking.constructed;
}

QObjectList ObjectCounter::survivors() const
{
    QMutexLocker lock(&tracking.mutex);
    return QObjectList(tracking.alive.cbegin(), tracking.alive.cend());
}

} // namespace BlockwerkBench
