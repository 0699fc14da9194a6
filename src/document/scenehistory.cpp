#include "document/scenehistory.h"

#include "document/deletecommand.h"
#include "document/edittextcommand.h"
#include "document/movecommand.h"
#include "document/movecurvepointcommand.h"
#include "document/objectstate.h"
#include "document/paintcommand.h"
#include "document/holecommand.h"
#include "document/recolourcommand.h"
#include "document/reshapecommand.h"
#include "document/textdepthcommand.h"
#include "document/textfontcommand.h"
#include "document/turncommand.h"
#include "paintobjects/curve.h"
#include "paintobjects/extrudedtext.h"
#include "scene/paintentity.h"

namespace {

// The first axis on which two vectors differ, or -1.
int changedAxis(const QVector3D &a, const QVector3D &b)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (a[axis] != b[axis])
            return axis;
    }
    return -1;
}

int changedValue(const QVector<qreal> &a, const QVector<qreal> &b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        if (float(a[i]) != float(b[i]))
            return i;
    }
    return -1;
}

} // namespace

SceneHistory::SceneHistory(QObject *parent)
    : QObject(parent)
{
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
    if (scene == m_scene)
        return;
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
    clear();
    emit sceneChanged();
}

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

void SceneHistory::setMergeInterval(int ms)
{
    m_mergeInterval = ms;
}

bool SceneHistory::isGestureHeld() const
{
    return m_gestureHeld;
}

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
    endBurst();
    m_stack.setClean();
}

void SceneHistory::forgetCleanState()
{
    m_stack.resetClean();
}

void SceneHistory::endBurst()
{
    m_burstCommandId = -1;
}

void SceneHistory::moveObject(PaintObject *object, const QVector3D &position)
{
    if (!acceptsEditOf(object))
        return;
    const int axis = changedAxis(object->position(), position);
    const auto move = [object, position] { object->move(position); };
    if (auto *curve = qobject_cast<Curve *>(object)) {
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
    if (!repeated)
        endBurst();
    moveObject(object, object->position() + step);
}

void SceneHistory::turnObject(PaintObject *object, const QVector3D &angle)
{
    if (acceptsEditOf(object))
        recordEdit<TurnCommand>(object, changedAxis(QVector3D(), angle),
                                [object, angle] { object->rotate(angle); });
}

void SceneHistory::reshapeObject(PaintObject *object, const QVector<qreal> &parameters)
{
    if (acceptsEditOf(object))
        recordEdit<ReshapeCommand>(object, changedValue(object->parameters(), parameters),
                                   [object, parameters] { object->update(parameters); });
}

void SceneHistory::editText(PaintObject *object, const QString &text)
{
    auto *textObject = qobject_cast<ExtrudedText *>(object);
    if (textObject && acceptsEditOf(object))
        recordEdit<EditTextCommand>(object, 0,
                                    [textObject, text] { textObject->updateText(text); });
}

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
    endBurst();
    recordEdit<TextDepthCommand>(object, 0, [textObject, depth] { textObject->setDepth(depth); });
    endBurst();
}

void SceneHistory::setActiveColor(const QString &color)
{
    if (!m_scene || m_restoring)
        return;
    m_scene->finishDeletions();
    PaintObject *object = m_scene->activePaintObject();
    if (m_scene->activeTool() != PaintEntity::ToolType::Select || !acceptsEditOf(object)) {
        m_scene->setActiveColor(color);
        return;
    }
    // Every colour chosen is a step of its own.
    endBurst();
    recordEdit<RecolourCommand>(object, 0, [this, color] { m_scene->setActiveColor(color); });
    endBurst();
}

void SceneHistory::setHole(PaintObject *object, bool hole)
{
    if (!acceptsEditOf(object))
        return;
    endBurst();
    recordEdit<HoleCommand>(object, 0, [object, hole] { object->setHole(hole); });
    endBurst();
}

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
    const bool selected = m_scene->activePaintObject() == object;
    m_stack.push(
            new DeleteCommand(m_scene, int(object->id()), ObjectState::capture(*object), selected));
}

template<typename Command>
void SceneHistory::recordEdit(PaintObject *object, int control, const std::function<void()> &edit)
{
    const ObjectState before = ObjectState::capture(*object);
    edit();
    const ObjectState after = ObjectState::capture(*object);
    if (after == before)
        return;
    const int index = int(object->id());
    auto *command = new Command(m_scene, index, before, after, control);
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
    m_burstCommandId = commandId;
    m_burstObject = object;
    m_burstIndex = index;
    m_burstControl = control;
    m_burstStackIndex = m_stack.index();
    m_burstClock.start();
}

// An edit is recorded only for an object the list holds now, and never while a step is being
// restored: the panels echo the restored values back, and those echoes are not edits. Shrinks
// still running end first, so that every index a step takes or uses stays true.
bool SceneHistory::acceptsEditOf(const PaintObject *object)
{
    if (!m_scene || !object || m_restoring)
        return false;
    m_scene->finishDeletions();
    return m_scene->paintObjects().value(int(object->id())) == object;
}

void SceneHistory::restore(const std::function<void()> &step)
{
    if (!m_scene || m_restoring)
        return;
    endBurst();
    m_restoring = true;
    m_scene->finishDeletions();
    step();
    if (m_scene->activePaintObject())
        m_scene->reannounceSelection();
    m_restoring = false;
}
