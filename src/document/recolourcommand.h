#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A new colour for the selected object; every colour chosen is its own step.
class RecolourCommand final : public ObjectStateCommand
{
public:
    RecolourCommand(PaintEntity *scene, int index, const ObjectState &before,
                    const ObjectState &after, int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Recolour %1")
                        .arg(kindTitle(after.type)));
    }

    int id() const override { return 6; }
};
