/*
 * Records edits of a scene as steps on one undo stack and plays them back. Edits of one object go
 * through recordEdit() and edits of the selection through recordSelectionEdit(): both capture the
 * states, run the edit on the live objects, capture again and push a command if something changed.
 * Inserting objects or deleting several goes through pushRebuild(), whose command makes the change
 * itself when it is pushed. The burst fields decide whether a step merges into the one before, and
 * m_restoring keeps changes made by undo and redo from being recorded. An object's id serves as
 * its index in the list, so running deletions are finished before indices are taken.
 */
#include "document/scenehistory.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <Qt3DCore/QTransform>

#include "document/arrangement.h"
#include "document/deletecommand.h"
#include "document/edittextcommand.h"
#include "document/groupcommand.h"
#include "document/movecommand.h"
#include "document/movecurvepointcommand.h"
#include "document/objectstate.h"
#include "document/paintcommand.h"
#include "document/holecommand.h"
#include "document/recolourcommand.h"
#include "document/reshapecommand.h"
#include "document/sceneeditcommand.h"
#include "document/scenefile.h"
#include "document/textdepthcommand.h"
#include "document/textfontcommand.h"
#include "document/turncommand.h"
#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "paintobjects/curve.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/group.h"
#include "scene/paintentity.h"
#include "view/sceneunits.h"

namespace {

// The first axis on which two vectors differ, or -1.
// The control of a move of the whole object, in any direction: a drag in the view.
constexpr int wholeMoveControl = 100;

// Compares exactly and stops at the first difference: (1, 2, 3) against (1, 5, 9) gives 1. Equal
// vectors give -1.
int changedAxis(const QVector3D &a, const QVector3D &b)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (a[axis] != b[axis])
            return axis;
    }
    return -1;
}

// Compares in single precision, so a value that merely went through a float and back does not
// count as changed. Values beyond the shorter list are not looked at.
int changedValue(const QVector<qreal> &a, const QVector<qreal> &b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        if (float(a[i]) != float(b[i]))
            return i;
    }
    return -1;
}

// For the helpers outside the class, in the translation context named after the class.
QString tr(const char *text)
{
    return QCoreApplication::translate("SceneHistory", text);
}

// Moves the whole object, a curve with all its control points.
void shiftObject(PaintObject *object, const QVector3D &shift)
{
    if (shift.isNull())
        return;
    if (auto *curve = qobject_cast<Curve *>(object)) {
        QVector<QVector3D> points = curve->controlPoints();
        for (QVector3D &point : points)
            point += shift;
        // The selected control point is handed back unchanged, so shifting a curve does not alter
        // which point is being edited.
        curve->setControlPoints(points, curve->selectedControlPoint());
        return;
    }
    object->move(object->position() + shift);
}

// Puts the whole object `offset` from where `start` had it, a curve with all its control points.
void placeShifted(PaintObject *object, const ObjectState &start, const QVector3D &offset)
{
    if (auto *curve = qobject_cast<Curve *>(object)) {
        // Starts from the points at the start, not from the present ones, so calls during a drag
        // do not add up: offsets of 1 and then 2 leave the curve 2 from its start, not 3.
        QVector<QVector3D> points = start.controlPoints;
        for (QVector3D &point : points)
            point += offset;
        curve->setControlPoints(points, start.selectedControlPoint);
        return;
    }
    // The translation, not move(): a group's position is its members' centre, which its
    // translation need not be, and the object would jump by the difference.
    if (auto *t = object->transform())
        t->setTranslation(start.translation + offset);
}

// A curve has no transform of its own: its control points move.
ObjectState shifted(ObjectState state, const QVector3D &shift)
{
    // Works on its own copy of the state. For a group only its own translation changes; the member
    // states inside are left as they are.
    if (state.type != PaintObject::Type::Curve)
        state.translation += shift;
    for (QVector3D &point : state.controlPoints)
        point += shift;
    return state;
}

// A step in the scene's axes as a step in the frame the object moves in (a member's group's).
QVector3D stepInFrame(const PaintObject *object, const QVector3D &step)
{
    // mapVector() leaves the translation of the frame out, as a step has a direction and a length
    // but no place. In a group scaled by 2, a scene step of 1 becomes 0.5.
    return object->owner() ? object->ownerFrame().inverted().mapVector(step) : step;
}

// Boxes come in the order of the objects, so shift i computed from them belongs to object i.
QVector<Arrangement::Box> boxesOf(const QVector<PaintObject *> &objects)
{
    QVector<Arrangement::Box> boxes;
    boxes.reserve(objects.size());
    for (const PaintObject *object : objects)
        boxes.append(Arrangement::enclosing(object->boundingBox()));
    return boxes;
}

// There is no default case, so a compiler can warn when an alignment is added without a name.
QString alignmentName(SceneHistory::Align alignment)
{
    switch (alignment) {
    case SceneHistory::Align::Left:
        return tr("Align Left");
    case SceneHistory::Align::CentreX:
        return tr("Align Centres on X");
    case SceneHistory::Align::Right:
        return tr("Align Right");
    case SceneHistory::Align::Front:
        return tr("Align Front");
    case SceneHistory::Align::CentreY:
        return tr("Align Centres on Y");
    case SceneHistory::Align::Back:
        return tr("Align Back");
    case SceneHistory::Align::Bottom:
        return tr("Align Bottom");
    case SceneHistory::Align::Middle:
        return tr("Align Middle");
    case SceneHistory::Align::Top:
        return tr("Align Top");
    }
    return QString();
}

} // namespace

SceneHistory::SceneHistory(QObject *parent)
    : QObject(parent)
{
    // The index changes on a push as well as on undo and redo, so one connection covers them all.
    connect(&m_stack, &QUndoStack::indexChanged, this, &SceneHistory::stepsChanged);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &SceneHistory::cleanChanged);
}

SceneHistory::~SceneHistory() = default;

PaintEntity *SceneHistory::scene() const
{
    return m_scene;
}

void SceneHistory::setScene(PaintEntity *scene)
{
    // Setting the same scene again keeps its history.
    if (scene == m_scene)
        return;
    // Drops just the connections made below; others between the two objects stay.
    for (const auto &connection : qAsConst(m_sceneConnections))
        disconnect(connection);
    m_sceneConnections.clear();
    m_scene = scene;
    if (scene) {
        m_sceneConnections = {
            connect(scene, &PaintEntity::paintFinished, this, &SceneHistory::recordPaint),
            connect(scene, &PaintEntity::deletionStarted, this, &SceneHistory::recordDeletion),
            // Choosing another object ends a drag or a typing burst.
            connect(scene, &PaintEntity::activePaintObjectChanged, this, &SceneHistory::endBurst),
            // Steps of a scene that is gone cannot be undone.
            connect(scene, &QObject::destroyed, this, &SceneHistory::clear),
        };
    }
    // The steps hold indices into the old scene's list and mean nothing in another, so they go
    // before anyone hears of the new scene.
    clear();
    emit sceneChanged();
}

// Undo and redo should go through this class and not straight through the stack: restore() is what
// stops the panels' echoes from being recorded as edits.
QUndoStack *SceneHistory::stack()
{
    return &m_stack;
}

bool SceneHistory::canUndo() const
{
    return m_stack.canUndo();
}

bool SceneHistory::canRedo() const
{
    return m_stack.canRedo();
}

QString SceneHistory::undoText() const
{
    return m_stack.undoText();
}

QString SceneHistory::redoText() const
{
    return m_stack.redoText();
}

int SceneHistory::index() const
{
    return m_stack.index();
}

HistoryModel *SceneHistory::steps()
{
    return &m_steps;
}

QStringList SceneHistory::stepNames() const
{
    QStringList names;
    names.reserve(m_stack.count());
    for (int i = 0; i < m_stack.count(); ++i)
        names.append(m_stack.text(i));
    return names;
}

bool SceneHistory::isClean() const
{
    return m_stack.isClean();
}

int SceneHistory::mergeInterval() const
{
    return m_mergeInterval;
}

// In milliseconds, counted from the last edit of a burst; a gap of exactly this length still
// merges.
void SceneHistory::setMergeInterval(int ms)
{
    m_mergeInterval = ms;
}

bool SceneHistory::isGestureHeld() const
{
    return m_gestureHeld;
}

// While a gesture is held, edits merge however long the pauses are, so a slow drag is one step.
// Press and release both end the burst, which keeps a later edit out of the drag's step.
void SceneHistory::setGestureHeld(bool held)
{
    if (held == m_gestureHeld)
        return;
    m_gestureHeld = held;
    // A new press is a new step, even one that follows the last within the merge interval.
    endBurst();
    emit gestureHeldChanged(held);
}

void SceneHistory::undo()
{
    restore([this] { m_stack.undo(); });
}

void SceneHistory::redo()
{
    restore([this] { m_stack.redo(); });
}

// May pass over many steps. They all run inside one restore(), so the selection is announced once,
// at the end.
void SceneHistory::setIndex(int index)
{
    restore([this, index] { m_stack.setIndex(index); });
}

void SceneHistory::clear()
{
    endBurst();
    m_stack.clear();
    // clear() does nothing to an empty stack, not even give back a clean state that
    // forgetCleanState() took away: without it no later edit would ever mark the scene.
    m_stack.setClean();
    // clear() keeps quiet about the index when it was already 0.
    emit stepsChanged();
}

void SceneHistory::setClean()
{
    // Keeps the next edit from being counted as part of the step the clean state now stands on.
    endBurst();
    m_stack.setClean();
}

// After this no index counts as clean, so undoing back does not make the scene clean again;
// setClean() does.
void SceneHistory::forgetCleanState()
{
    m_stack.resetClean();
}

// Resetting the id is enough, since both recorders require it to match; the other burst fields may
// keep old values.
void SceneHistory::endBurst()
{
    m_burstCommandId = -1;
}

// With several objects selected, the value typed on one axis goes to all of them and their other
// axes stay. Otherwise a curve is recorded as a move of its selected control point and anything
// else as a move of the object.
void SceneHistory::moveObject(PaintObject *object, const QVector3D &position)
{
    if (!acceptsEditOf(object))
        return;
    // Taken before the edit, while the old position can still be compared with the new one.
    const int axis = changedAxis(object->position(), position);
    if (m_scene->selectionCount() > 1 && m_scene->isSelected(object)) {
        if (axis < 0)
            return;
        const float value = position[axis];
        recordSelectionEdit(
                selectionStepName(tr("Move")),
                [this, axis, value] {
                    for (PaintObject *selected : selection()) {
                        QVector3D shift;
                        // Each object gets its own distance to the common value: with x at 1 and 4
                        // and a value of 6, the shifts are 5 and 2.
                        shift[axis] = value - selected->position()[axis];
                        shiftObject(selected, shift);
                    }
                },
                true);
        return;
    }
    const auto move = [object, position] { object->move(position); };
    if (auto *curve = qobject_cast<Curve *>(object)) {
        // One number for point and axis, so that moves of another point or along another axis do
        // not merge: point 2 on axis 1 gives 7.
        const int control = curve->selectedControlPoint() * 3 + axis;
        recordEdit<MoveCurvePointCommand>(object, control, move);
    } else {
        recordEdit<MoveCommand>(object, axis, move);
    }
}

void SceneHistory::nudgeObject(PaintObject *object, const QVector3D &step, bool repeated)
{
    if (!acceptsEditOf(object))
        return;
    // A repeat from a held key goes on with the burst, while a fresh press starts a new step.
    if (!repeated)
        endBurst();
    moveObject(object, object->position() + stepInFrame(object, step));
}

void SceneHistory::moveWhole(PaintObject *object, const ObjectState &start, const QVector3D &offset)
{
    if (!acceptsEditOf(object))
        return;
    // The control number is none of the axes 0 to 2, so a drag does not merge with a value typed
    // for one axis. The start state may be captured by reference because recordEdit() runs the
    // edit before it returns.
    recordEdit<MoveCommand>(object, wholeMoveControl,
                            [object, &start, offset] { placeShifted(object, start, offset); });
}

// The states belong to the selected objects by position and are those at the start of the drag;
// the offset counts from there and not from the last call.
void SceneHistory::moveSelectionWhole(const QVector<ObjectState> &starts, const QVector3D &offset)
{
    // A different number of states means the selection is no longer the one the drag began with,
    // and the move is ignored.
    if (!m_scene || m_restoring || selection().size() != starts.size())
        return;
    recordSelectionEdit(
            selectionStepName(tr("Move")),
            [this, &starts, offset] {
                const QVector<PaintObject *> objects = selection();
                for (int i = 0; i < objects.size(); ++i)
                    placeShifted(objects.at(i), starts.at(i), offset);
            },
            true);
}

// The edit may change selected objects only, as their states are what gets captured; a change to
// anything else would have no undo. The verb becomes part of the step's name, so a turn does not
// merge into a reshape.
void SceneHistory::editByHandle(HandleEdit kind, const std::function<void()> &edit)
{
    if (!m_scene || m_restoring)
        return;
    const QString verb = kind == HandleEdit::Reshape ? tr("Reshape")
            : kind == HandleEdit::Turn               ? tr("Turn")
                                                     : tr("Move");
    recordSelectionEdit(selectionStepName(verb), edit, true);
}

void SceneHistory::dropObject(PaintObject *object)
{
    if (!acceptsEditOf(object))
        return;
    // The object itself is left out, or it would come to rest on its own top.
    QVector<AxisBox> others;
    for (PaintObject *other : m_scene->paintObjects()) {
        if (other != object)
            others.append(ObjectBounds::of(*other));
    }
    const AxisBox bounds = ObjectBounds::of(*object);
    // The distance from the present lowest point to the resting height: with the bottom at 5 and a
    // resting height of 2 it is -3, a move down. A positive value lifts the object.
    const float fall = Placement::restingHeight(bounds, others) - bounds.min.z();
    // Ended before and after, so the drop is a step of its own, although it shares its command and
    // control number with a drag.
    endBurst();
    moveWhole(object, ObjectState::capture(*object), QVector3D(0, 0, fall));
    endBurst();
}

void SceneHistory::turnObject(PaintObject *object, const QVector3D &angle)
{
    // acceptsEditOf() has to come first: it also makes sure there is a scene for the calls after
    // it.
    if (acceptsEditOf(object) && m_scene->selectionCount() > 1 && m_scene->isSelected(object)) {
        recordSelectionEdit(
                selectionStepName(tr("Turn")),
                [this, angle] {
                    for (PaintObject *selected : selection())
                        selected->rotate(angle);
                },
                true);
        return;
    }
    // The control is the first axis with an angle other than 0, so turns about different axes
    // become separate steps.
    if (acceptsEditOf(object))
        recordEdit<TurnCommand>(object, changedAxis(QVector3D(), angle),
                                [object, angle] { object->rotate(angle); });
}

void SceneHistory::reshapeObject(PaintObject *object, const QVector<qreal> &parameters)
{
    if (acceptsEditOf(object) && m_scene->selectionCount() > 1 && m_scene->isSelected(object)) {
        // Only the first value that differs is passed on. Going from (2, 3, 4) to (2, 5, 4) puts 5
        // at place 1 of the others and leaves the rest of their values alone.
        const int changed = changedValue(object->parameters(), parameters);
        if (changed < 0)
            return;
        const PaintObject::Type type = object->type();
        const qreal value = parameters.at(changed);
        // The value goes to every selected object of the kind the panel shows.
        recordSelectionEdit(
                selectionStepName(tr("Reshape")),
                [this, type, changed, value] {
                    for (PaintObject *selected : selection()) {
                        QVector<qreal> values = selected->parameters();
                        if (selected->type() == type && changed < values.size()) {
                            values[changed] = value;
                            selected->update(values);
                        }
                    }
                },
                true);
        return;
    }
    // The changed value is looked up while the arguments are built, before the edit runs;
    // afterwards the two lists would show no difference.
    if (acceptsEditOf(object))
        recordEdit<ReshapeCommand>(object, changedValue(object->parameters(), parameters),
                                   [object, parameters] { object->update(parameters); });
}

void SceneHistory::editText(PaintObject *object, const QString &text)
{
    // The cast gives null for a null pointer and for any other kind of object, and then nothing
    // happens.
    auto *textObject = qobject_cast<ExtrudedText *>(object);
    if (textObject && acceptsEditOf(object) && m_scene->selectionCount() > 1
        && m_scene->isSelected(object)) {
        recordSelectionEdit(
                selectionStepName(tr("Edit")),
                [this, text] {
                    for (PaintObject *selected : selection()) {
                        // Selected objects that are not texts are passed over; they come out
                        // unchanged and so are not in the step.
                        if (auto *selectedText = qobject_cast<ExtrudedText *>(selected))
                            selectedText->updateText(text);
                    }
                },
                true);
        return;
    }
    // All typing in one text has the same control, so keystrokes within the merge interval make
    // one step.
    if (textObject && acceptsEditOf(object))
        recordEdit<EditTextCommand>(object, 0,
                                    [textObject, text] { textObject->updateText(text); });
}

// Changes just the given text, even when others are selected. Ending the burst on both sides makes
// each choice of a font its own step.
void SceneHistory::setTextFont(PaintObject *object, const QString &fontName)
{
    auto *textObject = qobject_cast<ExtrudedText *>(object);
    if (!textObject || !acceptsEditOf(object))
        return;
    endBurst();
    recordEdit<TextFontCommand>(object, 0,
                                [textObject, fontName] { textObject->setFontName(fontName); });
    endBurst();
}

void SceneHistory::setTextDepth(PaintObject *object, qreal depth)
{
    auto *textObject = qobject_cast<ExtrudedText *>(object);
    if (!textObject || !acceptsEditOf(object))
        return;
    // As with the font, two depths set in quick succession stay two steps.
    endBurst();
    recordEdit<TextDepthCommand>(object, 0, [textObject, depth] { textObject->setDepth(depth); });
    endBurst();
}

void SceneHistory::setActiveColor(const QString &color)
{
    if (!m_scene || m_restoring)
        return;
    // Comes before the active object is asked for, so that an object still shrinking away is gone
    // by then.
    m_scene->finishDeletions();
    PaintObject *object = m_scene->activePaintObject();
    // With another tool, or with no object that can be edited, the colour is just set on the scene
    // and leaves no step. A null active object is refused by acceptsEditOf().
    if (m_scene->activeTool() != PaintEntity::ToolType::Select || !acceptsEditOf(object)) {
        m_scene->setActiveColor(color);
        return;
    }
    // Every colour chosen is a step of its own.
    endBurst();
    if (m_scene->selectionCount() > 1) {
        recordSelectionEdit(selectionStepName(tr("Recolour")),
                            [this, color] { m_scene->setActiveColor(color); });
        endBurst();
        return;
    }
    recordEdit<RecolourCommand>(object, 0, [this, color] { m_scene->setActiveColor(color); });
    endBurst();
}

void SceneHistory::nudgeSelection(const QVector3D &step, bool repeated)
{
    if (!m_scene || m_restoring)
        return;
    m_scene->finishDeletions();
    const QVector<PaintObject *> objects = selection();
    // One object goes the way of a single edit, so a lone curve moves its selected control point;
    // in a larger selection curves move whole.
    if (objects.size() == 1) {
        nudgeObject(objects.first(), step, repeated);
        return;
    }
    // A held key is one step; each new press another.
    if (!repeated)
        endBurst();
    recordSelectionEdit(
            selectionStepName(tr("Move")),
            [this, step] {
                // The step is turned into each object's own frame, so members of differently
                // turned groups still move the same way in the scene.
                for (PaintObject *selected : selection())
                    shiftObject(selected, stepInFrame(selected, step));
            },
            true);
}

// Sets one coordinate, as the user sees it, for all selected objects.
void SceneHistory::placeSelectionAlong(int axis, qreal shown)
{
    if (!m_scene || m_restoring || axis < 0 || axis > 2 || m_scene->selectionCount() == 0)
        return;
    recordSelectionEdit(
            selectionStepName(tr("Move")),
            [this, axis, shown] {
                for (PaintObject *selected : selection()) {
                    // Goes to the shown position, replaces one axis and comes back through
                    // translationFor(); the difference to the present position is the shift. The
                    // other two axes keep what they showed.
                    QVector3D wanted = SceneUnits::shownPosition(selected);
                    wanted[axis] = float(shown);
                    shiftObject(selected,
                                SceneUnits::translationFor(selected, wanted)
                                        - selected->position());
                }
            },
            true);
}

// The index counts in the active object's parameters, and the value goes to selected objects of
// the same kind. Works for a single object too.
void SceneHistory::setSelectionShapeValue(int index, qreal value)
{
    const PaintObject *active = m_scene ? m_scene->activePaintObject() : nullptr;
    if (!active || m_restoring || index < 0 || index >= active->parameters().size())
        return;
    const PaintObject::Type type = active->type();
    recordSelectionEdit(
            selectionStepName(tr("Reshape")),
            [this, type, index, value] {
                for (PaintObject *selected : selection()) {
                    QVector<qreal> values = selected->parameters();
                    if (selected->type() == type && index < values.size()) {
                        values[index] = value;
                        selected->update(values);
                    }
                }
            },
            true);
}

void SceneHistory::deleteSelection()
{
    if (!m_scene || m_restoring)
        return;
    m_scene->finishDeletions();
    // Members of groups leave their groups by Ungroup, not here.
    if (m_scene->selectionHoldsMembers())
        return;
    // A single deletion is left to the scene, whose deletionStarted signal brings it back here to
    // recordDeletion(). Several go as one rebuild step, with nothing selected afterwards.
    if (m_scene->selectionCount() == 1) {
        m_scene->deleteActivePaintObject();
        return;
    }
    if (m_scene->selectionCount() > 1)
        pushRebuild(stepName(tr("Delete"), selectionStates()), m_scene->selectedIndices(), {}, {});
}

void SceneHistory::duplicateSelection()
{
    if (!m_scene || m_restoring)
        return;
    m_scene->finishDeletions();
    const QVector<PaintObject *> objects = selection();
    if (objects.isEmpty() || m_scene->selectionHoldsMembers())
        return;
    const QVector<int> indices = m_scene->selectedIndices();
    PaintObject *first = m_scene->paintObjects().value(indices.first());
    // The copies made last are selected still: the offset is where they are now from their
    // originals, so that a move of them is repeated.
    bool repeats = m_lastCopies.size() == indices.size();
    // The last copies count only if all of them still exist, are selected and stand at the same
    // indices; after any other selection the plain offset is used.
    for (int i = 0; repeats && i < indices.size(); ++i)
        repeats = m_lastCopies.at(i) && int(m_lastCopies.at(i)->id()) == indices.at(i)
                && m_scene->paintObjects().value(indices.at(i)) == m_lastCopies.at(i);
    // With an original at x = 0 whose copy was moved to x = 5, the offset is 5 and the next copy
    // lands at 10. That gives evenly spaced rows.
    const QVector3D offset = repeats ? first->position() - m_lastCopyOrigin : copyOffset();
    QVector<ObjectState> copies = selectionStates();
    for (ObjectState &copy : copies)
        copy = shifted(copy, offset);
    // Read before the insert, because this is the place the next repeat measures from.
    const QVector3D origin = first->position();
    // A refused insert leaves the remembered copies as they were.
    if (!insertObjects(copies, tr("Duplicate")))
        return;
    m_lastCopyOrigin = origin;
    m_lastCopies.clear();
    // The insert has made the copies the selection, so this gathers the new objects and not the
    // originals.
    for (PaintObject *copy : selection())
        m_lastCopies.append(copy);
}

void SceneHistory::groupSelection()
{
    if (!m_scene || m_restoring)
        return;
    m_scene->finishDeletions();
    const QVector<int> indices = m_scene->selectedIndices();
    if (indices.size() < 2)
        return;
    const QVector<ObjectState> members = selectionStates();
    // The new group adds one level above its most deeply nested member. Past the limit nothing is
    // grouped, as the reader would refuse such a file.
    int deepest = 0;
    for (const ObjectState &member : members)
        deepest = std::max(deepest, member.nesting());
    if (deepest + 1 > Group::maxDepth)
        return;
    endBurst();
    m_stack.push(GroupCommand::group(m_scene, stepName(tr("Group"), members), indices, indices));
}

void SceneHistory::ungroupSelection()
{
    if (!m_scene || m_restoring)
        return;
    m_scene->finishDeletions();
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    QVector<GroupCommand::Grouped> groups;
    // Counts places in the list as it will be once the groups are opened. For A, G with two
    // members, and D, A has 0, the members get 1 and 2, and D gets 3.
    int place = 0;
    for (PaintObject *object : objects) {
        auto *group = qobject_cast<Group *>(object);
        // An empty group has nothing to give back: it stays.
        if (!group || !m_scene->isSelected(object) || group->members().isEmpty()) {
            ++place;
            continue;
        }
        GroupCommand::Grouped grouped;
        // Counts with the groups before it already opened: if the first of two groups has two
        // members and stands at 0, the second has index 2 here, not 1.
        grouped.index = place;
        grouped.state = ObjectState::capture(*group);
        for (int i = 0; i < grouped.state.members.size(); ++i)
            grouped.places.append(place++);
        groups.append(grouped);
    }
    if (groups.isEmpty())
        return;
    endBurst();
    m_stack.push(GroupCommand::ungroup(m_scene, tr("Ungroup"), groups, m_scene->selectedIndices()));
}

void SceneHistory::alignSelection(Align alignment)
{
    // Shifts are worked out in the frame the objects share, so members of different groups cannot
    // be aligned with each other.
    if (!m_scene || m_restoring || m_scene->selectionCount() < 2 || !selectionInOneFrame())
        return;
    // Relies on the enumerators standing in threes, one group an axis, from low through centre to
    // high. A value of 5 gives axis 1 and side 1.
    const int axis = int(alignment) / 3;
    const int side = int(alignment) % 3 - 1;
    recordSelectionEdit(alignmentName(alignment), [this, axis, side] {
        const QVector<PaintObject *> objects = selection();
        // All boxes are measured before the first object moves, so the result does not depend on
        // the order.
        const QVector<QVector3D> shifts =
                Arrangement::alignShifts(boxesOf(objects), { axis, side });
        for (int i = 0; i < objects.size(); ++i)
            shiftObject(objects.at(i), shifts.at(i));
    });
}

void SceneHistory::distributeSelection(int axis)
{
    // It takes three objects for one to lie between two others, and only X and Y are offered.
    if (!m_scene || m_restoring || m_scene->selectionCount() < 3 || axis < 0 || axis > 1
        || !selectionInOneFrame())
        return;
    const QString name = axis == 0 ? tr("Distribute on X") : tr("Distribute on Y");
    recordSelectionEdit(name, [this, axis] {
        const QVector<PaintObject *> objects = selection();
        const QVector<QVector3D> shifts = Arrangement::distributeShifts(boxesOf(objects), axis);
        for (int i = 0; i < objects.size(); ++i)
            shiftObject(objects.at(i), shifts.at(i));
    });
}

void SceneHistory::mirrorSelection(int axis)
{
    if (!m_scene || m_restoring || axis < 0 || axis > 2)
        return;
    m_scene->finishDeletions();
    if (m_scene->selectionCount() == 0 || !selectionInOneFrame())
        return;
    recordSelectionEdit(selectionStepName(tr("Mirror")), [this, axis] {
        const QVector<PaintObject *> objects = selection();
        // The centre of the box around the whole selection, fixed before anything is mirrored, is
        // the plane for all of them.
        const float centre = Arrangement::united(boxesOf(objects)).centre()[axis];
        for (PaintObject *object : objects) {
            // Measured before the object is mirrored, since its distance to the plane at that
            // moment is what has to be reflected.
            const float own = Arrangement::enclosing(object->boundingBox()).centre()[axis];
            object->mirrorAcross(axis);
            QVector3D shift;
            // Carries a centre to the other side of the plane: with the plane at 5 and the object
            // at 2 the shift is 6 and it lands at 8. A single object is its own centre, so its
            // shift is 0.
            shift[axis] = 2 * (centre - own);
            shiftObject(object, shift);
        }
    });
}

// Adds the states at the end of the list as one step and selects them. Either all go in or none:
// both limits are checked before anything is pushed. The error is filled in for those limits, not
// for a missing scene or an empty list.
bool SceneHistory::insertObjects(const QVector<ObjectState> &states, const QString &verb,
                                 QString *error)
{
    if (!m_scene || m_restoring || states.isEmpty())
        return false;
    m_scene->finishDeletions();
    // Counts as the file reader does, with a group and its members each taken as an object, so
    // that what is in the scene can be saved and read again.
    int count = 0;
    for (const PaintObject *object : m_scene->paintObjects())
        count += object->type() == PaintObject::Type::Group
                ? ObjectState::capture(*object).objectCount()
                : 1;
    for (const ObjectState &state : states) {
        count += state.objectCount();
        if (state.nesting() > Group::maxDepth) {
            if (error)
                *error = tr("groups nest deeper than %1").arg(Group::maxDepth);
            return false;
        }
    }
    if (count > SceneFile::maxObjects) {
        if (error)
            *error = tr("the scene would hold more than %1 objects").arg(SceneFile::maxObjects);
        return false;
    }
    const int end = m_scene->paintObjects().size();
    QVector<QPair<int, ObjectState>> inserted;
    QVector<int> selected;
    inserted.reserve(states.size());
    for (int i = 0; i < states.size(); ++i) {
        // The indices follow on from the present end: with 3 objects in the list, two new ones get
        // 3 and 4.
        inserted.append({ end + i, states.at(i) });
        selected.append(end + i);
    }
    pushRebuild(stepName(verb, states), {}, inserted, selected);
    return true;
}

// The states come in the order of selectedIndices(), so state i belongs to index i.
QVector<ObjectState> SceneHistory::selectionStates() const
{
    QVector<ObjectState> states;
    if (!m_scene)
        return states;
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    for (int index : m_scene->selectedIndices())
        states.append(ObjectState::capture(*objects.at(index)));
    return states;
}

QVector3D SceneHistory::copyOffset()
{
    // 10 mm at the exporters' 10 mm to the scene unit.
    return QVector3D(1, 1, 0);
}

// One object is named by its kind and several by their number, as in "Delete 3 Objects".
QString SceneHistory::stepName(const QString &verb, const QVector<ObjectState> &states)
{
    if (states.size() == 1)
        return QStringLiteral("%1 %2").arg(verb,
                                           ObjectStateCommand::kindTitle(states.first().type));
    return tr("%1 %2 Objects").arg(verb).arg(states.size());
}

// The name does more than show in the list: recordSelectionEdit() compares it to tell whether an
// edit goes on with the last one.
QString SceneHistory::selectionStepName(const QString &verb) const
{
    const PaintObject *active = m_scene ? m_scene->activePaintObject() : nullptr;
    if (m_scene && m_scene->selectionCount() == 1 && active)
        return QStringLiteral("%1 %2").arg(verb, ObjectStateCommand::kindTitle(active->type()));
    return tr("%1 %2 Objects").arg(verb).arg(m_scene ? m_scene->selectionCount() : 0);
}

bool SceneHistory::selectionInOneFrame() const
{
    const QVector<PaintObject *> objects =
            m_scene ? m_scene->selectedPaintObjects() : QVector<PaintObject *>();
    // Objects of the list itself all have a null owner and count as one frame. For an empty
    // selection the answer is true, and the comparison with the first object is not run.
    return std::all_of(objects.cbegin(), objects.cend(), [&objects](const PaintObject *object) {
        return object->owner() == objects.first()->owner();
    });
}

QVector<PaintObject *> SceneHistory::selection()
{
    return m_scene ? m_scene->selectedPaintObjects() : QVector<PaintObject *>();
}

// Callers make sure there is a scene. The edit may change the selected objects but not add, remove
// or reorder any, because the pointers and indices gathered around it have to stay valid.
void SceneHistory::recordSelectionEdit(const QString &name, const std::function<void()> &edit,
                                       bool mergesBurst)
{
    m_scene->finishDeletions();
    const QVector<PaintObject *> selected = selection();
    if (selected.isEmpty())
        return;
    // Members of groups change the objects of the list that hold them.
    QVector<PaintObject *> objects;
    objects.reserve(selected.size());
    for (PaintObject *object : selected) {
        PaintObject *root = object->root();
        // Two selected members of one group lead to the same holder, which must be captured and
        // recorded once.
        if (root == object || !objects.contains(root))
            objects.append(root);
    }
    QVector<ObjectState> before;
    before.reserve(objects.size());
    for (const PaintObject *object : objects)
        before.append(ObjectState::capture(*object));
    edit();
    QVector<SceneEditCommand::Changed> changes;
    QVector<ObjectState> after;
    after.reserve(objects.size());
    for (int i = 0; i < objects.size(); ++i) {
        after.append(ObjectState::capture(*objects.at(i)));
        // Objects the edit left as they were stay out of the step; if there are none but those, no
        // step is made and the burst is not touched.
        if (after.last() != before.at(i))
            changes.append({ int(objects.at(i)->id()), before.at(i), after.last() });
    }
    if (changes.isEmpty())
        return;
    std::sort(changes.begin(), changes.end(),
              [](const auto &a, const auto &b) { return a.index < b.index; });
    QVector<int> indices;
    for (const PaintObject *object : objects)
        indices.append(int(object->id()));
    // Sorted so that the same objects compare equal in the burst test, whatever order they were
    // selected in.
    std::sort(indices.begin(), indices.end());
    auto *command = new SceneEditCommand(m_scene, name);
    command->setChanged(changes);
    if (m_scene->selectionHoldsMembers())
        // Members stay what they are through the step's undo and redo: the selection with them.
        command->setSelectionKept(true);
    else
        command->setSelection(indices, indices);
    // The objects have already changed, and pushing calls redo(), which must not make the change
    // again.
    command->setAlreadyDone(true);
    // A burst goes on if the command, the name and the objects are the same, the stack stands
    // where the burst left it, and either a gesture is held or the last edit is recent enough.
    const bool continues = mergesBurst && m_burstCommandId == command->id()
            && m_selectionBurstName == name && m_selectionBurstIndices == indices
            && m_burstStackIndex == m_stack.index() && m_burstClock.isValid()
            && (m_gestureHeld || m_burstClock.elapsed() <= m_mergeInterval);
    command->setContinuesBurst(continues);
    // Read before the push, since a command that merges does not outlive it.
    const int commandId = command->id();
    const int indexBefore = m_stack.index();
    m_stack.push(command);
    // The index falls when the merged step has come back to its start and is removed from the
    // stack. Edits that do not merge end here as well.
    if (m_stack.index() < indexBefore || !mergesBurst) {
        endBurst();
        return;
    }
    m_burstCommandId = commandId;
    m_selectionBurstName = name;
    m_selectionBurstIndices = indices;
    m_burstStackIndex = m_stack.index();
    // Restarts with each edit, so the interval runs from one edit to the next and a long series
    // can still be one step.
    m_burstClock.start();
}

// Removed indices count in the list as it is now, inserted ones in the list as it will be. Unlike
// the recorders, this changes nothing itself: the push runs the command's redo().
void SceneHistory::pushRebuild(const QString &name, const QVector<int> &removed,
                               const QVector<QPair<int, ObjectState>> &inserted,
                               const QVector<int> &selected)
{
    endBurst();
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    QVector<SceneEditCommand::Placed> out;
    out.reserve(removed.size());
    // Captured while the objects are still there, as these states are what undo rebuilds them
    // from.
    for (int index : removed)
        out.append({ index, ObjectState::capture(*objects.at(index)) });
    QVector<SceneEditCommand::Placed> in;
    in.reserve(inserted.size());
    for (const auto &placed : inserted)
        in.append({ placed.first, placed.second });
    auto *command = new SceneEditCommand(m_scene, name);
    command->setRemoved(out);
    command->setInserted(in);
    // The selection has to be read before the push, which replaces it.
    command->setSelection(m_scene->selectedIndices(), selected);
    m_stack.push(command);
}

void SceneHistory::setHole(PaintObject *object, bool hole)
{
    if (!acceptsEditOf(object))
        return;
    // A switch of the hole is a step of its own, even right after another one on the same object.
    endBurst();
    recordEdit<HoleCommand>(object, 0, [object, hole] { object->setHole(hole); });
    endBurst();
}

// Runs when the scene reports a finished object, which stands in the list by then and has its
// index. Objects that come back through undo or redo are turned away by acceptsEditOf().
void SceneHistory::recordPaint(PaintObject *object)
{
    if (!acceptsEditOf(object))
        return;
    endBurst();
    m_stack.push(new PaintCommand(m_scene, int(object->id()), ObjectState::capture(*object)));
}

void SceneHistory::recordDeletion(PaintObject *object)
{
    if (!acceptsEditOf(object))
        return;
    endBurst();
    // Asked now, so that the step can hold whether the object was the active one.
    const bool selected = m_scene->activePaintObject() == object;
    m_stack.push(
            new DeleteCommand(m_scene, int(object->id()), ObjectState::capture(*object), selected));
}

// Makes an edit of one object and records it. The control tells which part was changed, an axis or
// a value, so that edits of different parts do not merge. The edit must leave the object and its
// holder alive and in place, since both are captured again afterwards.
template<typename Command>
void SceneHistory::recordEdit(PaintObject *object, int control, const std::function<void()> &edit)
{
    // A member of a group is recorded as a change of the object of the list that holds it,
    // named after the member.
    PaintObject *root = object->root();
    const ObjectState before = ObjectState::capture(*root);
    const ObjectState memberBefore = root == object ? before : ObjectState::capture(*object);
    edit();
    const ObjectState after = ObjectState::capture(*root);
    // An edit without effect leaves no step and does not end the burst or restart its clock.
    if (after == before)
        return;
    const int index = int(root->id());
    auto *command = new Command(m_scene, index, before, after, control);
    // A second command is built from the member's own states just for its text and dropped at
    // once; the one that is pushed keeps the states of the holder.
    if (root != object)
        command->setText(
                Command(m_scene, index, memberBefore, ObjectState::capture(*object), control)
                        .text());
    // The object is compared as well as the index, because two members of one group share the
    // index of their holder. A step pushed in between moves the stack index and ends the burst
    // too.
    const bool continues = m_burstCommandId == command->id() && m_burstObject == object
            && m_burstIndex == index && m_burstControl == control
            && m_burstStackIndex == m_stack.index() && m_burstClock.isValid()
            && (m_gestureHeld || m_burstClock.elapsed() <= m_mergeInterval);
    command->setContinuesBurst(continues);
    const int commandId = command->id();
    const int indexBefore = m_stack.index();
    // A command that merges is deleted inside push(): nothing may touch it after this.
    m_stack.push(command);
    // A burst that came back to where it started leaves no step: the next edit starts anew.
    if (m_stack.index() < indexBefore) {
        endBurst();
        return;
    }
    // Remembered for the next edit to compare itself with; the stack index is the one after the
    // push.
    m_burstCommandId = commandId;
    m_burstObject = object;
    m_burstIndex = index;
    m_burstControl = control;
    m_burstStackIndex = m_stack.index();
    m_burstClock.start();
}

// An edit is recorded only for an object the list holds now (or a member of one), and never while a
// step is being restored: the panels echo the restored values back, and those echoes are not edits.
// Shrinks still running end first, so that every index a step takes or uses stays true.
bool SceneHistory::acceptsEditOf(const PaintObject *object)
{
    if (!m_scene || !object || m_restoring)
        return false;
    m_scene->finishDeletions();
    // The cast is there because root() is not const; the result is only compared, and nothing is
    // changed through it.
    PaintObject *root = const_cast<PaintObject *>(object)->root();
    // An id outside the list gives null and so false, and an id that now belongs to another object
    // fails the comparison.
    return m_scene->paintObjects().value(int(root->id())) == root;
}

// The one way for undo, redo and jumps. A call that comes in while a step is being restored is
// ignored, so restores do not nest.
void SceneHistory::restore(const std::function<void()> &step)
{
    if (!m_scene || m_restoring)
        return;
    endBurst();
    // Set before the deletions are finished, so that nothing this sets off is recorded as a new
    // step and cuts off the steps to redo.
    m_restoring = true;
    m_scene->finishDeletions();
    step();
    // Done while the flag is still set: the panels take up the restored values now, and what they
    // send back must not count as edits.
    if (m_scene->activePaintObject())
        m_scene->reannounceSelection();
    m_restoring = false;
}
