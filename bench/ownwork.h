#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

namespace BlockwerkBench {

// Counts, on the GUI thread, the signals emitted by objects declared in one set of QML documents
// and the slots run on the core's own objects. A binding re-evaluation or a signal handler in a
// document mostly starts with such a signal, so a window that does no work of its own per frame
// counts nothing while idle. The window's own signals (frameSwapped, afterAnimating, ...) come
// every frame in any scene and are left out; a handler on one of them would go unseen here.
// One counter may count at a time.
class OwnWork
{
public:
    // Documents whose URL starts with documentPrefix are the scene's own.
    explicit OwnWork(const QString &documentPrefix);
    ~OwnWork();
    OwnWork(const OwnWork &) = delete;
    OwnWork &operator=(const OwnWork &) = delete;

    void start();
    void stop();
    int signalCount() const;
    int slotCount() const;
    // "Class::member" of what was counted, with how often.
    QMap<QString, int> breakdown() const;
};

} // namespace BlockwerkBench
