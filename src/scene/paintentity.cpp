#include "scene/paintentity.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaObject>

#include "document/objectstate.h"
#include "geometry/objectbounds.h"
#include "geometry/units.h"
#include "scene/freedheap.h"

#include "paintobjects/curve.h"
#include "paintobjects/group.h"
#include "paintobjects/paintobjectfactory.h"
#include "paintobjects/stagingroot.h"

namespace {

PaintObject::Type paintedType(PaintEntity::ToolType tool)
{
    switch (tool) {
    case PaintEntity::ToolType::Cuboid:
        return PaintObject::Type::Cuboid;
    case PaintEntity::ToolType::Sphere:
        return PaintObject::Type::Sphere;
    case PaintEntity::ToolType::Cone:
        return PaintObject::Type::Cone;
    case PaintEntity::ToolType::Cylinder:
        return PaintObject::Type::Cylinder;
    case PaintEntity::ToolType::Torus:
        return PaintObject::Type::Torus;
    case PaintEntity::ToolType::ExtrudedText:
        return PaintObject::Type::ExtrudedText;
    case PaintEntity::ToolType::Curve:
        return PaintObject::Type::Curve;
    case PaintEntity::ToolType::Select:
    case PaintEntity::ToolType::Delete:
        break;
    }
    return PaintObject::Type::None;
}

bool picksObjects(PaintEntity::ToolType tool)
{
    return uint(tool) <= uint(PaintEntity::ToolType::Delete);
}

// A drag that ends nearer to its press than this has not sized the object: the jitter of a
// click, or a drag back to where it began. It is the smallest size the shape sliders offer.
constexpr float smallestPaintedSize = 0.1f;

bool sizesObject(const QVector3D &press, const QVector3D &move)
{
    return std::hypot(move.x() - press.x(), move.y() - press.y()) >= smallestPaintedSize;
}

// Qt 3D drops a removed node's backend copy in the next frame and its GL resources in the frame
// after; a second covers that with room on a slow machine, and a burst of removals (a scene
// cleared, an undo of many paints) gives its heap back once, after the last of them.
constexpr int freedHeapReturnDelayMs = 1000;
// Removed objects are destroyed a slice of time a turn of the event loop, with a frame of the
// window between slices. Qt 3D records each destroyed node by looking through every node change
// since its last frame, so thousands of objects destroyed in one turn would take seconds, and
// the window would not answer meanwhile. A frame of a big scene costs much more than the
// shortest slice, though (a second for 10 000 objects on a software renderer), and the frames
// would make up nearly all of the time: a slice lasts as long as the turn before it took besides
// the slice, within these bounds, so that destroying takes half of the time whatever the scene.
constexpr int releaseBudgetMs = 20;
constexpr int longestReleaseBudgetMs = 200;
constexpr int releasePauseMs = 30;

} // namespace

PaintEntity::PaintEntity(Qt3DCore::QNode *parent)
    : Qt3DCore::QEntity(parent)
    , m_stagingRoot(std::make_unique<StagingRoot>(this))
{
    m_freedHeapReturn.setSingleShot(true);
    m_freedHeapReturn.setInterval(freedHeapReturnDelayMs);
    connect(&m_freedHeapReturn, &QTimer::timeout, this, &returnFreedHeapToSystem);
}

// Members go before the QNode children: each object deletes its entity while it still exists.
PaintEntity::~PaintEntity() = default;

PaintEntity::ToolType PaintEntity::activeTool() const
{
    return m_activeTool;
}

void PaintEntity::setActiveTool(ToolType tool)
{
    m_activeTool = tool;
    const bool picking = picksObjects(tool);
    for (const auto &object : qAsConst(m_objects))
        object->setPickingEnabled(picking);
}

PaintObject *PaintEntity::activePaintObject() const
{
    return m_activePaintObject;
}

QString PaintEntity::activeColor() const
{
    return m_activeColor;
}

QVector<PaintObject *> PaintEntity::paintObjects() const
{
    QVector<PaintObject *> objects;
    objects.reserve(m_objects.size());
    for (const auto &object : m_objects)
        objects.append(object.data());
    return objects;
}

void PaintEntity::onBasePlaneMousePressed(const QVector3D &coordinate)
{
    auto object = createPaintObject(paintedType(m_activeTool), coordinate);
    if (!object)
        return;
    object->setColor(m_activeColor);
    adopt(m_objects.size(), object);
    m_paintedObject = object.data();
    m_paintStart = coordinate;
    m_paintSized = false;
    standOnPressedFace(object.data());
}

void PaintEntity::standOnPressedFace(PaintObject *object) const
{
    // A new object stands on what it was painted on: its lowest point on the plate's top, or on
    // the face of the object under the press.
    const float ground = std::max(m_paintStart.z(), Units::plateTop);
    if (auto *curve = qobject_cast<Curve *>(object)) {
        // Drawn flat: its tube lies on the face, every point at the tube's radius above it,
        // however high its last drag step put the points.
        QVector<QVector3D> points = curve->controlPoints();
        for (QVector3D &point : points)
            point.setZ(ground + Curve::tubeRadius);
        if (points != curve->controlPoints())
            curve->setControlPoints(points, curve->selectedControlPoint());
        return;
    }
    const AxisBox bounds = ObjectBounds::of(*object);
    const float lift = ground - bounds.min.z();
    if (!bounds.empty && lift != 0.0f)
        object->move(object->position() + QVector3D(0, 0, lift));
}

void PaintEntity::finishPaint()
{
    PaintObject *object = std::exchange(m_paintedObject, nullptr);
    if (!object)
        return;
    // A zero-size object could be neither seen nor picked, yet would be saved and exported.
    if (!m_paintSized && !object->placeAtDefaultSize()) {
        removePaintObjectAt(int(object->id()));
        return;
    }
    standOnPressedFace(object);
    emit paintFinished(object);
}

void PaintEntity::cancelPaint()
{
    PaintObject *object = std::exchange(m_paintedObject, nullptr);
    if (object)
        removePaintObjectAt(int(object->id()));
}

void PaintEntity::onBasePlaneMouseMoved(const QVector3D &coordinate)
{
    if (m_objects.isEmpty())
        return;
    PaintObject *object = m_objects.last().data();
    object->extendTo(coordinate);
    if (object == m_paintedObject) {
        m_paintSized = sizesObject(m_paintStart, coordinate);
        standOnPressedFace(object);
    }
}

void PaintEntity::setActiveColor(const QString &color)
{
    m_activeColor = color;
    if (m_activeTool != ToolType::Select)
        return;
    for (PaintObject *object : qAsConst(m_selection))
        object->setColor(m_activeColor);
}

void PaintEntity::setActivePaintObject(PaintObject *object)
{
    // Only an object of this scene's list can be selected.
    if (object && !belongsHere(object))
        return;
    if (object == m_activePaintObject && m_selection.size() == (object ? 1 : 0))
        return;
    announceSelection(object ? QVector<PaintObject *> { object } : QVector<PaintObject *>());
}

void PaintEntity::selectPaintObjectAt(int index, int modifiers)
{
    if (index < 0 || index >= m_objects.size())
        return;
    PaintObject *object = m_objects.at(index).data();
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        toggleSelected(object);
        if (isSelected(object))
            object->animatePicked();
        return;
    }
    object->animatePicked();
    // A click on the active object announces it again: a curve's click may have chosen another
    // of its control points.
    announceSelection({ object }, true);
}

QVector<PaintObject *> PaintEntity::selectedPaintObjects() const
{
    return m_selection;
}

int PaintEntity::selectionCount() const
{
    return m_selection.size();
}

bool PaintEntity::isGroupSelected() const
{
    for (const PaintObject *object : m_selection) {
        if (object->type() == PaintObject::Type::Group)
            return true;
    }
    return false;
}

int PaintEntity::objectCount() const
{
    return m_objects.size();
}

bool PaintEntity::isSelected(PaintObject *object) const
{
    return object && m_selection.contains(object);
}

void PaintEntity::setSelection(const QVector<PaintObject *> &objects)
{
    QVector<PaintObject *> selection;
    selection.reserve(objects.size());
    for (PaintObject *object : objects) {
        if (belongsHere(object) && !selection.contains(object))
            selection.append(object);
    }
    announceSelection(selection);
}

void PaintEntity::selectIndices(const QVector<int> &indices)
{
    QVector<PaintObject *> selection;
    selection.reserve(indices.size());
    for (int index : indices) {
        if (index >= 0 && index < m_objects.size())
            selection.append(m_objects.at(index).data());
    }
    setSelection(selection);
}

QVector<int> PaintEntity::selectedIndices() const
{
    QVector<int> indices;
    indices.reserve(m_selection.size());
    for (const PaintObject *object : m_selection) {
        if (!object->owner())
            indices.append(int(object->id()));
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

void PaintEntity::toggleSelected(PaintObject *object)
{
    if (!belongsHere(object))
        return;
    // A selection holds objects of the list or members of groups, not both: the edits of
    // whole objects (group, duplicate, delete) and those of members differ.
    const bool member = object->owner() != nullptr;
    if (!m_selection.isEmpty() && (m_selection.first()->owner() != nullptr) != member) {
        announceSelection({ object });
        return;
    }
    QVector<PaintObject *> selection = m_selection;
    if (!selection.removeOne(object))
        selection.append(object);
    announceSelection(selection);
}

void PaintEntity::selectAll()
{
    announceSelection(paintObjects());
}

void PaintEntity::clearSelection()
{
    announceSelection({});
}

bool PaintEntity::belongsHere(const PaintObject *object) const
{
    if (!object)
        return false;
    while (object->owner())
        object = object->owner();
    return m_objects.value(int(object->id())).data() == object;
}

bool PaintEntity::selectionHoldsMembers() const
{
    return std::any_of(m_selection.cbegin(), m_selection.cend(),
                       [](const PaintObject *object) { return object->owner() != nullptr; });
}

void PaintEntity::dropGoneFromSelection()
{
    QVector<PaintObject *> selection;
    selection.reserve(m_selection.size());
    for (PaintObject *object : qAsConst(m_selection)) {
        if (belongsHere(object))
            selection.append(object);
    }
    if (selection.size() != m_selection.size())
        announceSelection(selection);
}

void PaintEntity::deletePaintObjectAt(int index)
{
    if (index < 0 || index >= m_objects.size())
        return;
    PaintObject *object = m_objects.at(index).data();
    if (!object->isBeingDeleted())
        emit deletionStarted(object);
    object->animateDeletion();
}

void PaintEntity::deleteActivePaintObject()
{
    if (m_activePaintObject && !m_activePaintObject->owner())
        deletePaintObjectAt(int(m_activePaintObject->id()));
}

void PaintEntity::nudgeActivePaintObject(const QVector3D &step)
{
    for (PaintObject *object : qAsConst(m_selection))
        object->move(object->position() + step);
}

void PaintEntity::announceSelection(const QVector<PaintObject *> &selection, bool again)
{
    PaintObject *active = selection.isEmpty() ? nullptr : selection.last();
    const bool activeChanged = again || active != m_activePaintObject;
    const bool listChanged = selection != m_selection;
    m_selection = selection;
    m_activePaintObject = active;
    // Between beginChanges() and endChanges() the selection is told once, at the end.
    if (m_changesDepth > 0) {
        m_activeAnnouncedAgain = m_activeAnnouncedAgain || again;
        return;
    }
    if (activeChanged)
        emit activePaintObjectChanged();
    if (activeChanged || listChanged)
        emit selectionChanged();
}

PaintObject *PaintEntity::insertPaintObject(int index, const ObjectState &state)
{
    auto object = createPaintObject(state.type, QVector3D());
    if (!object)
        return nullptr;
    state.applyTo(*object);
    index = qBound(0, index, int(m_objects.size()));
    adopt(index, object);
    return object.data();
}

void PaintEntity::removePaintObjectAt(int index)
{
    if (index < 0 || index >= m_objects.size())
        return;
    takeOut(index);
    announceListChange();
}

void PaintEntity::clear()
{
    if (m_objects.isEmpty())
        return;
    announceSelection({});
    while (!m_objects.isEmpty())
        takeOut(m_objects.size() - 1);
    announceListChange();
}

void PaintEntity::beginChanges()
{
    if (m_changesDepth++ == 0) {
        m_activeBeforeChanges = m_activePaintObject;
        m_selectionBeforeChanges = m_selection;
        m_activeAnnouncedAgain = false;
    }
}

void PaintEntity::endChanges()
{
    if (m_changesDepth == 0 || --m_changesDepth > 0)
        return;
    if (m_listChangePending) {
        m_listChangePending = false;
        emit paintObjectsChanged();
    }
    const bool activeChanged =
            m_activeAnnouncedAgain || m_activePaintObject != m_activeBeforeChanges;
    m_activeBeforeChanges = nullptr;
    if (activeChanged)
        emit activePaintObjectChanged();
    if (activeChanged || m_selection != m_selectionBeforeChanges)
        emit selectionChanged();
    m_selectionBeforeChanges.clear();
}

void PaintEntity::announceListChange()
{
    if (m_changesDepth > 0) {
        m_listChangePending = true;
        return;
    }
    emit paintObjectsChanged();
}

void PaintEntity::finishDeletions()
{
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects.at(i)->isBeingDeleted())
            removePaintObjectAt(i);
    }
}

void PaintEntity::reannounceSelection()
{
    emit activePaintObjectChanged();
}

void PaintEntity::adopt(int index, const QSharedPointer<PaintObject> &object)
{
    m_objects.insert(index, object);
    renumberFrom(index);
    object->setPickingEnabled(picksObjects(m_activeTool));
    connect(object.data(), &PaintObject::picked, this, &PaintEntity::paintObjectPicked);
    connect(object.data(), &PaintObject::readyForDeletion, this, &PaintEntity::removePaintObject);
    connect(object.data(), &PaintObject::strayPressed, this, &PaintEntity::strayPress);
    // Members made anew leave the selection, and the object list shows the new ones.
    connect(object.data(), &PaintObject::membersChanged, this, [this] {
        dropGoneFromSelection();
        announceListChange();
    });
    announceListChange();
}

// Out of the list at once; destroyed only when the event loop comes back, because this may run
// inside the object's own animation notification.
void PaintEntity::takeOut(int index)
{
    release(takeLive(index));
}

QSharedPointer<PaintObject> PaintEntity::takeLive(int index)
{
    // The selection lets go of the object and its members while it is still in the list.
    PaintObject *leaving = m_objects.at(index).data();
    QVector<PaintObject *> selection = m_selection;
    selection.erase(
            std::remove_if(selection.begin(), selection.end(),
                           [leaving](PaintObject *object) { return object->root() == leaving; }),
            selection.end());
    if (selection.size() != m_selection.size())
        announceSelection(selection);
    QSharedPointer<PaintObject> object = m_objects.takeAt(index);
    if (m_paintedObject == object.data())
        m_paintedObject = nullptr;
    object->disconnect(this);
    object->setPickingEnabled(false);
    object->stopAnimations();
    renumberFrom(index);
    return object;
}

void PaintEntity::release(const QSharedPointer<PaintObject> &object)
{
    object->setPickingEnabled(false);
    object->stopAnimations();
    // It may wait a while for its turn to be destroyed.
    object->setShown(false);
    if (m_removedObjects.isEmpty())
        QMetaObject::invokeMethod(this, &PaintEntity::releaseRemovedObjects, Qt::QueuedConnection);
    m_removedObjects.append(object);
}

Group *PaintEntity::groupObjectsAt(const QVector<int> &indices)
{
    if (indices.isEmpty() || indices.first() < 0 || indices.last() >= m_objects.size())
        return nullptr;
    beginChanges();
    QVector<QSharedPointer<PaintObject>> objects(indices.size());
    for (int i = indices.size() - 1; i >= 0; --i)
        objects[i] = takeLive(indices.at(i));
    const QSharedPointer<PaintObject> group = createPaintObject(PaintObject::Type::Group, {});
    auto *made = static_cast<Group *>(group.data());
    made->adoptLive(objects);
    adopt(indices.first(), group);
    setSelection({ made });
    endChanges();
    return made;
}

QVector<PaintObject *> PaintEntity::ungroupObjectAt(int index, const QVector<int> &places)
{
    auto *group = qobject_cast<Group *>(m_objects.value(index).data());
    if (!group || group->members().size() != places.size())
        return {};
    // A group that was moved, turned or mirrored hands its frame on to each member.
    const ObjectState groupState = ObjectState::capture(*group);
    ObjectState rest;
    rest.type = groupState.type;
    rest.members = groupState.members;
    rest.hole = groupState.hole;
    const bool atRest = groupState == rest;
    beginChanges();
    const QVector<QSharedPointer<PaintObject>> members = group->releaseMembers(this);
    takeOut(index);
    QVector<PaintObject *> given;
    for (int i = 0; i < members.size(); ++i) {
        adopt(qBound(0, places.at(i), int(m_objects.size())), members.at(i));
        if (!atRest)
            groupState.members.at(i).placedIn(groupState).applyTo(*members.at(i));
        given.append(members.at(i).data());
    }
    setSelection(given);
    endChanges();
    return given;
}

PaintObject *PaintEntity::stagePaintObject(const ObjectState &state)
{
    auto object = PaintObjectFactory::create(state.type, m_stagingRoot.get(), uint(m_staged.size()),
                                             QVector3D());
    if (!object)
        return nullptr;
    state.applyTo(*object);
    m_staged.append(object);
    return object.data();
}

int PaintEntity::stagedCount() const
{
    return m_staged.size();
}

bool PaintEntity::bringNextStagedIn()
{
    if (m_stagedInScene == m_staged.size())
        return false;
    PaintObject *object = m_staged.at(m_stagedInScene++).data();
    // Qt 3D makes the object's nodes in its next frame, hidden from the start.
    object->setShown(false);
    object->setParentNode(this);
    return true;
}

int PaintEntity::stagedInSceneCount() const
{
    return m_stagedInScene;
}

void PaintEntity::commitStaged()
{
    beginChanges();
    clear();
    const QVector<QSharedPointer<PaintObject>> staged = std::exchange(m_staged, {});
    const int inScene = std::exchange(m_stagedInScene, 0);
    m_objects.reserve(staged.size());
    for (int i = 0; i < staged.size(); ++i) {
        const QSharedPointer<PaintObject> &object = staged.at(i);
        if (i < inScene)
            object->setShown(true);
        else
            object->setParentNode(this);
        adopt(m_objects.size(), object);
    }
    endChanges();
}

void PaintEntity::discardStaged()
{
    // Those still outside the scene come last, and go first: they cost Qt 3D nothing.
    for (const auto &object : qAsConst(m_staged))
        release(object);
    m_staged.clear();
    m_stagedInScene = 0;
}

void PaintEntity::renumberFrom(int index)
{
    for (int i = index; i < m_objects.size(); ++i)
        m_objects[i]->setId(i);
}

void PaintEntity::ignoreClickOn(PaintObject *object)
{
    m_clickToIgnore = object;
}

void PaintEntity::paintObjectPicked(uint pickedId, int modifiers)
{
    if (pickedId >= uint(m_objects.size()))
        return;
    const bool ignored = m_clickToIgnore && m_clickToIgnore == m_objects.at(int(pickedId)).data();
    m_clickToIgnore = nullptr;
    if (ignored)
        return;
    switch (m_activeTool) {
    case ToolType::Select:
        selectPaintObjectAt(int(pickedId), modifiers);
        break;
    case ToolType::Delete:
        deletePaintObjectAt(int(pickedId));
        break;
    default:
        break;
    }
}

void PaintEntity::removePaintObject(uint objectId)
{
    removePaintObjectAt(int(objectId));
}

QSharedPointer<PaintObject> PaintEntity::createPaintObject(PaintObject::Type type,
                                                           const QVector3D &coordinate) const
{
    return PaintObjectFactory::create(type, const_cast<PaintEntity *>(this), uint(m_objects.size()),
                                      coordinate);
}

void PaintEntity::releaseRemovedObjects()
{
    QElapsedTimer clock;
    clock.start();
    // The first slice after a pause for nothing has no turn before it to go by.
    const qint64 budget = m_releaseTurn.isValid()
            ? qBound(qint64(releaseBudgetMs), m_releaseTurn.elapsed(),
                     qint64(longestReleaseBudgetMs))
            : releaseBudgetMs;
    bool qt3dHadAny = false;
    while (!m_removedObjects.isEmpty() && clock.elapsed() < budget) {
        qt3dHadAny = qt3dHadAny || !isStaged(*m_removedObjects.constLast());
        m_removedObjects.removeLast();
    }
    if (m_removedObjects.isEmpty()) {
        m_releaseTurn.invalidate();
        m_freedHeapReturn.start();
    } else if (qt3dHadAny) {
        // The rest after the window's next frame, in which Qt 3D takes in what went.
        m_releaseTurn.start();
        QTimer::singleShot(releasePauseMs, this, &PaintEntity::releaseRemovedObjects);
    } else {
        // Objects Qt 3D never knew leave it nothing to take in: the next turn goes on.
        m_releaseTurn.invalidate();
        QTimer::singleShot(0, this, &PaintEntity::releaseRemovedObjects);
    }
}

bool PaintEntity::isStaged(const PaintObject &object) const
{
    return object.parentNode() == m_stagingRoot.get();
}

int PaintEntity::heldObjectCount() const
{
    return m_objects.size() + m_staged.size() + m_removedObjects.size();
}
