#include "scene/platepointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtCore/QEvent>
#include <QtGui/QMatrix4x4>
#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickItem>
#include <Qt3DRender/QCamera>

#include "paintobjects/orientedbox.h"
#include "paintobjects/paintobject.h"
#include "geometry/objectbounds.h"
#include "geometry/ray.h"
#include "geometry/snapping.h"
#include "geometry/units.h"
#include "scene/paintentity.h"

// The view's own input (Qt 3D's pick and mouse handlers) also watches through event filters;
// this one, installed later, sees every event first and lets it go on.
PlatePointer::PlatePointer(QObject *parent)
    : ViewInput(Watch::View, parent)
{
}

PlatePointer::~PlatePointer() = default;

QVector3D PlatePointer::plateSize() const
{
    return m_plateSize;
}

void PlatePointer::setPlateSize(const QVector3D &size)
{
    if (size == m_plateSize)
        return;
    m_plateSize = size;
    emit plateSizeChanged();
}

PaintEntity *PlatePointer::scene() const
{
    return m_scene;
}

void PlatePointer::setScene(PaintEntity *scene)
{
    if (scene == m_scene)
        return;
    m_scene = scene;
    emit sceneChanged();
}

double PlatePointer::snapStep() const
{
    return m_snapStep;
}

void PlatePointer::setSnapStep(double step)
{
    if (step == m_snapStep)
        return;
    m_snapStep = step;
    emit snapStepChanged();
}

namespace {

// Where, in units of `direction` from `origin`, the ray enters the box of half size `half`
// centred on the origin; false when it misses the box.
bool rayEntersBox(const QVector3D &origin, const QVector3D &direction, const QVector3D &half,
                  float *enter, int *enteredAxis)
{
    // The ray against the box's three pairs of faces: it is inside the box between the last
    // face pair it enters and the first it leaves.
    *enter = 0;
    *enteredAxis = -1;
    float leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < std::numeric_limits<float>::epsilon()) {
            if (std::abs(origin[axis]) > half[axis])
                return false;
            continue;
        }
        float near = (-half[axis] - origin[axis]) / direction[axis];
        float far = (half[axis] - origin[axis]) / direction[axis];
        if (near > far)
            std::swap(near, far);
        if (near > *enter) {
            *enter = near;
            *enteredAxis = axis;
        }
        leave = std::min(leave, far);
    }
    return *enter <= leave;
}

} // namespace

bool PlatePointer::rayAt(const QPointF &viewPoint, QVector3D *origin, QVector3D *direction) const
{
    const Ray ray = rayAt(viewPoint);
    if (ray.direction.isNull())
        return false;
    *origin = ray.origin;
    *direction = ray.direction;
    return true;
}

bool PlatePointer::plateHitAt(const QPointF &viewPoint, QVector3D *hit) const
{
    float enter = 0;
    return plateEntry(viewPoint, hit, &enter);
}

bool PlatePointer::plateFirstHitAt(const QPointF &viewPoint, QVector3D *hit) const
{
    QVector3D origin;
    QVector3D direction;
    float plateEnter = 0;
    if (!plateEntry(viewPoint, hit, &plateEnter) || !rayAt(viewPoint, &origin, &direction))
        return false;
    if (!m_scene)
        return true;
    for (const PaintObject *object : m_scene->paintObjects()) {
        const OrientedBox box = object->boundingBox();
        const QQuaternion toBox = box.orientation.conjugated();
        float enter = 0;
        int axis = -1;
        if (rayEntersBox(toBox.rotatedVector(origin - box.centre), toBox.rotatedVector(direction),
                         box.size / 2, &enter, &axis)
            && enter <= plateEnter)
            return false;
    }
    return true;
}

namespace {

// The point with X and Y on the snap step (mm) from the plate's centre; the height stays.
QVector3D snappedInPlan(const QVector3D &point, double stepMm)
{
    return Snapping::snappedInPlan(point * float(Units::mmPerUnit), stepMm)
            / float(Units::mmPerUnit);
}

bool paints(const PaintEntity *scene)
{
    return scene && scene->activeTool() != PaintEntity::ToolType::Select
            && scene->activeTool() != PaintEntity::ToolType::Delete;
}

} // namespace

bool PlatePointer::groundHitAt(const QPointF &viewPoint, QVector3D *hit) const
{
    const bool onPlate = plateHitAt(viewPoint, hit);
    QVector3D origin;
    QVector3D direction;
    if (!paints(m_scene) || !rayAt(viewPoint, &origin, &direction))
        return onPlate;
    Ray::Hit face;
    if (!ObjectBounds::nearestHit(Ray { origin, direction }, m_scene->paintObjects(), &face))
        return onPlate;
    // Only a face that something can stand on; the plate counts if it is nearer.
    if (face.normal.z() < 0.5f || face.point.z() <= Units::plateTop
        || (onPlate && (*hit - origin).length() < (face.point - origin).length()))
        return onPlate;
    *hit = face.point;
    return true;
}

bool PlatePointer::plateEntry(const QPointF &viewPoint, QVector3D *hit, float *enter) const
{
    QVector3D origin;
    QVector3D direction;
    if (!rayAt(viewPoint, &origin, &direction))
        return false;
    int enteredAxis = -1;
    if (!rayEntersBox(origin, direction, m_plateSize / 2, enter, &enteredAxis) || enteredAxis < 0)
        return false;
    const QVector3D half = m_plateSize / 2;
    QVector3D point = origin + direction * *enter;
    // Exactly on the face it entered, as a point picked on that face would be meant.
    point[enteredAxis] = direction[enteredAxis] < 0 ? half[enteredAxis] : -half[enteredAxis];
    *hit = point;
    return true;
}

bool PlatePointer::viewEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        QVector3D point;
        bool onPlate = false;
        QVector3D origin;
        QVector3D direction;
        if (event->type() == QEvent::MouseButtonPress) {
            onPlate = groundHitAt(viewPoint(mouse), &point);
            if (onPlate && !(mouse->modifiers() & Qt::AltModifier))
                point = snappedInPlan(point, m_snapStep);
            m_pressHeight = onPlate ? point.z() : -1;
            emit pressed(onPlate, point, int(mouse->buttons()));
            break;
        }
        if (m_pressHeight > Units::plateTop && mouse->buttons() != Qt::NoButton
            && rayAt(viewPoint(mouse), &origin, &direction)) {
            // Sizing an object painted on a face: the drag goes on at the face's height.
            const Ray::Hit level = Ray { origin, direction }.atHeight(m_pressHeight);
            onPlate = level.hit;
            point = level.point;
        } else {
            onPlate = plateHitAt(viewPoint(mouse), &point);
        }
        emit moved(onPlate, point, int(mouse->buttons()));
        break;
    }
    case QEvent::HoverMove: {
        // The position Qt 3D's pick casts its ray from: a whole pixel.
        const QPointF at = static_cast<const QHoverEvent *>(event)->pos();
        QVector3D point;
        if (paints(m_scene) ? groundHitAt(at, &point) : plateFirstHitAt(at, &point)) {
            // Under a paint tool the marker shows where a press would start the new object.
            const auto *hover = static_cast<const QHoverEvent *>(event);
            if (paints(m_scene) && !(hover->modifiers() & Qt::AltModifier))
                point = snappedInPlan(point, m_snapStep);
            emit hovered(point);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        emit released(int(static_cast<const QMouseEvent *>(event)->buttons()));
        break;
    case QEvent::UngrabMouse:
        emit released(int(Qt::NoButton));
        break;
    default:
        break;
    }
    return false;
}
