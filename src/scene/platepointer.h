#pragma once

#include <QtCore/QPointer>
#include <QtGui/QVector3D>

#include "view/viewinput.h"

class PaintEntity;
class QPointF;

// Watches the mouse buttons on the 3D view and tells, at the mouse event itself, where the
// pointer's ray first meets the plate. Qt 3D's pick answers only in the next frame's jobs, after
// that frame took its copy of the scene, so a paint drag driven by it showed each move a frame
// later than this.
class PlatePointer : public ViewInput
{
    Q_OBJECT
    // The plate is a box of this size, centred on the origin.
    Q_PROPERTY(QVector3D plateSize READ plateSize WRITE setPlateSize NOTIFY plateSizeChanged)
    // The objects that may stand between the pointer and the plate. A paint tool paints on the
    // top of one that hides the plate: the point reported is on that face, and the drag that
    // sizes the new object stays at its height.
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    // The step in mm that a press's point snaps to in X and Y, from the plate's centre, so that a
    // new object starts on the grid (Alt held: where the pointer is); 0 snaps nothing.
    Q_PROPERTY(double snapStep READ snapStep WRITE setSnapStep NOTIFY snapStepChanged)

public:
    explicit PlatePointer(QObject *parent = nullptr);
    ~PlatePointer() override;

    QVector3D plateSize() const;
    void setPlateSize(const QVector3D &size);
    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    double snapStep() const;
    void setSnapStep(double step);

    // Where the ray through the view's point (in the view's coordinates) enters the plate, the
    // face it crosses first as Qt 3D's triangle pick finds it; false when it misses the plate.
    bool plateHitAt(const QPointF &viewPoint, QVector3D *hit) const;
    // The same, and true only when no object's bounding box lies on the ray before the plate:
    // the plate is then the nearest thing there for Qt 3D's pick too.
    bool plateFirstHitAt(const QPointF &viewPoint, QVector3D *hit) const;
    // Where a paint tool's press at the view's point paints: on the plate, or on an upward face
    // of the scene's object nearest along the ray. False when it meets neither.
    bool groundHitAt(const QPointF &viewPoint, QVector3D *hit) const;

signals:
    void plateSizeChanged();
    void sceneChanged();
    void snapStepChanged();
    // A button went down; `buttons` holds every button now down.
    void pressed(bool onPlate, QVector3D point, int buttons);
    // The pointer moved with a button down.
    void moved(bool onPlate, QVector3D point, int buttons);
    // A button came up, or the view lost the mouse: no drag goes on after this.
    void released(int buttons);
    // The pointer moved over the view with no button down, and the plate is the first thing
    // its ray meets: the hover marker can follow at once, in the frame that takes the move,
    // instead of after Qt 3D's pick of it a frame later. Under a paint tool, also when an
    // object's top is the first thing: the point is where a press would paint.
    void hovered(QVector3D point);

protected:
    bool viewEvent(QEvent *event) override;

private:
    // The pointer's ray through the view's point: from the near plane, one unit of direction
    // reaching the far plane.
    bool rayAt(const QPointF &viewPoint, QVector3D *origin, QVector3D *direction) const;
    using ViewInput::rayAt;
    // Where the ray enters the plate, and at which length of its direction.
    bool plateEntry(const QPointF &viewPoint, QVector3D *hit, float *enter) const;

    QVector3D m_plateSize;
    QPointer<PaintEntity> m_scene;
    double m_snapStep = 0;
    // The height of the face the last press hit while its button is held: the drag sizes the
    // object there. Below the plate's top when the press was on the plate.
    float m_pressHeight = -1;
};
