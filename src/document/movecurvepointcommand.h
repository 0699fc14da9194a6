#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A move of a curve's selected control point, one point and axis per step.
class MoveCurvePointCommand final : public ObjectStateCommand
{
public:
    MoveCurvePointCommand(PaintEntity *scene, int index, const ObjectState &before,
                          const ObjectState &after, int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Move Curve Point"));
    }

    int id() const override { return 5; }
};
