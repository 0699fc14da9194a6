#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QVector3D>

class PaintEntity;
class QPointF;
class QQuickItem;
namespace Qt3DRender {
class QCamera;
}

// Watches the mouse buttons on the 3D view and tells, at the mouse event itself, where the
// pointer's ray first meets the plate. Qt 3D's pick answers only in the next frame's jobs, after
// that frame took its copy of the scene, so a paint drag driven by it showed each move a frame
// later than this.
class PlatePointer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(Qt3DRender::QCamera *camera READ camera WRITE setCamera NOTIFY cameraChanged)
    // The plate is a box of this size, centred on the origin.
    Q_PROPERTY(QVector3D plateSize READ plateSize WRITE setPlateSize NOTIFY plateSizeChanged)
    // The objects that may stand between the pointer and the plate.
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)

public:
    explicit PlatePointer(QObject *parent = nullptr);
    ~PlatePointer() override;

    QQuickItem *view() const;
    void setView(QQuickItem *view);
    Qt3DRender::QCamera *camera() const;
    void setCamera(Qt3DRender::QCamera *camera);
    QVector3D plateSize() const;
    void setPlateSize(const QVector3D &size);
    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);

    // Where the ray through the view's point (in the view's coordinates) enters the plate, the
    // face it crosses first as Qt 3D's triangle pick finds it; false when it misses the plate.
    bool plateHitAt(const QPointF &viewPoint, QVector3D *hit) const;
    // The same, and true only when no object's bounding box lies on the ray before the plate:
    // the plate is then the nearest thing there for Qt 3D's pick too.
    bool plateFirstHitAt(const QPointF &viewPoint, QVector3D *hit) const;

signals:
    void viewChanged();
    void cameraChanged();
    void plateSizeChanged();
    void sceneChanged();
    // A button went down; `buttons` holds every button now down.
    void pressed(bool onPlate, QVector3D point, int buttons);
    // The pointer moved with a button down.
    void moved(bool onPlate, QVector3D point, int buttons);
    // A button came up, or the view lost the mouse: no drag goes on after this.
    void released(int buttons);
    // The pointer moved over the view with no button down, and the plate is the first thing
    // its ray meets: the hover marker can follow at once, in the frame that takes the move,
    // instead of after Qt 3D's pick of it a frame later.
    void hovered(QVector3D point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pointer's ray through the view's point: from the near plane, one unit of direction
    // reaching the far plane.
    bool rayAt(const QPointF &viewPoint, QVector3D *origin, QVector3D *direction) const;
    // Where the ray enters the plate, and at which length of its direction.
    bool plateEntry(const QPointF &viewPoint, QVector3D *hit, float *enter) const;

    QPointer<QQuickItem> m_view;
    QPointer<Qt3DRender::QCamera> m_camera;
    QVector3D m_plateSize;
    QPointer<PaintEntity> m_scene;
};
