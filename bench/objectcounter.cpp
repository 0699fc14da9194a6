#include "objectcounter.h"

#include <atomic>

#include <QtCore/QObject>

// Exported by QtCore for inspection tools; the layout is versioned by its first entry.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

// Slots of the hook table (QHooks::HookIndex).
constexpr int hookDataVersion = 0;
constexpr int addQObjectHook = 3;

using AddQObjectCallback = void (*)(QObject *);

std::atomic<quint64> constructed { 0 };
int openScopes = 0;
AddQObjectCallback chained = nullptr;

void onObjectAdded(QObject *object)
{
    constructed.fetch_add(1, std::memory_order_relaxed);
    if (chained)
        chained(object);
}

} // namespace

namespace BlockwerkBench {

ObjectCounter::ObjectCounter()
{
    if (openScopes++ == 0 && qtHookData[hookDataVersion] >= 1) {
        chained = reinterpret_cast<AddQObjectCallback>(qtHookData[addQObjectHook]);
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(&onObjectAdded);
    }
    m_start = constructed.load();
}

ObjectCounter::~ObjectCounter()
{
    if (--openScopes == 0
        && qtHookData[addQObjectHook] == reinterpret_cast<quintptr>(&onObjectAdded))
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(chained);
}

quint64 ObjectCounter::created() const
{
    return constructed.load() - m_start;
}

} // namespace BlockwerkBench
