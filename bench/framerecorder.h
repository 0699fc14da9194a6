#pragma once

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QVector>
#include <QtGui/QRgb>
#include <QtGui/QVector3D>

class QQuickItem;
class QQuickWindow;

namespace BlockwerkBench {

// One frame that reached the screen: when its swap returned, and the colours of the probe
// region as the frame showed them.
struct Frame
{
    qint64 swappedNs = 0;
    QVector<QRgb> probe;
};

// Records every swapped frame of a Qt Quick window, with the pixels of a small probe region read
// back just before the swap. The probe follows a world point through the 3D view's camera, so the
// benchmark can tell which frame first shows a change. Frames are recorded on the render thread
// and announced on the GUI thread.
class FrameRecorder : public QObject
{
    Q_OBJECT

public:
    FrameRecorder(QQuickWindow *window, QQuickItem *view);

    // Probes the pixels around the window point where the world point appears; radius 0 reads
    // one pixel.
    void setProbe(const QVector3D &worldPoint, int radius);
    void clearProbe();
    // Frames swapped since the last call, oldest first.
    QVector<Frame> takeFrames();
    // Where the world point appears in window coordinates, by the scene's fixed camera.
    QPointF toWindow(const QVector3D &worldPoint) const;

signals:
    void frameSwapped();

private:
    void beforeSynchronizing();
    void afterRendering();
    void swapped();

    QQuickWindow *m_window;
    QPointer<QQuickItem> m_view;
    QMutex m_mutex;
    bool m_probing = false;
    QVector3D m_probeWorld;
    int m_probeRadius = 0;
    // Probe rectangle in device pixels, from the bottom left, computed while the GUI thread waits.
    QRect m_probeRect;
    QVector<QRgb> m_lastProbe;
    QVector<Frame> m_frames;
};

// Newest nanoseconds of the monotonic clock, comparable across processes on the machine.
qint64 monotonicNs();

} // namespace BlockwerkBench
