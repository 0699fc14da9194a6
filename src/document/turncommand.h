#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A turn with the transform panel's dial, one axis per step.
class TurnCommand final : public ObjectStateCommand
{
public:
    TurnCommand(PaintEntity *scene, int index, const ObjectState &before, const ObjectState &after,
                int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Turn %1").arg(kindTitle(after.type)));
    }

    int id() const override { return 2; }
};
