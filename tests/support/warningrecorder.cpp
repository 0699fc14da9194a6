/*
 * A Qt message handler carries no user data, so the static record() finds the live recorder and
 * the earlier handler through two file-level pointers, set on construction and cleared on
 * destruction.
 */
#include "warningrecorder.h"

namespace {
WarningRecorder *activeRecorder = nullptr;
QtMessageHandler handlerBefore = nullptr;
} // namespace

WarningRecorder::WarningRecorder()
{
    Q_ASSERT(!activeRecorder);
    activeRecorder = this;
    m_previous = qInstallMessageHandler(record);
    handlerBefore = m_previous;
}

WarningRecorder::~WarningRecorder()
{
    qInstallMessageHandler(m_previous);
    activeRecorder = nullptr;
    handlerBefore = nullptr;
}

QStringList WarningRecorder::warnings() const
{
    // Held until the copy is made, since another thread may be appending.
    const QMutexLocker lock(&m_mutex);
    return m_warnings;
}

void WarningRecorder::record(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    if (activeRecorder && (type == QtWarningMsg || type == QtCriticalMsg)) {
        const QMutexLocker lock(&activeRecorder->m_mutex);
        activeRecorder->m_warnings.append(message);
    }
    // Debug, info and fatal messages are not kept but are still forwarded here.
    if (handlerBefore)
        handlerBefore(type, context, message);
}
