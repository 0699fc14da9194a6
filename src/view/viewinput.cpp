/*
 * Shows a subclass the events of a view, or of the window it is in, before they reach their
 * target. setView() chooses the target by the watch mode, watch() keeps the event filter on that
 * one object, and eventFilter() hands its events to viewEvent(), where true stops them.
 */
#include "view/viewinput.h"

#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <Qt3DRender/QCamera>

ViewInput::ViewInput(Watch watch, QObject *parent)
    : QObject(parent)
    , m_watch(watch)
{
}

ViewInput::~ViewInput() = default;

QQuickItem *ViewInput::view() const
{
    return m_view;
}

void ViewInput::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    // Otherwise a window change of the former view would still move the filter.
    disconnect(m_windowConnection);
    m_view = view;
    if (m_watch == Watch::Window && m_view) {
        // The item may have no window yet or change to another one, so the filter follows it.
        m_windowConnection = connect(m_view, &QQuickItem::windowChanged, this,
                                     [this](QQuickWindow *window) { watch(window); });
        watch(m_view->window());
    } else {
        watch(m_view);
    }
    emit viewChanged();
}

Qt3DRender::QCamera *ViewInput::camera() const
{
    return m_camera;
}

void ViewInput::setCamera(Qt3DRender::QCamera *camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    emit cameraChanged();
}

Ray ViewInput::rayAt(const QPointF &viewPoint) const
{
    if (!m_view || !m_camera)
        return Ray();
    // The matrices are read at each call, so the ray fits the camera as it stands now.
    return Ray::through(viewPoint, m_view->size(),
                        m_camera->projectionMatrix() * m_camera->viewMatrix());
}

QPointF ViewInput::viewPoint(const QMouseEvent *event) const
{
    // A window's events carry positions in the window, which have to be mapped into the item.
    if (m_watch == Watch::Window && m_view)
        return m_view->mapFromScene(event->localPos());
    return event->localPos();
}

bool ViewInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && viewEvent(event))
        return true;
    return QObject::eventFilter(watched, event);
}

void ViewInput::watch(QObject *target)
{
    if (target == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = target;
    if (m_watched)
        m_watched->installEventFilter(this);
}
