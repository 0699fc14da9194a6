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
    *origin = unproject.map(QVector3D(x, y, -1));
    *direction = unproject.map(QVector3D(x, y, 1)) - *origin;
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

bool PlatePointer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        QVector3D point;
        const bool onPlate = plateHitAt(mouse->localPos(), &point);
        if (event->type() == QEvent::MouseButtonPress)
            emit pressed(onPlate, point, int(mouse->buttons()));
        else
            emit moved(onPlate, point, int(mouse->buttons()));
        break;
    }
    case QEvent::HoverMove: {
        // The position Qt 3D's pick casts its ray from: a whole pixel.
        QVector3D point;
        if (plateFirstHitAt(static_cast<const QHoverEvent *>(event)->pos(), &point))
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
