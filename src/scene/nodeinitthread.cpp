#include "scene/nodeinitthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QThread>

namespace {

// Qt 3D keeps the class private; it is known by name.
constexpr char nodeInitClass[] = "Qt3DCore::NodePostConstructorInit";

// Written on the thread the queue was on, read on the GUI thread.
QMutex lastMovedLock;
QPointer<QObject> lastMoved;

// Called by Qt for every event it delivers, on whichever thread delivers it: data holds the
// receiver, the event and where to put the result of an event taken here.
bool moveStrayNodeInit(void **data)
{
    auto *receiver = static_cast<QObject *>(data[0]);
    const auto *event = static_cast<const QEvent *>(data[1]);
    if (!receiver || !event || event->type() != QEvent::MetaCall)
        return false;
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return false;
    if (qstrcmp(receiver->metaObject()->className(), nodeInitClass) != 0)
        return false;
    // This is the receiver's thread, the one thread that may move it.
    receiver->moveToThread(application->thread());
    {
        const QMutexLocker lock(&lastMovedLock);
        lastMoved = receiver;
    }
    QMetaObject::invokeMethod(receiver, "processNodes", Qt::QueuedConnection);
    *static_cast<bool *>(data[2]) = true;
    return true;
}

} // namespace

void Blockwerk::keepNodeInitOnGuiThread()
{
    static const bool registered =
            QInternal::registerCallback(QInternal::EventNotifyCallback, moveStrayNodeInit);
    Q_UNUSED(registered)
}

QObject *Blockwerk::movedNodeInit()
{
    const QMutexLocker lock(&lastMovedLock);
    return lastMoved.data();
}
