#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <QtWidgets/QUndoCommand>

#include "document/objectstate.h"

class PaintEntity;

// One step that changes several objects at once: some leave the list, some come in, others
// change in place, and the selection goes from what it was to what the step made it. It holds
// states and indices only, so it survives every object being rebuilt by other steps.
class SceneEditCommand final : public QUndoCommand
{
public:
    // An object at its index in the list.
    struct Placed
    {
        int index = 0;
        ObjectState state;
    };
    // An object that stays at its index and changes from one state to another.
    struct Changed
    {
        int index = 0;
        ObjectState before;
        ObjectState after;
    };

    SceneEditCommand(PaintEntity *scene, const QString &text);

    // The objects the step takes out, at their indices in the list before it, ascending.
    void setRemoved(const QVector<Placed> &removed) { m_removed = removed; }
    // The objects the step puts in, at their indices in the list after it, ascending.
    void setInserted(const QVector<Placed> &inserted) { m_inserted = inserted; }
    // The objects changed in place, by their indices before the step; a step that changes in
    // place moves none in or out.
    void setChanged(const QVector<Changed> &changed) { m_changed = changed; }
    // The selected indices before and after the step.
    void setSelection(const QVector<int> &before, const QVector<int> &after);
    // The step leaves the selection as it finds it (members of groups, changed in place).
    void setSelectionKept(bool kept) { m_selectionKept = kept; }
    // The edit is already made on the scene: the first redo leaves it as it is.
    void setAlreadyDone(bool done) { m_skipRedo = done; }
    // Whether this step goes on with the previous one (the same nudge burst of the same
    // objects) and so merges into it.
    void setContinuesBurst(bool continues) { m_continuesBurst = continues; }

    int id() const override { return 100; }
    bool mergeWith(const QUndoCommand *other) override;
    void undo() override;
    void redo() override;

    const QVector<Placed> &inserted() const { return m_inserted; }
    const QVector<Placed> &removed() const { return m_removed; }
    const QVector<Changed> &changed() const { return m_changed; }

private:
    void select(const QVector<int> &indices) const;

    QPointer<PaintEntity> m_scene;
    QVector<Placed> m_removed;
    QVector<Placed> m_inserted;
    QVector<Changed> m_changed;
    QVector<int> m_selectionBefore;
    QVector<int> m_selectionAfter;
    bool m_skipRedo = false;
    bool m_selectionKept = false;
    bool m_continuesBurst = false;
};
