#pragma once

#include <QtCore/QtGlobal>

namespace BlockwerkBench {

// Counts every QObject constructed in the process while an instance is alive, through the hook
// table that Qt keeps for inspection tools. Scopes nest; the counts are per scope.
class ObjectCounter
{
public:
    ObjectCounter();
    ~ObjectCounter();
    ObjectCounter(const ObjectCounter &) = delete;
    ObjectCounter &operator=(const ObjectCounter &) = delete;

    // Objects constructed since this scope opened, on any thread.
    quint64 created() const;

private:
    quint64 m_start;
};

} // namespace BlockwerkBench
