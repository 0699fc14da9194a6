/*
 * Turns a left-button drag that starts off every object into a selection of the objects it
 * encloses. A press arms the gesture if its ray meets no object's box, moves beyond the threshold
 * stretch the rectangle, and the release projects the boxes into the view and hands the enclosed
 * objects to the scene. The two box tests are static and work from their arguments alone, so they
 * need neither a scene nor a camera.
 */
#include "scene/selectionrectangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickItem>
#include <Qt3DRender/QCamera>

#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

// It only watches: every event goes on to the view's own input.
SelectionRectangle::SelectionRectangle(QObject *parent)
    : ViewInput(Watch::View, parent)
{
}

SelectionRectangle::~SelectionRectangle() = default;

PaintEntity *SelectionRectangle::scene() const
{
    return m_scene;
}

void SelectionRectangle::setScene(PaintEntity *scene)
{
    if (scene == m_scene)
        return;
    m_scene = scene;
    emit sceneChanged();
}

QRectF SelectionRectangle::rectangle() const
{
    return m_rectangle;
}

bool SelectionRectangle::isActive() const
{
    return m_active;
}

bool SelectionRectangle::endedADrag() const
{
    return m_endedADrag;
}

// A box counts only if it lies wholly inside, so the corner loop stops at the first corner that
// falls outside. The result holds positions in `boxes`, in rising order.
QVector<int> SelectionRectangle::boxesInside(const QVector<OrientedBox> &boxes,
                                             const QMatrix4x4 &viewProjection,
                                             const QSizeF &viewSize, const QRectF &rectangle)
{
    QVector<int> inside;
    for (int i = 0; i < boxes.size(); ++i) {
        const OrientedBox &box = boxes.at(i);
        const QVector3D half = box.size * 0.5f;
        bool all = true;
        for (int corner = 0; all && corner < 8; ++corner) {
            // The three low bits of the counter choose the signs: corner 5 is binary 101, which
            // gives +x, -y, +z.
            const QVector3D local((corner & 1) ? half.x() : -half.x(),
                                  (corner & 2) ? half.y() : -half.y(),
                                  (corner & 4) ? half.z() : -half.z());
            const QVector4D clip = viewProjection
                    * QVector4D(box.centre + box.orientation.rotatedVector(local), 1);
            // Behind the camera nothing is inside.
            if (clip.w() <= 0) {
                all = false;
                break;
            }
            // Clip coordinates run from -1 to 1 with y upwards, the view's from 0 with y
            // downwards. In a view of 800 by 600 the clip point (0.5, 0.5) lands at x = 1.5 * 0.5
            // * 800 = 600 and y = 0.5 * 0.5 * 600 = 150.
            const QPointF point((clip.x() / clip.w() + 1) * 0.5 * viewSize.width(),
                                (1 - clip.y() / clip.w()) * 0.5 * viewSize.height());
            all = rectangle.contains(point);
        }
        if (all)
            inside.append(i);
    }
    return inside;
}

bool SelectionRectangle::rayMeetsBox(const QVector3D &origin, const QVector3D &direction,
                                     const OrientedBox &box)
{
    // In the box's own frame the box is axis-aligned round the origin.
    const QQuaternion back = box.orientation.inverted();
    const QVector3D from = back.rotatedVector(origin - box.centre);
    const QVector3D along = back.rotatedVector(direction);
    const QVector3D half = box.size * 0.5f;
    // Starting at 0 leaves out what lies behind the origin; an origin inside the box still meets
    // it.
    float enter = 0;
    float leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to a pair of faces never crosses them, and dividing by its component
        // would blow up: it misses if it starts outside the pair, otherwise this axis sets no
        // limit.
        if (std::abs(along[axis]) < std::numeric_limits<float>::epsilon()) {
            if (std::abs(from[axis]) > half[axis])
                return false;
            continue;
        }
        // With a half size of 1, a start at -5 and a step of 1, the ray is between the faces from
        // 4 to 6. The box is met if the spans of all three axes overlap.
        float near = (-half[axis] - from[axis]) / along[axis];
        float far = (half[axis] - from[axis]) / along[axis];
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
    }
    return enter <= leave;
}

bool SelectionRectangle::viewEvent(QEvent *event)
{
    if (!m_scene)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        m_endedADrag = false;
        // Compares the whole set of buttons, so a left press with another button already down does
        // not arm the gesture.
        m_pressed = mouse->buttons() == Qt::LeftButton
                && m_scene->activeTool() == PaintEntity::ToolType::Select
                && !pressHitsObject(viewPoint(mouse));
        m_pressPoint = viewPoint(mouse);
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (!m_pressed)
            break;
        // Another button joined: the gesture turns the camera, it selects nothing.
        if (mouse->buttons() != Qt::LeftButton) {
            m_pressed = false;
            setActive(false);
            break;
        }
        const QPointF to = viewPoint(mouse);
        // The threshold holds only until the rectangle appears: 2 right and 1 down make 3 and stay
        // a click, 2 and 2 make 4 and start it. After that the rectangle may shrink to nothing
        // without ending the drag.
        if (!m_active && (to - m_pressPoint).manhattanLength() < dragThreshold)
            break;
        m_rectangle = QRectF(m_pressPoint, to).normalized();
        // Told before the active state, so that whoever reacts to that already reads the new
        // rectangle.
        emit rectangleChanged();
        setActive(true);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressed && m_active)
            finish(int(static_cast<const QMouseEvent *>(event)->modifiers()));
        m_pressed = false;
        setActive(false);
        break;
    // The grab was taken away, so no selection is made from the unfinished drag.
    case QEvent::UngrabMouse:
        m_pressed = false;
        setActive(false);
        break;
    default:
        break;
    }
    return false;
}

bool SelectionRectangle::pressHitsObject(const QPointF &viewPoint) const
{
    const Ray ray = rayAt(viewPoint);
    if (ray.direction.isNull())
        return false;
    for (const PaintObject *object : m_scene->paintObjects()) {
        if (rayMeetsBox(ray.origin, ray.direction, object->boundingBox()))
            return true;
    }
    return false;
}

QMatrix4x4 SelectionRectangle::viewProjection() const
{
    return camera() ? camera()->projectionMatrix() * camera()->viewMatrix() : QMatrix4x4();
}

void SelectionRectangle::finish(int modifiers)
{
    m_endedADrag = true;
    if (!view())
        return;
    // The boxes are gathered in the order of this list, so an index from boxesInside() names the
    // object at the same place here.
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    QVector<OrientedBox> boxes;
    boxes.reserve(objects.size());
    for (const PaintObject *object : objects)
        boxes.append(object->boundingBox());
    // Without a modifier the list starts empty, and a rectangle round nothing passes an empty
    // selection on. With Shift or Ctrl it starts from the current selection, and the check below
    // keeps an object from entering twice.
    QVector<PaintObject *> chosen;
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        chosen = m_scene->selectedPaintObjects();
    const QSizeF size(view()->width(), view()->height());
    for (int index : boxesInside(boxes, viewProjection(), size, m_rectangle)) {
        if (!chosen.contains(objects.at(index)))
            chosen.append(objects.at(index));
    }
    m_scene->setSelection(chosen);
}

void SelectionRectangle::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
}
