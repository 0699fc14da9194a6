#pragma once

#include <atomic>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QTimer>

class QAnimationDriver;
class QQuickItem;
class QQuickWindow;

// Keeps a window with a Scene3D view from drawing a frame that shows nothing new.
//
// Why a pacer at all: Scene3D asks its window for the next frame at every frame, changed or not
// (Scene3DItem::synchronize calls update() on every afterAnimating), and nothing throttles that
// loop without vsync. The pacer sits between those requests and the window: it lets a frame
// request through when, and only when, something that shows has changed, and holds it back
// otherwise. It knows what changed from three sources, none of them a guess:
//
// - Qt 3D's own dirty state. Every change to a Qt 3D node (an object's transform, mesh or
//   material, the camera, the hover marker, the selection mark, an animation of any of them, a
//   new or removed entity) marks the node dirty in the aspect engine's change arbiter, which
//   announces it; the pacer listens to that announcement, so such a change needs nothing more to
//   reach the screen. Scene3D's renderer may need further frames to show a change (a shader
//   built in one frame is drawn with in the next): while Scene3D still renders Qt 3D in a frame,
//   as it does only while Qt 3D reports dirty state, the next frame is let through too. The last
//   frame of a change is therefore one in which Scene3D skips Qt 3D's rendering, which costs the
//   window's composition alone.
// - Qt Quick's scene graph. The pacer watches the window's scene graph being synchronized: a
//   frame in which an item's nodes changed (a panel's text, a popup, an animation's step) lets
//   the next frame through, so that animations run to their end. An item that asks for a frame
//   while the window rests is always served: only the view asks for frames on its own.
// - Animations. While the application's animation driver runs (any Qt Quick animation,
//   behaviour or transition, and any QPropertyAnimation, such as those of Qt 3D nodes), frames
//   come: the driver advances only in the frames the window draws.
// - Input. A press, move, wheel or key on the view needs a frame for Qt 3D to pick and handle it
//   (the hover marker, a click on an object, the camera's keys and drags); input anywhere else
//   in the window asks for a frame only through what it changes. Input that arrives while frames
//   are being drawn lets one more frame through, for an item it changed under a request the view
//   had already made.
//
// How a change asks for a frame: in almost every case it does nothing. A change to a Qt 3D node
// or to a Qt Quick item reaches the screen by itself; so do Qt Quick's animations and
// QPropertyAnimations of Qt 3D nodes. Call wake() only for a change that shows through neither,
// such as a frame graph branch that must be drawn again without a node having changed (Export
// Picture… draws its tiles so), or a change made by a timer or a C++ signal to a Qt Quick item
// while frames are being drawn, where its request could be taken for the view's.
//
// What it costs (bench/README.md, 960 × 768, llvmpipe with two threads): a hover move over the
// bare plate draws 3 frames, the one that takes the move and draws the marker, the one Scene3D
// draws for the marker's transform coming back from Qt 3D's world-transform job, and one in
// which Scene3D finds nothing left and only the window is composed: 1.5 to 2.2 times one
// frame's CPU time, where drawing for a second after every input and comparing pictures took
// 14 to 35 times. A move over the panels that changes nothing draws no frame (it drew 12 to 28);
// a click selects and shows its selection mark within 1.4 to 1.8 frames.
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
    Q_PROPERTY(int framesDrawn READ framesDrawn NOTIFY framesDrawnChanged)

public:
    explicit FramePacer(QObject *parent = nullptr);
    ~FramePacer() override;

    QQuickItem *view() const;
    void setView(QQuickItem *view);
    // True once a frame request is held back and the frame drawn before it is on screen:
    // nothing is drawn until something changes.
    bool isResting() const;
    // Frames the window has begun since the pacer was attached to it.
    int framesDrawn() const;
    // Whether the pacer hears of Qt 3D's changes and watches the scene graph; until it does, it
    // lets every frame request through.
    bool knowsChanges() const;

    // Draws a frame for a change that neither Qt 3D nor Qt Quick announce (see the class comment).
    Q_INVOKABLE void wake();

    // A request held for the frame in hand goes through after this at the latest, should the
    // render thread not draw that frame after all.
    static constexpr int renderWaitLimitMs = 250;

    // What the scene graph watch saw in one frame's synchronization, shared with the render
    // thread.
    struct SyncState;

signals:
    void viewChanged();
    void restingChanged();
    void framesDrawnChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Connected to Qt 3D's change arbiter, on whatever thread announces the change.
    void noteSceneChange();

private:
    void attachToWindow(QQuickWindow *window);
    void beginFrame();
    void findChangeArbiter();
    void findAnimationDriver();
    bool frameNeeded() const;
    void requestFrame();
    void holdBack();
    // The render thread finished the frames it had been given before the request was held.
    void onLastFrameDone(int holdNumber);
    // Whether a mouse button is held on the view.
    void followButtons(const QEvent *event);
    // The render thread drew its frame: a request held for it goes through now.
    void sendWaitingRequest();
    void setResting(bool resting);
    static bool isInput(const QEvent *event);
    static bool viewInputNeedsFrame(const QEvent *event);

    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_arbiter;
    QPointer<QObject> m_aspectEngine;
    QPointer<QAnimationDriver> m_animationDriver;
    QSharedPointer<SyncState> m_sync;
    QPointer<QQuickItem> m_rootFinder;
    // Counts the times a request was held back, so that a late answer to an earlier hold
    // is told apart.
    int m_holdNumber = 0;
    // A request was held back and no frame began since: any request now is not the view's.
    bool m_holding = false;
    bool m_resting = false;
    int m_framesDrawn = 0;
    // Since the last frame began: a Qt 3D change (any thread), input, a wake.
    std::atomic_bool m_sceneChanged { true };
    bool m_inputSinceFrame = true;
    bool m_wakeSinceFrame = true;
    std::atomic_bool m_frameRequestQueued { false };
    // Set on the render thread from taking a frame's scene until that frame is drawn.
    std::atomic_bool m_rendering { false };
    bool m_viewHeld = false;
    bool m_requestWaiting = false;
    bool m_sendingRequest = false;
    QTimer m_renderWait;
};
