#include "scene/framepacer.h"

#include <utility>

#include <dlfcn.h>

#include <QtCore/QAbstractAnimation>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMetaMethod>
#include <QtCore/QRunnable>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGAbstractRenderer>
#include <QtQuick/QSGNode>

namespace {

// Watches, on the render thread, which nodes of the window's scene graph a frame's
// synchronization changes. Attached to the window's root node beside the window's own renderer;
// it draws nothing. Qt Quick tells a root node's renderers of every node change, and the
// abstract renderer is the public way to be one of them.
class SceneGraphWatch final : public QSGAbstractRenderer
{
public:
    SceneGraphWatch() = default;
    ~SceneGraphWatch() override { attach(nullptr); }

    void attach(QSGRootNode *root)
    {
        if (root == rootNode())
            return;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        setRootNode(root);
        QT_WARNING_POP
    }

    void renderScene(GLuint) override { }

    struct Change
    {
        const QSGNode *node;
        const QSGNode *parent;
        QSGNode::DirtyState state;
    };
    // Written while the window synchronizes, read once it is done.
    QVector<Change> changes;
    bool syncing = false;

protected:
    void nodeChanged(QSGNode *node, QSGNode::DirtyState state) override
    {
        // A node being removed may be deleted right after: only its address is kept.
        if (syncing)
            changes.append({ node, (state & QSGNode::DirtyNodeRemoved) ? nullptr : node->parent(),
                             state });
    }
};

} // namespace

struct FramePacer::SyncState
{
    // Render thread only.
    SceneGraphWatch *watch = nullptr;
    // The view's own node: Scene3D marks it for an update in every frame it synchronizes, the
    // only node that Qt Quick's OpenGL scene graph marks so.
    const QSGNode *viewNode = nullptr;
    // Published at the end of each synchronization for the GUI thread.
    std::atomic_bool attached { false };
    std::atomic_bool viewRendered { true };
    std::atomic_bool itemsChanged { true };

    void beginSync()
    {
        if (watch) {
            watch->changes.clear();
            watch->syncing = true;
        }
    }

    void endSync()
    {
        if (!watch)
            return;
        watch->syncing = false;
        for (const SceneGraphWatch::Change &change : qAsConst(watch->changes)) {
            if (change.state & QSGNode::DirtyForceUpdate)
                viewNode = change.node;
        }
        bool rendered = false;
        bool changed = false;
        for (const SceneGraphWatch::Change &change : qAsConst(watch->changes)) {
            if (change.node == viewNode)
                continue;
            // Scene3D marks its texture's node when Qt 3D drew into the texture in this
            // frame, which it does only while Qt 3D reports changes or dirty state of its own.
            if (viewNode && change.parent == viewNode) {
                rendered = rendered || (change.state & QSGNode::DirtyMaterial);
                continue;
            }
            changed = true;
        }
        viewRendered = rendered;
        itemsChanged = changed;
        attached = watch->rootNode() != nullptr;
    }
};

namespace {

// A zero-size item of the pacer's own, for the one moment in which Qt Quick hands out a node of
// the window's scene graph: its paint node update, on the render thread. From that node it finds
// the window's root node, to which the watch attaches.
class RootNodeFinder final : public QQuickItem
{
public:
    RootNodeFinder(QQuickItem *parent, const QSharedPointer<FramePacer::SyncState> &state)
        : QQuickItem(parent)
        , m_state(state)
    {
        setFlag(ItemHasContents);
        setObjectName(QStringLiteral("framePacerRootNodeFinder"));
    }

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override
    {
        Q_UNUSED(oldNode)
        // The outermost root: nested roots belong to items drawn into textures.
        QSGRootNode *root = nullptr;
        for (QSGNode *node = data ? data->transformNode : nullptr; node; node = node->parent()) {
            if (node->type() == QSGNode::RootNodeType)
                root = static_cast<QSGRootNode *>(node);
        }
        if (!m_state->watch)
            m_state->watch = new SceneGraphWatch;
        m_state->watch->attach(root);
        return nullptr;
    }

private:
    QSharedPointer<FramePacer::SyncState> m_state;
};

// Deletes the watch on the render thread, or wherever the window drops the job unrun.
class WatchDeleter final : public QRunnable
{
public:
    explicit WatchDeleter(SceneGraphWatch *watch)
        : m_watch(watch)
    {
    }
    ~WatchDeleter() override { delete m_watch; }
    void run() override { }

private:
    SceneGraphWatch *m_watch;
};

} // namespace

FramePacer::FramePacer(QObject *parent)
    : QObject(parent)
    , m_sync(QSharedPointer<SyncState>::create())
{
    m_renderWait.setSingleShot(true);
    m_renderWait.setInterval(renderWaitLimitMs);
    connect(&m_renderWait, &QTimer::timeout, this, &FramePacer::sendWaitingRequest);
}

FramePacer::~FramePacer()
{
    attachToWindow(nullptr);
}

QQuickItem *FramePacer::view() const
{
    return m_view;
}

void FramePacer::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    if (m_view) {
        disconnect(m_view, nullptr, this, nullptr);
        m_view->removeEventFilter(this);
    }
    m_view = view;
    m_viewHeld = false;
    if (m_view) {
        connect(m_view, &QQuickItem::windowChanged, this, &FramePacer::attachToWindow);
        m_view->installEventFilter(this);
    }
    attachToWindow(m_view ? m_view->window() : nullptr);
    emit viewChanged();
}

bool FramePacer::isResting() const
{
    return m_resting;
}

int FramePacer::framesDrawn() const
{
    return m_framesDrawn;
}

bool FramePacer::knowsChanges() const
{
    return m_arbiter && m_sync->attached && m_animationDriver;
}

void FramePacer::wake()
{
    m_wakeSinceFrame = true;
    requestFrame();
}

void FramePacer::noteSceneChange()
{
    m_sceneChanged = true;
    if (QThread::currentThread() == thread()) {
        requestFrame();
        return;
    }
    // A change announced by one of Qt 3D's job threads.
    if (!m_frameRequestQueued.exchange(true)) {
        QMetaObject::invokeMethod(
                this,
                [this] {
                    m_frameRequestQueued = false;
                    requestFrame();
                },
                Qt::QueuedConnection);
    }
}

void FramePacer::requestFrame()
{
    // Unless a request was held back, one is on its way or a frame is being drawn, which asks
    // for the next: what is noted now lets that through.
    if (!m_holding || !m_window)
        return;
    m_window->requestUpdate();
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        followButtons(event);
        if (viewInputNeedsFrame(event)) {
            m_inputSinceFrame = true;
            requestFrame();
        }
    }
    if (watched == m_window) {
        // A drag that a window-wide input takes before the view sees it (a handle's) is a drag
        // in the view all the same.
        if (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<const QMouseEvent *>(event);
            if (m_view && m_view->contains(m_view->mapFromScene(mouse->windowPos())))
                followButtons(event);
        }
        if (event->type() == QEvent::UpdateRequest && !m_sendingRequest && !frameNeeded()) {
            holdBack();
            return true;
        }
        // During a drag in the view the next frame takes its scene once the render thread is
        // free to draw it, so that what the drag changes until then is in it. Not otherwise:
        // the frame's polish (layouts) would come later after a click on the panels too.
        if (event->type() == QEvent::UpdateRequest && m_viewHeld && m_rendering
            && !m_sendingRequest) {
            m_requestWaiting = true;
            m_renderWait.start();
            return true;
        }
        if (isInput(event))
            m_inputSinceFrame = true;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            m_inputSinceFrame = true;
            requestFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FramePacer::attachToWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
        // A scene graph that went away took the watch with it; one still in use lets go of it
        // on the render thread (or the window drops the job, and with it the watch, when it has
        // no render thread).
        if (SceneGraphWatch *watch = std::exchange(m_sync->watch, nullptr))
            m_window->scheduleRenderJob(new WatchDeleter(watch), QQuickWindow::NoStage);
        m_sync = QSharedPointer<SyncState>::create();
        delete m_rootFinder;
    }
    m_window = window;
    m_holding = false;
    setResting(false);
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    const QSharedPointer<SyncState> sync = m_sync;
    connect(m_window, &QQuickWindow::afterAnimating, this, &FramePacer::beginFrame);
    connect(
            m_window, &QQuickWindow::beforeSynchronizing, this,
            [this, sync] {
                m_rendering = true;
                sync->beginSync();
            },
            Qt::DirectConnection);
    connect(
            m_window, &QQuickWindow::afterSynchronizing, this, [sync] { sync->endSync(); },
            Qt::DirectConnection);
    // Qt Quick draws with the OpenGL state that Qt 3D's last work left when Scene3D skips
    // drawing Qt 3D, which a later Qt 3D resets then (qt3d 33655f329, not in 5.15.8).
    connect(
            m_window, &QQuickWindow::beforeRendering, this,
            [this, sync] {
                if (!sync->viewRendered && m_window)
                    m_window->resetOpenGLState();
            },
            Qt::DirectConnection);
    // The root node is deleted with the scene graph, which takes the watch off it first.
    connect(
            m_window, &QQuickWindow::sceneGraphInvalidated, this,
            [sync] {
                delete sync->watch;
                sync->watch = nullptr;
                sync->attached = false;
            },
            Qt::DirectConnection);
    connect(
            m_window, &QQuickWindow::afterRendering, this,
            [this] {
                m_rendering = false;
                QMetaObject::invokeMethod(this, &FramePacer::sendWaitingRequest,
                                          Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    findAnimationDriver();
    m_rootFinder = new RootNodeFinder(m_window->contentItem(), m_sync);
    m_rootFinder->update();
    // A new scene graph has a new root node.
    connect(m_window, &QQuickWindow::sceneGraphInitialized, m_rootFinder, &QQuickItem::update);
    m_sceneChanged = true;
    m_inputSinceFrame = true;
    requestFrame();
}

void FramePacer::beginFrame()
{
    // Runs before Scene3D's own handler, which takes Qt 3D's frame: what Qt 3D announces from
    // here on is for the next frame.
    m_holding = false;
    setResting(false);
    findChangeArbiter();
    m_sceneChanged = false;
    m_inputSinceFrame = false;
    m_wakeSinceFrame = false;
    ++m_framesDrawn;
    emit framesDrawnChanged();
}

void FramePacer::findChangeArbiter()
{
    // Scene3D gives its root entity to an aspect engine of its own, whose aspect manager holds
    // the change arbiter; Qt 3D keeps both classes private, so they are found by name.
    QObject *root = m_view ? m_view->property("entity").value<QObject *>() : nullptr;
    QObject *engine = root ? root->parent() : nullptr;
    if (engine == m_aspectEngine && (m_arbiter || !engine))
        return;
    if (m_arbiter)
        disconnect(m_arbiter, nullptr, this, nullptr);
    m_arbiter = nullptr;
    m_aspectEngine = engine;
    if (!engine || qstrcmp(engine->metaObject()->className(), "Qt3DCore::QAspectEngine") != 0)
        return;
    for (QObject *manager : engine->children()) {
        for (QObject *child : manager->children()) {
            const QMetaObject *meta = child->metaObject();
            if (qstrcmp(meta->className(), "Qt3DCore::QChangeArbiter") != 0)
                continue;
            const int signal = meta->indexOfSignal("receivedChange()");
            const int slot = staticMetaObject.indexOfSlot("noteSceneChange()");
            if (signal < 0 || slot < 0)
                return;
            m_arbiter = child;
            connect(child, meta->method(signal), this, staticMetaObject.method(slot),
                    Qt::DirectConnection);
            m_sceneChanged = true;
            return;
        }
    }
}

void FramePacer::findAnimationDriver()
{
    // Every animation of the application, Qt Quick's and QtCore's alike (those of Qt 3D nodes
    // among them), is advanced by the animation driver of Qt Quick's render loop, which the
    // render loop advances in each frame it draws: while it runs, frames must come, even when
    // a step changes nothing (the first step, a pause). Qt keeps the render loop private; its
    // instance function is exported all the same, and the driver is the loop's child.
    using LoopInstance = QObject *(*)();
    static const auto loopInstance =
            reinterpret_cast<LoopInstance>(dlsym(RTLD_DEFAULT, "_ZN13QSGRenderLoop8instanceEv"));
    QObject *loop = loopInstance ? loopInstance() : nullptr;
    m_animationDriver = loop
            ? loop->findChild<QAnimationDriver *>(QString(), Qt::FindDirectChildrenOnly)
            : nullptr;
    if (!m_animationDriver)
        qWarning("FramePacer: the render loop's animation driver is not found; every frame is "
                 "drawn");
}

bool FramePacer::frameNeeded() const
{
    // No frame began since a request was held back: the view did not ask for this one.
    if (m_holding)
        return true;
    if (!knowsChanges())
        return true;
    return m_sceneChanged || m_inputSinceFrame || m_wakeSinceFrame || m_sync->viewRendered
            || m_sync->itemsChanged || m_animationDriver->isRunning();
}

void FramePacer::followButtons(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_viewHeld = true;
        break;
    case QEvent::MouseButtonRelease:
        m_viewHeld = static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
        break;
    case QEvent::UngrabMouse:
        m_viewHeld = false;
        break;
    default:
        break;
    }
}

void FramePacer::sendWaitingRequest()
{
    if (!m_requestWaiting || !m_window)
        return;
    m_requestWaiting = false;
    m_renderWait.stop();
    // What the platform would send; the flag lets it past the wait it was held for.
    QEvent request(QEvent::UpdateRequest);
    m_sendingRequest = true;
    QCoreApplication::sendEvent(m_window, &request);
    m_sendingRequest = false;
}

void FramePacer::holdBack()
{
    if (m_holding)
        return;
    m_holding = true;
    const int holdNumber = ++m_holdNumber;
    // The render thread runs a job without a stage once it is done with the frame in hand; the
    // answer comes back through the application, which outlives the pacer.
    const QPointer<FramePacer> pacer(this);
    auto *job = QRunnable::create([pacer, holdNumber] {
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [pacer, holdNumber] {
                    if (pacer)
                        pacer->onLastFrameDone(holdNumber);
                },
                Qt::QueuedConnection);
    });
    m_window->scheduleRenderJob(job, QQuickWindow::NoStage);
}

void FramePacer::onLastFrameDone(int holdNumber)
{
    if (m_holding && holdNumber == m_holdNumber)
        setResting(true);
}

void FramePacer::setResting(bool resting)
{
    if (resting == m_resting)
        return;
    m_resting = resting;
    emit restingChanged();
}

bool FramePacer::isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return true;
    default:
        return false;
    }
}

bool FramePacer::viewInputNeedsFrame(const QEvent *event)
{
    // What Qt 3D's pick and its input handlers take, which they do in a frame's jobs.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}
