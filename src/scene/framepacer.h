#pragma once

#include <atomic>

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVector>

class QQuickItem;
class QQuickWindow;

// Keeps a window with a Scene3D view from drawing at rest. The view asks its window for the next
// frame on every frame, changed or not, and nothing throttles that loop without vsync. The pacer
// lets the window's frame requests through after input, a resize or an expose reached it, for
// as long as frames keep changing the picture; once a few frames in a row looked the same, it
// holds the next request back until something wakes it. Changes that take several frames to
// show (the pick, then the handler, then the renderer, then new geometry) and animations keep
// the picture changing, so they are drawn to their end.
//
// During a drag in the view it also holds each frame request until the render thread has drawn
// the frame before: the GUI thread would otherwise gather the next frame's scene at once and then
// wait, blocked, for that render to end, and the drag's moves arriving meanwhile would wait a
// frame more.
class FramePacer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool resting READ isResting NOTIFY restingChanged)

public:
    explicit FramePacer(QObject *parent = nullptr);
    ~FramePacer() override;

    QQuickItem *view() const;
    void setView(QQuickItem *view);
    // True once a frame request is held back and the frame drawn before it is on screen:
    // nothing is drawn until the next wake.
    bool isResting() const;

    // Draws again, for a change that comes from neither input nor an animation it started.
    Q_INVOKABLE void wake();

    // Frames keep coming for this long after a wake whatever they show: Qt Quick's own
    // transitions may pause (a scroll bar waits before it fades).
    static constexpr int awakeMs = 1000;
    // Frames in a row that must look alike before the window rests. A change made in a frame's
    // pick or handler reaches the renderer in the next frame, and new geometry may take one
    // more before it shows.
    static constexpr int unchangedFramesToRest = 4;
    // A request held for the frame in hand goes through after this at the latest, should the
    // render thread not draw that frame after all.
    static constexpr int renderWaitLimitMs = 250;

signals:
    void viewChanged();
    void restingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachToWindow(QQuickWindow *window);
    void countFrame();
    // On the render thread, once a frame is drawn and before it is shown: lets a waiting request
    // through and watches the picture.
    void compareFrame();
    bool holdsBackFrames() const;
    void holdBack();
    // The render thread finished the frames it had been given before the request was held.
    void onLastFrameDone(int holdNumber);
    // Whether a mouse button is held on the view.
    void followButtons(const QEvent *event);
    // The render thread drew its frame: a request held for it goes through now.
    void sendWaitingRequest();
    void setResting(bool resting);
    static bool wakesTheView(const QEvent *event);

    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_sinceWake;
    // Counts the times a request was held back, so that a late answer to an earlier hold
    // is told apart.
    int m_holdNumber = 0;
    bool m_holding = false;
    // Set on the GUI thread once the time after a wake is spent.
    std::atomic_bool m_watchingPictures { false };
    // Written on the render thread: frames in a row that showed the same picture, since the
    // pictures are watched.
    std::atomic_int m_unchangedFrames { 0 };
    uint m_lastPicture = 0;
    QVector<quint32> m_pixels;
    bool m_resting = false;
    // Set on the render thread from taking a frame's scene until that frame is drawn.
    std::atomic_bool m_rendering { false };
    bool m_viewHeld = false;
    bool m_requestWaiting = false;
    bool m_sendingRequest = false;
    QTimer m_renderWait;
};
