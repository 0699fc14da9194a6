/*
 * Performs grouping and ungrouping with the same two helpers: makeGroups() is the redo of a
 * grouping and the undo of an ungrouping, releaseGroups() the reverse, and m_grouping picks
 * between them. Each step runs between beginChanges() and endChanges().
 */
#include "document/groupcommand.h"

#include "paintobjects/group.h"
#include "scene/paintentity.h"

GroupCommand::GroupCommand(PaintEntity *scene, const QString &text, bool grouping,
                           const QVector<Grouped> &groups, const QVector<int> &selectionBefore)
    : m_scene(scene)
    , m_grouping(grouping)
    , m_groups(groups)
    , m_selectionBefore(selectionBefore)
{
    setText(text);
}

GroupCommand *GroupCommand::group(PaintEntity *scene, const QString &text,
                                  const QVector<int> &places, const QVector<int> &selectionBefore)
{
    Grouped made;
    made.index = places.value(0);
    made.places = places;
    return new GroupCommand(scene, text, true, { made }, selectionBefore);
}

GroupCommand *GroupCommand::ungroup(PaintEntity *scene, const QString &text,
                                    const QVector<Grouped> &groups,
                                    const QVector<int> &selectionBefore)
{
    return new GroupCommand(scene, text, false, groups, selectionBefore);
}

void GroupCommand::undo()
{
    if (!m_scene)
        return;
    m_scene->beginChanges();
    if (m_grouping)
        releaseGroups();
    else
        makeGroups();
    // Comes after the regrouping because these indices count in the list as it was before the
    // step.
    m_scene->selectIndices(m_selectionBefore);
    m_scene->endChanges();
}

void GroupCommand::redo()
{
    if (!m_scene)
        return;
    m_scene->beginChanges();
    if (m_grouping) {
        makeGroups();
    } else {
        releaseGroups();
        // Every member given back is selected.
        QVector<int> selected;
        for (const Grouped &group : qAsConst(m_groups))
            selected += group.places;
        // Must follow releaseGroups(): the places exist only once the members are back in the
        // list.
        m_scene->selectIndices(selected);
    }
    m_scene->endChanges();
}

// The last group first: the places of each are counted with the ones before it handled.
void GroupCommand::makeGroups() const
{
    // Say two groups of two were released to places 0, 1 and 2, 3. Grouping 2, 3 first leaves 0
    // and 1 valid; grouping 0, 1 first would move the other pair to 1, 2.
    for (int i = m_groups.size() - 1; i >= 0; --i) {
        const Grouped &grouped = m_groups.at(i);
        Group *group = m_scene->groupObjectsAt(grouped.places);
        // A group that had been moved, turned or mirrored takes its frame back, its members
        // their places in it.
        if (group && grouped.state.type == PaintObject::Type::Group
            && ObjectState::capture(*group) != grouped.state)
            grouped.state.applyTo(*group);
    }
}

void GroupCommand::releaseGroups() const
{
    // Goes forward, as each index counts the earlier groups as already released: in that example
    // the second group, once at 1, is released at 2.
    for (const Grouped &grouped : qAsConst(m_groups))
        m_scene->ungroupObjectAt(grouped.index, grouped.places);
}
