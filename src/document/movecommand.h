#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A move along the transform panel's slider, one axis per step.
class MoveCommand final : public ObjectStateCommand
{
public:
    MoveCommand(PaintEntity *scene, int index, const ObjectState &before, const ObjectState &after,
                int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Move %1").arg(kindTitle(after.type)));
    }

    int id() const override { return 1; }
};
