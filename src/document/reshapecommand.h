/*
 * Passes both states and the control on to the base class, and adds only the step's text and id.
 */
#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A change of one shape value with its slider.
class ReshapeCommand final : public ObjectStateCommand
{
public:
    ReshapeCommand(PaintEntity *scene, int index, const ObjectState &before,
                   const ObjectState &after, int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Reshape %1")
                        .arg(kindTitle(after.type)));
    }

    // QUndoStack tries to merge two commands only when their ids are equal and not -1.
    int id() const override { return 3; }
};
