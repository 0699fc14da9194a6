#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <QtWidgets/QUndoCommand>

#include "document/objectstate.h"

class PaintEntity;

// Group and Ungroup as steps that move the live objects into a group and out of it again,
// rather than making every member anew from its state: a thousand objects group at once. Like
// every step it holds indices and states only, so it survives the objects being made anew by
// other steps.
class GroupCommand final : public QUndoCommand
{
public:
    // A group as the step finds or leaves it: where it is in the list (counted after the groups
    // before it were handled), its state, and the places its members take outside it.
    struct Grouped
    {
        int index = 0;
        ObjectState state;
        QVector<int> places;
    };

    // Groups the objects at `places` (ascending) into one at the first of them.
    static GroupCommand *group(PaintEntity *scene, const QString &text, const QVector<int> &places,
                               const QVector<int> &selectionBefore);
    // Gives the groups' members back, the groups in list order.
    static GroupCommand *ungroup(PaintEntity *scene, const QString &text,
                                 const QVector<Grouped> &groups,
                                 const QVector<int> &selectionBefore);

    void undo() override;
    void redo() override;

private:
    GroupCommand(PaintEntity *scene, const QString &text, bool grouping,
                 const QVector<Grouped> &groups, const QVector<int> &selectionBefore);
    void makeGroups() const;
    void releaseGroups() const;

    QPointer<PaintEntity> m_scene;
    bool m_grouping;
    QVector<Grouped> m_groups;
    QVector<int> m_selectionBefore;
};
