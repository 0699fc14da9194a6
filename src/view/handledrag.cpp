/*
 * Lets the user size, turn or lift the selected object by handles laid over the view. relayout()
 * rebuilds the handles when the selection, the object, the camera or the view's size changes, and
 * viewEvent() takes mouse and key events through press(), drag() and then finish() or cancel().
 * Each step is worked out from the handle, box and object state captured at the press, not from
 * the step before, so steps do not add up. Turns and lifts go to the history as they happen; a
 * size is shown by scaling the transform where the shape allows it and reaches the history only on
 * release.
 */
#include "view/handledrag.h"

#include <cmath>

#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QCamera>

#include "document/scenehistory.h"
#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/snapping.h"
#include "geometry/units.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

using HandleGeometry::Handle;

namespace {

QString mm(double value)
{
    // Rounded before the number of decimals is chosen, so 11.98 becomes 12 and reads "12", not
    // "12.0", while 12.36 reads "12.4".
    const double rounded = std::round(value * 10) / 10;
    return QLocale().toString(rounded, 'f', rounded == std::round(rounded) ? 0 : 1);
}

// Whether a menu or dialog is open in the view's window: a press then is for it, not for a
// handle that lies under it. Qt Quick Controls keep popups in the window's overlay.
bool popupOpen(const QQuickItem *view)
{
    const QQuickWindow *window = view ? view->window() : nullptr;
    if (!window || !window->contentItem() || !window->contentItem()->parentItem())
        return false;
    // The overlay is a sibling of the window's content item, so it is looked for among the
    // children of their common parent, and by class name, which needs no header of the controls.
    const QList<QQuickItem *> layers = window->contentItem()->parentItem()->childItems();
    for (const QQuickItem *layer : layers) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        const QList<QQuickItem *> popups = layer->childItems();
        for (const QQuickItem *popup : popups) {
            if (popup->isVisible())
                return true;
        }
    }
    return false;
}

QString axisName(int axis)
{
    return axis == 0 ? QStringLiteral("X") : axis == 1 ? QStringLiteral("Y") : QStringLiteral("Z");
}

} // namespace

HandleDrag::HandleDrag(QObject *parent)
    : ObjectDrag(Watch::Window, parent)
{
    // The scene watched is the history's: a new document brings a new one.
    connect(this, &ObjectDrag::historyChanged, this, [this] {
        // The old history is let go first, or its scene changes would still arrive here.
        // watchScene() runs even when there is no history, so that the old scene is dropped too.
        disconnect(m_historyConnection);
        if (SceneHistory *history = this->history())
            m_historyConnection =
                    connect(history, &SceneHistory::sceneChanged, this, &HandleDrag::watchScene);
        watchScene();
    });
    connect(this, &ObjectDrag::enabledChanged, this, &HandleDrag::relayout);
    connect(this, &ViewInput::cameraChanged, this, [this] {
        for (const auto &connection : qAsConst(m_cameraConnections))
            disconnect(connection);
        // The connections are kept in a list so that a camera that has been replaced no longer
        // causes layouts.
        m_cameraConnections.clear();
        if (Qt3DRender::QCamera *camera = this->camera()) {
            m_cameraConnections.append(connect(camera, &Qt3DRender::QCamera::viewMatrixChanged,
                                               this, &HandleDrag::relayout));
            m_cameraConnections.append(connect(camera,
                                               &Qt3DRender::QCamera::projectionMatrixChanged, this,
                                               &HandleDrag::relayout));
        }
        relayout();
    });
    connect(this, &ViewInput::viewChanged, this, [this] {
        if (QQuickItem *view = this->view()) {
            connect(view, &QQuickItem::widthChanged, this, &HandleDrag::relayout);
            connect(view, &QQuickItem::heightChanged, this, &HandleDrag::relayout);
        }
        relayout();
    });
}

HandleDrag::~HandleDrag() = default;

void HandleDrag::watchScene()
{
    // Drops every connection from the old scene to this object, whichever signal it is for.
    if (m_watchedScene)
        disconnect(m_watchedScene, nullptr, this, nullptr);
    m_watchedScene = scene();
    if (m_watchedScene) {
        connect(m_watchedScene, &PaintEntity::selectionChanged, this, &HandleDrag::relayout);
        connect(m_watchedScene, &PaintEntity::activePaintObjectChanged, this,
                &HandleDrag::relayout);
    }
    relayout();
}

// Follows the number of laid-out handles with a delay, see relayout(). Until it catches up an
// index below count() may lie past the end of the handles, which is why the accessors by index
// check their range and answer with a neutral value.
int HandleDrag::count() const
{
    return m_shownCount;
}

int HandleDrag::revision() const
{
    return m_revision;
}

bool HandleDrag::isDragging() const
{
    return m_dragging;
}

int HandleDrag::hovered() const
{
    // No handle counts as hovered during a drag, though m_hovered may still hold one. The answer
    // therefore changes with m_dragging too, and press() and finish() emit hoveredChanged()
    // themselves.
    return m_dragging ? -1 : m_hovered;
}

QString HandleDrag::toolTip() const
{
    if (m_dragging || m_hovered < 0 || m_hovered >= m_handles.size())
        return QString();
    const Handle &handle = m_handles.at(m_hovered);
    switch (handle.kind) {
    case Handle::Kind::Size:
        return tr("Drag to size (Shift: keep proportions, Alt: no snap)");
    case Handle::Kind::Turn:
        return tr("Drag to turn about %1 in 15° steps (Alt: free)").arg(axisName(handle.axis));
    case Handle::Kind::Lift:
        return tr("Drag to raise or lower (Alt: no snap)");
    }
    return QString();
}

QString HandleDrag::readout() const
{
    return m_readout;
}

QPointF HandleDrag::pointer() const
{
    return m_pointer;
}

int HandleDrag::kindAt(int index) const
{
    return index >= 0 && index < m_handles.size() ? int(m_handles.at(index).kind) : -1;
}

int HandleDrag::axisAt(int index) const
{
    return index >= 0 && index < m_handles.size() ? m_handles.at(index).axis : -1;
}

QVector3D HandleDrag::pointAt(int index) const
{
    return index >= 0 && index < m_handles.size() ? m_handles.at(index).point : QVector3D();
}

float HandleDrag::scaleAt(int index) const
{
    return index >= 0 && index < m_handles.size() ? m_handles.at(index).scale : 0.f;
}

QQuaternion HandleDrag::turnOfMeshAt(int index) const
{
    if (index < 0 || index >= m_handles.size() || !camera())
        return QQuaternion();
    const Handle &handle = m_handles.at(index);
    // A quarter turn about X takes the mesh's own Y axis to Z, the axis a lift moves along.
    if (handle.kind == Handle::Kind::Lift)
        return QQuaternion::fromAxisAndAngle(1, 0, 0, 90);
    // A size handle's mesh stays unturned. A turn handle's depends on where the camera is, so it
    // is out of date as soon as the camera moves.
    if (handle.kind != Handle::Kind::Turn)
        return QQuaternion();
    // The torus mesh's ring lies across its own Z.
    return QQuaternion::rotationTo(QVector3D(0, 0, 1), camera()->position() - handle.point);
}

QVector<Handle> HandleDrag::handles() const
{
    return m_handles;
}

// Null means no handles: relayout() then lays out none and press() starts no drag.
PaintObject *HandleDrag::target() const
{
    // With several selected there is no one box to size or turn: the handles are for one
    // object, or one group.
    const PaintEntity *scene = this->scene();
    if (!isEnabled() || !scene || scene->selectionCount() != 1)
        return nullptr;
    return scene->activePaintObject();
}

void HandleDrag::follow(PaintObject *object)
{
    // relayout() calls this each time, so an object already followed must return here, or its
    // connections would be remade at each layout.
    if (object == m_followed)
        return;
    for (const auto &connection : qAsConst(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();
    m_followed = object;
    if (!object)
        return;
    m_followConnections.append(
            connect(object, &PaintObject::shapeChanged, this, &HandleDrag::relayout));
    // A drag changes this transform itself, so layouts also run in the middle of a drag.
    if (Qt3DCore::QTransform *transform = object->transform()) {
        m_followConnections.append(connect(transform, &Qt3DCore::QTransform::matrixChanged, this,
                                           &HandleDrag::relayout));
    }
}

HandleGeometry::Camera HandleDrag::currentCamera() const
{
    HandleGeometry::Camera camera;
    if (Qt3DRender::QCamera *lens = this->camera()) {
        // The view matrix acts on a point first and the projection second, hence this order of the
        // product.
        camera.viewProjection = lens->projectionMatrix() * lens->viewMatrix();
        camera.eye = lens->position();
    }
    if (QQuickItem *view = this->view())
        camera.viewSize = view->size();
    return camera;
}

void HandleDrag::relayout()
{
    // Followed even when null, which drops the connections to the object that had the handles
    // before.
    PaintObject *object = target();
    follow(object);
    QVector<Handle> handles;
    if (object && camera() && view() && !view()->size().isEmpty())
        handles =
                HandleGeometry::layout(ObjectBounds::of(*object), object->type(), currentCamera());
    // Compared before m_handles is replaced. With another count the hovered index may name another
    // handle or none, so the hover is cleared.
    const bool newCount = handles.size() != m_handles.size();
    m_handles = handles;
    ++m_revision;
    if (newCount && m_hovered >= 0)
        setHovered(-1);
    // The new count is announced from the event loop, and only if it still differs by then. If 6
    // handles go to 0 and back to 6 in one go, two calls are queued, and both find 6 shown and 6
    // laid out and emit nothing. handlesChanged() below is not delayed.
    if (newCount) {
        QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_shownCount == m_handles.size())
                        return;
                    m_shownCount = m_handles.size();
                    emit countChanged();
                },
                Qt::QueuedConnection);
    }
    emit handlesChanged();
}

// Returns true only for events that start a drag or belong to one; hovering returns false.
bool HandleDrag::viewEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (m_dragging) {
            // A second button joining the drag: the object goes back.
            cancel();
            return true;
        }
        // The left button must be the only one down: pressing it while another is held starts no
        // drag.
        return mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton
                && press(viewPoint(mouse));
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        const QPointF at = viewPoint(mouse);
        if (m_dragging) {
            drag(at, mouse->modifiers());
            return true;
        }
        // A move with a button down that is no handle drag leaves the hover as it was.
        if (mouse->buttons() == Qt::NoButton) {
            setHovered(HandleGeometry::hitAt(m_handles, at, currentCamera()));
            if (m_hovered >= 0) {
                m_pointer = at;
                emit pointerMoved();
            }
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The release of whichever button ends the drag. After a cancel m_dragging is already
        // false, so the releases that follow are not taken.
        if (m_dragging) {
            finish();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (m_dragging && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        return false;
    // Only the hover is cleared here: a drag goes on when the pointer leaves or the focus is lost.
    case QEvent::FocusOut:
    case QEvent::Leave:
        setHovered(-1);
        return false;
    default:
        return false;
    }
}

bool HandleDrag::press(const QPointF &at)
{
    PaintObject *object = target();
    // The point may lie outside the view, so it is tested against the view's rectangle before the
    // handles are.
    if (!object || !history() || !view() || !QRectF(QPointF(), view()->size()).contains(at)
        || popupOpen(view()))
        return false;
    const HandleGeometry::Camera camera = currentCamera();
    const int index = HandleGeometry::hitAt(m_handles, at, camera);
    if (index < 0)
        return false;
    // A copy, not an index: layouts during the drag replace m_handles, while the drag must keep
    // measuring from the handle as it was pressed.
    m_handle = m_handles.at(index);
    m_object = object;
    // A pulse that still plays would drive the scale that a size drag shows its size by.
    object->stopAnimations();
    // Captured only once the animations are stopped. All steps, and the way back in cancel(),
    // start from this state and this box.
    m_start = ObjectState::capture(*object);
    m_startBox = ObjectBounds::of(*object);
    m_pressRay = rayAt(at);
    m_pressPixel = at;
    m_pointer = at;
    m_readout.clear();
    // The burst is ended here and again in finish(), so that the drag's edits stand apart from
    // those before and after it.
    history()->endBurst();
    history()->setGestureHeld(true);
    m_dragging = true;
    // Emits only if the index changes, but hovered() has just become -1 through m_dragging, so
    // hoveredChanged() is emitted below in any case.
    setHovered(index);
    emit draggingChanged();
    emit hoveredChanged();
    return true;
}

void HandleDrag::drag(const QPointF &at, Qt::KeyboardModifiers modifiers)
{
    PaintObject *object = m_object;
    // The object may be deleted or taken out of the scene while it is dragged. cancel() copes with
    // a null object and still releases the history.
    if (!object || !history() || !scene() || !scene()->paintObjects().contains(object)) {
        cancel();
        return;
    }
    m_pointer = at;
    emit pointerMoved();
    applyDrag(object, at, modifiers);
    emit dragged();
}

void HandleDrag::applyDrag(PaintObject *object, const QPointF &at, Qt::KeyboardModifiers modifiers)
{
    // A step of 0 stands for no snapping.
    const bool snap = !(modifiers & Qt::AltModifier);
    const double step = snap ? snapStep() : 0;
    const Ray ray = rayAt(at);
    // Local copies, so that the lambda below holds the values themselves instead of reading the
    // members through this.
    const ObjectState start = m_start;
    const AxisBox startBox = m_startBox;
    switch (m_handle.kind) {
    case Handle::Kind::Size: {
        const QVector3D size =
                HandleGeometry::draggedSize(startBox.size(), m_handle.side, m_handle.point,
                                            m_pressRay, ray, step, modifiers & Qt::ShiftModifier);
        // previewSize() changes nothing when it returns false, so reshape() then starts from an
        // untouched object.
        if (!previewSize(object, size))
            reshape(object, size);
        // Measured on the object after the change, so the readout tells the size it really has,
        // not the one asked for.
        const QVector3D shown = ObjectBounds::of(*object).size() * float(Units::mmPerUnit);
        m_readout = tr("%1 × %2 × %3 mm").arg(mm(shown.x()), mm(shown.y()), mm(shown.z()));
        break;
    }
    case Handle::Kind::Turn: {
        const double turned =
                HandleGeometry::turnAngle(m_handle.axis, startBox.centre(), m_pressRay, ray,
                                          currentCamera(), m_pressPixel, at, m_handle.point);
        const double angle = snap ? Snapping::snapped(turned, Snapping::turnStep) : turned;
        QVector3D turn;
        turn[m_handle.axis] = float(angle);
        // The start state is put back before the whole angle is applied: a drag that passes 30°
        // and reaches 45° ends at 45°, not 75°. If the turn carries the box's centre from (5, 0,
        // 0) to (0, 5, 0), the position is then shifted by (5, -5, 0).
        history()->editByHandle(SceneHistory::HandleEdit::Turn, [=] {
            start.applyTo(*object);
            object->rotate(turn);
            // About the middle of its box, wherever its own origin is.
            object->move(object->position() + startBox.centre()
                         - ObjectBounds::of(*object).centre());
        });
        m_readout = tr("%1°").arg(mm(angle));
        break;
    }
    case Handle::Kind::Lift: {
        float height = HandleGeometry::liftHeight(m_handle.point, m_pressRay, ray, step);
        // The height is an offset from the start state, not from the last step, so cancel() goes
        // back with a zero offset.
        history()->moveWhole(object, start, QVector3D(0, 0, height));
        m_readout = tr("Z %1 mm").arg(mm(Placement::shownPosition(ObjectBounds::of(*object)).z()));
        break;
    }
    }
}

bool HandleDrag::previewSize(PaintObject *object, const QVector3D &size)
{
    Qt3DCore::QTransform *t = object->transform();
    const QQuaternion rotation = t ? t->rotation() : QQuaternion();
    // A preview leaves the parameters alone, so they still match the box of the press at the next
    // step.
    const QVector<qreal> values = HandleGeometry::reshaped(object->type(), object->parameters(),
                                                           rotation, m_startBox.size(), size);
    QVector3D scale;
    if (!t || !HandleGeometry::scaleOfReshape(object->type(), object->parameters(), values, &scale))
        return false;
    // The meshes of these kinds are centred on their origin: scaled about it, the box keeps its
    // middle, and the move below puts the opposite side back.
    t->setTranslation(m_start.translation);
    // Multiplied axis by axis: a start scale of 2, mirrored by -1 and stretched by 1.5, gives -3.
    t->setScale3D(m_start.scale * m_start.mirror * scale);
    const AxisBox box = ObjectBounds::of(*object);
    // With a box from 0 to 10 along X, pulled by its upper side to 14, the scaled box runs from -2
    // to 12 about its middle at 5. The centre wanted is 7, so the object moves by 2 and the box
    // runs from 0 to 14.
    const QVector3D centre = HandleGeometry::reshapedCentre(m_startBox, m_handle.side, box.size());
    t->setTranslation(m_start.translation + centre - box.centre());
    // Tells finish() and cancel() that only the transform has changed so far; the size kept here
    // is what finish() hands to reshape().
    m_previewing = true;
    m_previewedSize = size;
    return true;
}

void HandleDrag::reshape(PaintObject *object, const QVector3D &size)
{
    const ObjectState start = m_start;
    const AxisBox startBox = m_startBox;
    const QVector3D side = m_handle.side;
    history()->editByHandle(SceneHistory::HandleEdit::Reshape, [=] {
        start.applyTo(*object);
        // Read after the start state is applied, so it is the rotation of the press.
        const QQuaternion rotation =
                object->transform() ? object->transform()->rotation() : QQuaternion();
        object->update(HandleGeometry::reshaped(object->type(), object->parameters(), rotation,
                                                startBox.size(), size));
        // Measured after the update instead of taken from the size asked for, so the opposite side
        // stays in place even if the shape came out at another size.
        const AxisBox box = ObjectBounds::of(*object);
        const QVector3D centre = HandleGeometry::reshapedCentre(startBox, side, box.size());
        object->move(object->position() + centre - box.centre());
    });
}

void HandleDrag::endPreview()
{
    if (!m_previewing)
        return;
    m_previewing = false;
    // The object may be gone by now, and then there is nothing to put back. The preview touches
    // only scale and translation, so only these are restored.
    if (Qt3DCore::QTransform *t = m_object ? m_object->transform() : nullptr) {
        t->setScale3D(m_start.scale * m_start.mirror);
        t->setTranslation(m_start.translation);
    }
}

void HandleDrag::finish()
{
    if (!m_dragging)
        return;
    // Skipped after a cancel, which has ended the preview already, and when the object or the
    // history is gone.
    if (m_previewing && m_object && history()) {
        // The one step of the drag: the transform goes back and the shape values change.
        endPreview();
        reshape(m_object, m_previewedSize);
    }
    m_previewing = false;
    if (SceneHistory *history = this->history()) {
        // The hold is released only after the reshape above, so that this edit still falls within
        // the gesture.
        history->setGestureHeld(false);
        history->endBurst();
    }
    // Cleared before the signals, so that their receivers see the drag as over and the hover as
    // back.
    m_dragging = false;
    m_object = nullptr;
    m_readout.clear();
    emit draggingChanged();
    emit hoveredChanged();
    relayout();
}

void HandleDrag::cancel()
{
    if (m_dragging && m_previewing) {
        // Nothing reached the history: the transform alone goes back.
        endPreview();
    } else if (m_dragging && m_object && history()) {
        // The steps so far went through the history, so the way back does too, by the same kind of
        // edit as the drag made.
        const ObjectState start = m_start;
        PaintObject *object = m_object;
        if (m_handle.kind == Handle::Kind::Lift)
            history()->moveWhole(object, start, QVector3D());
        else
            history()->editByHandle(m_handle.kind == Handle::Kind::Size
                                            ? SceneHistory::HandleEdit::Reshape
                                            : SceneHistory::HandleEdit::Turn,
                                    [=] { start.applyTo(*object); });
    }
    // Clears up as after a release. With no drag running both branches above are skipped and this
    // returns at once.
    finish();
}

void HandleDrag::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    emit hoveredChanged();
}
