/*
 * Differs from ObjectStateCommand only in its label and its id.
 */
#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A burst of typing in a text object's field.
class EditTextCommand final : public ObjectStateCommand
{
public:
    EditTextCommand(PaintEntity *scene, int index, const ObjectState &before,
                    const ObjectState &after, int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Edit Text"));
    }

    // QUndoStack tries to merge only neighbouring commands with equal ids, so this number must
    // differ from those of other kinds of step.
    int id() const override { return 4; }
};
