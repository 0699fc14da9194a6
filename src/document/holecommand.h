#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// An object made a hole or a solid again; every switch is its own step.
class HoleCommand final : public ObjectStateCommand
{
public:
    HoleCommand(PaintEntity *scene, int index, const ObjectState &before, const ObjectState &after,
                int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(after.hole ? QCoreApplication::translate("SceneHistory", "Make %1 a Hole")
                                     .arg(kindTitle(after.type))
                           : QCoreApplication::translate("SceneHistory", "Make %1 Solid")
                                     .arg(kindTitle(after.type)));
    }

    int id() const override { return 7; }
};
