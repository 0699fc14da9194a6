#pragma once

#include <QtCore/QObject>
#include <QtCore/QtGlobal>

namespace BlockwerkBench {

// Counts every QObject constructed in the process while an instance is alive, through the hook
// table that Qt keeps for inspection tools, and keeps track of those still alive. One counter at
// a time.
class ObjectCounter
{
public:
    ObjectCounter();
    ~ObjectCounter();
    ObjectCounter(const ObjectCounter &) = delete;
    ObjectCounter &operator=(const ObjectCounter &) = delete;

    // Objects constructed since this scope opened, on any thread.
    quint64 created() const;
    // The objects constructed since this scope opened that still exist; use them at once, on the
    // GUI thread.
    QObjectList survivors() const;
};

} // namespace BlockwerkBench
