#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QUndoCommand>

#include "document/objectstate.h"

class PaintEntity;

// A click of the delete tool: undo brings the object back at its place in the list, with its
// state and, if it had it, the selection.
class DeleteCommand final : public QUndoCommand
{
public:
    // Built when the shrink starts, with the object's state at rest; the shrink takes the object
    // out, so the first redo does nothing.
    DeleteCommand(PaintEntity *scene, int index, const ObjectState &state, bool wasSelected);

    void undo() override;
    void redo() override;

private:
    QPointer<PaintEntity> m_scene;
    int m_index;
    ObjectState m_state;
    bool m_wasSelected;
    bool m_firstRedo = true;
};
