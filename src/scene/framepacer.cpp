#include "scene/framepacer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QRunnable>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

FramePacer::FramePacer(QObject *parent)
    : QObject(parent)
{
    m_sinceWake.start();
    m_renderWait.setSingleShot(true);
    m_renderWait.setInterval(renderWaitLimitMs);
    connect(&m_renderWait, &QTimer::timeout, this, &FramePacer::sendWaitingRequest);
}

FramePacer::~FramePacer() = default;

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

void FramePacer::wake()
{
    m_sinceWake.start();
    m_watchingPictures = false;
    if (!m_holding)
        return;
    m_holding = false;
    setResting(false);
    // Asks again for the frame that was held back; whatever changed since is drawn in it.
    if (m_window)
        m_window->requestUpdate();
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view)
        followButtons(event);
    if (watched == m_window) {
        if (event->type() == QEvent::UpdateRequest && holdsBackFrames()) {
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
        if (wakesTheView(event))
            wake();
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
    }
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    connect(m_window, &QQuickWindow::afterAnimating, this, &FramePacer::countFrame);
    connect(
            m_window, &QQuickWindow::beforeSynchronizing, this, [this] { m_rendering = true; },
            Qt::DirectConnection);
    connect(m_window, &QQuickWindow::afterRendering, this, &FramePacer::compareFrame,
            Qt::DirectConnection);
    wake();
}

void FramePacer::countFrame()
{
    // Reading the picture back costs a few milliseconds a frame; it is needed only once the
    // window may come to rest.
    m_watchingPictures = m_sinceWake.hasExpired(awakeMs);
}

void FramePacer::compareFrame()
{
    m_rendering = false;
    QMetaObject::invokeMethod(this, &FramePacer::sendWaitingRequest, Qt::QueuedConnection);
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!m_watchingPictures || !context || !m_window) {
        m_unchangedFrames = 0;
        return;
    }
    const QSize size = m_window->size() * m_window->effectiveDevicePixelRatio();
    m_pixels.resize(size.width() * size.height());
    QOpenGLFunctions *gl = context->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    const uint picture = qHashBits(m_pixels.constData(), m_pixels.size() * sizeof(quint32));
    m_unchangedFrames = picture == m_lastPicture ? m_unchangedFrames + 1 : 0;
    m_lastPicture = picture;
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

bool FramePacer::holdsBackFrames() const
{
    // A request is held back whole, never in the middle of a frame: the view's frame work
    // (Qt 3D's jobs, then its render) always runs to its end.
    return m_watchingPictures && m_unchangedFrames >= unchangedFramesToRest;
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

bool FramePacer::wakesTheView(const QEvent *event)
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
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::WindowStateChange:
        return true;
    default:
        return false;
    }
}
