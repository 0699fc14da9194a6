/*
 * Holds one edit as three lists of removed, inserted and changed objects, together with the
 * selection before and after. Redo removes, inserts and then changes; undo runs the same steps
 * backwards, so each index meets the list it was recorded for. Both do their work between
 * beginChanges() and endChanges().
 */
#include "document/sceneeditcommand.h"

#include "scene/paintentity.h"

SceneEditCommand::SceneEditCommand(PaintEntity *scene, const QString &text)
    : m_scene(scene)
{
    setText(text);
}

void SceneEditCommand::setSelection(const QVector<int> &before, const QVector<int> &after)
{
    m_selectionBefore = before;
    m_selectionAfter = after;
}

bool SceneEditCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const SceneEditCommand *>(other);
    // Only plain changes of the same objects in the same order merge; inserts and removals would
    // shift the indices.
    if (!next->m_continuesBurst || next->text() != text() || !m_removed.isEmpty()
        || !m_inserted.isEmpty() || !next->m_removed.isEmpty() || !next->m_inserted.isEmpty()
        || next->m_changed.size() != m_changed.size())
        return false;
    for (int i = 0; i < m_changed.size(); ++i) {
        if (m_changed.at(i).index != next->m_changed.at(i).index)
            return false;
    }
    bool unchanged = true;
    for (int i = 0; i < m_changed.size(); ++i) {
        m_changed[i].after = next->m_changed.at(i).after;
        unchanged = unchanged && m_changed.at(i).after == m_changed.at(i).before;
    }
    m_selectionAfter = next->m_selectionAfter;
    // The first "before" is kept: 1 to 2 and then 2 to 3 becomes 1 to 3. If the burst ends back at
    // 1, the step does nothing and the undo stack drops it.
    setObsolete(unchanged);
    return true;
}

void SceneEditCommand::undo()
{
    if (!m_scene)
        return;
    m_scene->beginChanges();
    // Read before the inserted objects go, because the indices of the changes count them.
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    for (const Changed &change : qAsConst(m_changed)) {
        // value() gives null for an index outside the list, and such a change is skipped.
        PaintObject *object = objects.value(change.index);
        if (object && object->type() == change.before.type)
            change.before.applyTo(*object);
    }
    // Back to front, so that a removal does not shift the indices still to come: with 2 and 5,
    // removing 2 first would move the other to 4.
    for (int i = m_inserted.size() - 1; i >= 0; --i)
        m_scene->removePaintObjectAt(m_inserted.at(i).index);
    for (const Placed &placed : qAsConst(m_removed))
        m_scene->insertPaintObject(placed.index, placed.state);
    select(m_selectionBefore);
    m_scene->endChanges();
}

void SceneEditCommand::redo()
{
    if (!m_scene)
        return;
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    m_scene->beginChanges();
    for (int i = m_removed.size() - 1; i >= 0; --i)
        m_scene->removePaintObjectAt(m_removed.at(i).index);
    for (const Placed &placed : qAsConst(m_inserted))
        m_scene->insertPaintObject(placed.index, placed.state);
    // Read after the removals and inserts, as the changes refer to the finished list.
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    for (const Changed &change : qAsConst(m_changed)) {
        PaintObject *object = objects.value(change.index);
        if (object && object->type() == change.after.type)
            change.after.applyTo(*object);
    }
    select(m_selectionAfter);
    m_scene->endChanges();
}

void SceneEditCommand::select(const QVector<int> &indices) const
{
    if (!m_selectionKept)
        m_scene->selectIndices(indices);
}
