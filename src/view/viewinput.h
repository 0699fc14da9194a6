#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPointF>

#include "geometry/ray.h"

class QMouseEvent;
class QQuickItem;
namespace Qt3DRender {
class QCamera;
}

// Watches the pointer and keys on the 3D view for a tool that answers at the event itself: it
// follows the view item (or the window it is in, to come before everything in it), hands each
// event to the derived class and gives it the pointer's ray into the scene.
class ViewInput : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(Qt3DRender::QCamera *camera READ camera WRITE setCamera NOTIFY cameraChanged)

public:
    // Where the events are watched: on the view, after the filters installed before (Qt 3D's
    // pick among them); or on its window, before anything in it sees them.
    enum class Watch { View, Window };

    explicit ViewInput(Watch watch, QObject *parent = nullptr);
    ~ViewInput() override;

    QQuickItem *view() const;
    void setView(QQuickItem *view);
    Qt3DRender::QCamera *camera() const;
    void setCamera(Qt3DRender::QCamera *camera);

    // The pointer's ray through a point of the view; a zero direction without a view or camera.
    Ray rayAt(const QPointF &viewPoint) const;

signals:
    void viewChanged();
    void cameraChanged();

protected:
    // An event that the view (or its window) receives. Returning true takes it: nothing after
    // this watcher sees it.
    virtual bool viewEvent(QEvent *event) = 0;
    // A mouse event's position in the view's coordinates.
    QPointF viewPoint(const QMouseEvent *event) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *target);

    const Watch m_watch;
    QPointer<QQuickItem> m_view;
    QPointer<Qt3DRender::QCamera> m_camera;
    QPointer<QObject> m_watched;
    QMetaObject::Connection m_windowConnection;
};
