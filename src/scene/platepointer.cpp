#include "scene/platepointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtCore/QEvent>
#include <QtGui/QMatrix4x4>
#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickItem>
#include <Qt3DRender/QCamera>

#include "geometry/objectbounds.h"
#include "geometry/ray.h"
#include "geometry/units.h"
#include "scene/paintentity.h"

PlatePointer::PlatePointer(QObject *parent)
    : QObject(parent)
{
}

PlatePointer::~PlatePointer() = default;

QQuickItem *PlatePointer::view() const
{
    return m_view;
}

void PlatePointer::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    // The view's own input (Qt 3D's pick and mouse handlers) also watches through event filters;
    // this one, installed later, sees every event first and lets it go on.
    if (m_view)
        m_view->installEventFilter(this);
    emit viewChanged();
}

Qt3DRender::QCamera *PlatePointer::camera() const
{
    return m_camera;
}

void PlatePointer::setCamera(Qt3DRender::QCamera *camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    emit cameraChanged();
}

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

bool PlatePointer::groundHitAt(const QPointF &viewPoint, QVector3D *hit) const
{
    const bool onPlate = plateHitAt(viewPoint, hit);
    const PaintEntity::ToolType tool =
            m_scene ? m_scene->activeTool() : PaintEntity::ToolType::Select;
    if (tool == PaintEntity::ToolType::Select || tool == PaintEntity::ToolType::Delete || !m_camera)
        return onPlate;
    const Ray ray = Ray::through(viewPoint, m_view->size(),
                                 m_camera->projectionMatrix() * m_camera->viewMatrix());
    Ray::Hit face;
    if (!ObjectBounds::nearestHit(ray, m_scene->paintObjects(), &face))
        return onPlate;
    // Only a face that something can stand on; the plate behind counts if it is nearer.
    if (face.normal.z() < 0.5f || face.point.z() <= Units::plateTop
        || (onPlate && (*hit - ray.origin).length() < (face.point - ray.origin).length()))
        return onPlate;
    *hit = face.point;
    return true;
}

bool PlatePointer::plateHitAt(const QPointF &viewPoint, QVector3D *hit) const
{
    if (!m_view || !m_camera || m_view->width() <= 0 || m_view->height() <= 0)
        return false;
    // The camera's lens keeps the view's aspect ratio (Scene3D sets it), so the view's corners
    // are the corners of the projection.
    bool invertible = false;
    const QMatrix4x4 unproject =
            (m_camera->projectionMatrix() * m_camera->viewMatrix()).inverted(&invertible);
    if (!invertible)
        return false;
    const float x = float(2 * viewPoint.x() / m_view->width() - 1);
    const float y = float(1 - 2 * viewPoint.y() / m_view->height());
    const QVector3D origin = unproject.map(QVector3D(x, y, -1));
    const QVector3D direction = unproject.map(QVector3D(x, y, 1)) - origin;

    // The ray against the box's three pairs of faces: it is inside the box between the last
    // face pair it enters and the first it leaves.
    const QVector3D half = m_plateSize / 2;
    float enter = 0;
    float leave = std::numeric_limits<float>::max();
    int enteredAxis = -1;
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
        if (near > enter) {
            enter = near;
            enteredAxis = axis;
        }
        leave = std::min(leave, far);
    }
    if (enter > leave || enteredAxis < 0)
        return false;
    QVector3D point = origin + direction * enter;
    // Exactly on the face it entered, as a point picked on that face would be meant.
    point[enteredAxis] = direction[enteredAxis] < 0 ? half[enteredAxis] : -half[enteredAxis];
    *hit = point;
    return true;
}

bool PlatePointer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        QVector3D point;
        bool onPlate = false;
        const bool held = event->type() == QEvent::MouseMove && mouse->buttons() != Qt::NoButton;
        if (held && m_pressHeight > Units::plateTop && m_camera) {
            // Sizing an object painted on a face: the drag goes on at the face's height.
            const Ray::Hit level =
                    Ray::through(mouse->localPos(), m_view->size(),
                                 m_camera->projectionMatrix() * m_camera->viewMatrix())
                            .atHeight(m_pressHeight);
            onPlate = level.hit;
            point = level.point;
        } else if (held) {
            onPlate = plateHitAt(mouse->localPos(), &point);
        } else {
            onPlate = groundHitAt(mouse->localPos(), &point);
        }
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressHeight = onPlate ? point.z() : -1;
            emit pressed(onPlate, point, int(mouse->buttons()));
        } else {
            emit moved(onPlate, point, int(mouse->buttons()));
        }
        break;
    }
    case QEvent::HoverMove: {
        QVector3D point;
        if (groundHitAt(static_cast<const QHoverEvent *>(event)->posF(), &point))
            emit hovered(point);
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
    return QObject::eventFilter(watched, event);
}
