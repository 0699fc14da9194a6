#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QUndoCommand>

#include "document/objectstate.h"

class PaintEntity;

// A press on the plate and its whole drag: the object it left at its place in the list.
class PaintCommand final : public QUndoCommand
{
public:
    // The gesture has already put the object in the scene: the first redo does nothing.
    PaintCommand(PaintEntity *scene, int index, const ObjectState &state);

    void undo() override;
    void redo() override;

private:
    QPointer<PaintEntity> m_scene;
    int m_index;
    ObjectState m_state;
    bool m_firstRedo = true;
};
