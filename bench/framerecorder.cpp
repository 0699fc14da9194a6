/*
 * Times the frames of a Qt Quick window and, while a probe is set, reads back a small square of
 * pixels from each. Direct connections carry a frame through three steps: the probe rectangle is
 * placed before synchronizing, its pixels are read after rendering, and the swap appends time and
 * colours to a list that takeFrames empties. One mutex guards the probe settings, the last pixels
 * and the list, because the window's signals can arrive on the render thread while the GUI thread
 * calls in.
 */
#include "framerecorder.h"

#include <chrono>

#include <QtCore/QMetaObject>
#include <QtCore/QMutexLocker>
#include <QtGui/QMatrix4x4>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

namespace BlockwerkBench {

namespace {

    // The camera both scenes declare; the benchmarks never move it.
    QMatrix4x4 viewProjection(qreal aspectRatio)
    {
        QMatrix4x4 projection;
        projection.perspective(45, float(aspectRatio), 0.1f, 100);
        QMatrix4x4 view;
        view.lookAt(QVector3D(0, -25, 25), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
        return projection * view;
    }

} // namespace

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

FrameRecorder::FrameRecorder(QQuickWindow *window, QQuickItem *view)
    : m_window(window)
    , m_view(view)
{
    connect(window, &QQuickWindow::beforeSynchronizing, this, &FrameRecorder::beforeSynchronizing,
            Qt::DirectConnection);
    connect(window, &QQuickWindow::afterRendering, this, &FrameRecorder::afterRendering,
            Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FrameRecorder::swapped,
            Qt::DirectConnection);
}

void FrameRecorder::setProbe(const QVector3D &worldPoint, int radius)
{
    QMutexLocker lock(&m_mutex);
    m_probing = true;
    m_probeWorld = worldPoint;
    m_probeRadius = radius;
    // An invalid rectangle makes afterRendering skip the read, so the old spot is not sampled
    // before the next synchronization places the new one.
    m_probeRect = QRect();
}

void FrameRecorder::clearProbe()
{
    QMutexLocker lock(&m_mutex);
    m_probing = false;
    // Needed as well as the flag: beforeSynchronizing returns early once probing is off and would
    // leave the last rectangle in force.
    m_probeRect = QRect();
}

QVector<Frame> FrameRecorder::takeFrames()
{
    QMutexLocker lock(&m_mutex);
    QVector<Frame> frames;
    frames.swap(m_frames);
    return frames;
}

QPointF FrameRecorder::toWindow(const QVector3D &worldPoint) const
{
    // A view that is gone or has no height gives the point (0, 0), which also avoids a division by
    // zero.
    if (!m_view || m_view->height() <= 0)
        return {};
    // Multiplying by a vector includes the perspective divide, so the result runs from -1 to 1
    // across the view. In an 800 by 600 view, (0, 0) maps to (400, 300); y is flipped because item
    // coordinates grow downwards.
    const QVector3D ndc = viewProjection(m_view->width() / m_view->height()) * worldPoint;
    return m_view->mapToScene(
            QPointF((ndc.x() + 1) * 0.5 * m_view->width(), (1 - ndc.y()) * 0.5 * m_view->height()));
}

// Runs on the render thread while the GUI thread is blocked, so the item geometry is stable.
void FrameRecorder::beforeSynchronizing()
{
    QMutexLocker lock(&m_mutex);
    if (!m_probing)
        return;
    const QPointF at = toWindow(m_probeWorld);
    const qreal ratio = m_window->effectiveDevicePixelRatio();
    const int x = qRound(at.x() * ratio);
    // OpenGL counts rows from the bottom. With height 600, ratio 2 and a point at y = 100, the row
    // is 1200 - 1 - 200 = 999.
    const int y = qRound(m_window->height() * ratio) - 1 - qRound(at.y() * ratio);
    m_probeRect = QRect(x - m_probeRadius, y - m_probeRadius, 2 * m_probeRadius + 1,
                        2 * m_probeRadius + 1);
}

void FrameRecorder::afterRendering()
{
    QRect rect;
    {
        QMutexLocker lock(&m_mutex);
        // Copied so that the lock is not held during the pixel read, which can wait for the GPU.
        rect = m_probeRect;
    }
    QVector<QRgb> pixels;
    if (rect.isValid()) {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        QOpenGLFunctions *gl = context->functions();
        QVector<uchar> rgba(rect.width() * rect.height() * 4);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
        gl->glReadPixels(rect.x(), rect.y(), rect.width(), rect.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
        pixels.reserve(rect.width() * rect.height());
        for (int i = 0; i < rgba.size(); i += 4)
            pixels.append(qRgb(rgba[i], rgba[i + 1], rgba[i + 2]));
    }
    QMutexLocker lock(&m_mutex);
    // Without a valid rectangle this stores an empty vector, so a later frame does not carry old
    // colours.
    m_lastProbe = pixels;
}

void FrameRecorder::swapped()
{
    Frame frame;
    // Taken before the lock, so that waiting for the mutex does not delay the timestamp.
    frame.swappedNs = monotonicNs();
    {
        QMutexLocker lock(&m_mutex);
        frame.probe = m_lastProbe;
        m_frames.append(frame);
    }
    QMetaObject::invokeMethod(this, &FrameRecorder::frameSwapped, Qt::QueuedConnection);
}

} // namespace BlockwerkBench
