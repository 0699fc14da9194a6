/*
 * Turns the view's mouse events into a level move of objects. A left press picks the nearest
 * object and notes the pixel and the point hit; the first move past the tolerance captures the
 * starting state of what is to move and opens a held burst in the history. From then on a move
 * event applies its whole offset to those starting states. Release, a lost grab or a move without
 * the left button ends the drag through finish(), Escape or another button through cancel(), and
 * both clear the shared state in forget().
 */
#include "view/movedrag.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include "document/scenehistory.h"
#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/ray.h"
#include "geometry/snapping.h"
#include "geometry/units.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

// Watches only: every event goes on to the view's own input (Qt 3D's pick selects), but an
// Escape during a drag, which ends the drag and nothing else.
MoveDrag::MoveDrag(QObject *parent)
    : ObjectDrag(Watch::View, parent)
{
}

MoveDrag::~MoveDrag() = default;

bool MoveDrag::isDragging() const
{
    return m_dragging;
}

QPointF MoveDrag::pointer() const
{
    return m_pointer;
}

QVector3D MoveDrag::shownPosition() const
{
    return m_shownPosition;
}

QVector<PaintObject *> MoveDrag::objectsToMove(PaintObject *pressed) const
{
    const PaintEntity *scene = this->scene();
    if (scene && scene->isSelected(pressed))
        return scene->selectedPaintObjects();
    return { pressed };
}

// The offset counts from the start of the drag, not from the last event, since it is applied to
// the captured states. A zero offset therefore puts the objects back.
void MoveDrag::moveObjects(const QVector3D &offset)
{
    SceneHistory *history = this->history();
    if (!history)
        return;
    if (m_objects.size() > 1) {
        history->moveSelectionWhole(m_starts, offset);
        return;
    }
    // At most one object gets here. Both lists are filled side by side in drag(), so an index
    // means the same object in each; the pointer is null if that object was destroyed during the
    // drag.
    for (int i = 0; i < m_objects.size(); ++i) {
        if (m_objects.at(i))
            history->moveWhole(m_objects.at(i), m_starts.at(i), offset);
    }
}

void MoveDrag::finish()
{
    SceneHistory *history = this->history();
    if (m_dragging && history) {
        // Undoes in reverse what drag() did to open the gesture: first the hold, then the burst.
        // This has to come before forget(), which clears m_dragging and m_pressed.
        history->setGestureHeld(false);
        history->endBurst();
        if (PaintEntity *scene = this->scene())
            scene->ignoreClickOn(m_pressed);
    }
    forget();
}

void MoveDrag::cancel()
{
    // The zero offset must be applied while m_objects and m_starts are still filled, so finish()
    // comes second.
    if (m_dragging)
        moveObjects(QVector3D());
    finish();
}

bool MoveDrag::viewEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // Lifts the ignored click that finish() may have set after the last drag, so that this
        // press can count as a click again.
        if (PaintEntity *scene = this->scene())
            scene->ignoreClickOn(nullptr);
        // A second button joining a drag makes it a pan: the objects go back.
        if (mouse->buttons() != Qt::LeftButton)
            cancel();
        else if (isEnabled())
            press(viewPoint(mouse));
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // Without the left button no drag can go on, so one whose release did not arrive ends
        // here. For a plain hover finish() has nothing to end.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            finish();
            break;
        }
        // Null when the press hit no object or that object is gone. Alt is read at each move, so
        // snapping can be switched off and on in the middle of a drag.
        if (m_pressed)
            drag(viewPoint(mouse), !(mouse->modifiers() & Qt::AltModifier));
        break;
    }
    case QEvent::MouseButtonRelease:
        finish();
        break;
    case QEvent::UngrabMouse:
        finish();
        break;
    case QEvent::KeyPress:
        if (m_dragging && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Only notes what a drag would need: the scene and the history stay as they are until drag()
// passes the tolerance.
void MoveDrag::press(const QPointF &at)
{
    forget();
    PaintEntity *scene = this->scene();
    if (!scene || !camera() || !view())
        return;
    const Ray ray = rayAt(at);
    Ray::Hit hit;
    PaintObject *object = ObjectBounds::nearestHit(ray, scene->paintObjects(), &hit);
    if (!object)
        return;
    m_pressed = object;
    m_pressPixel = at;
    m_pressPoint = hit.point;
}

void MoveDrag::drag(const QPointF &at, bool snap)
{
    if (!m_dragging) {
        const QPointF moved = at - m_pressPixel;
        // Both distances must stay below 4 pixels for a click: a move of (3, 3) does nothing yet,
        // one of (4, 0) starts the drag.
        if (std::abs(moved.x()) < clickTolerance && std::abs(moved.y()) < clickTolerance)
            return;
        PaintEntity *scene = this->scene();
        SceneHistory *history = this->history();
        if (!scene || !history || !scene->paintObjects().contains(m_pressed))
            return;
        // A press on one of several selected objects drags them all; on another object, that
        // one alone, selected.
        if (!scene->isSelected(m_pressed))
            scene->setActivePaintObject(m_pressed);
        m_objects.clear();
        m_starts.clear();
        const QVector<PaintObject *> objects = objectsToMove(m_pressed);
        for (PaintObject *object : objects) {
            m_objects.append(object);
            m_starts.append(ObjectState::capture(*object));
        }
        // Closing the burst before it keeps an earlier edit out of this drag's undo step; the hold
        // then lasts until finish().
        history->endBurst();
        history->setGestureHeld(true);
        m_dragging = true;
        emit draggingChanged();
    }
    // The pressed point stays under the pointer: it moves in the level plane through it.
    const Ray::Hit level = rayAt(at).atHeight(m_pressPoint.z());
    // The ray may not meet the plane, as when it runs level; the objects then stay where the last
    // move put them.
    if (!level.hit)
        return;
    const QVector3D offsetMm = (level.point - m_pressPoint) * float(Units::mmPerUnit);
    // Z is zeroed to keep the height. Only the offset is snapped, not the resulting place: with a
    // step of 5 an object standing at 3 goes to 8, not to 5.
    const QVector3D snapped = Snapping::snappedInPlan(QVector3D(offsetMm.x(), offsetMm.y(), 0),
                                                      snap ? snapStep() : 0);
    moveObjects(snapped / float(Units::mmPerUnit));
    m_pointer = at;
    // Read after the move, so that it shows the new place; of several objects it is the pressed
    // one's.
    if (m_pressed)
        m_shownPosition = Placement::shownPosition(ObjectBounds::of(*m_pressed));
    emit moved();
}

void MoveDrag::forget()
{
    m_pressed = nullptr;
    m_objects.clear();
    m_starts.clear();
    // The flag falls before the signal, so a slot that asks isDragging() sees the drag as over.
    if (m_dragging) {
        m_dragging = false;
        emit draggingChanged();
    }
}
