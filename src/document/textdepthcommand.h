/*
 * Passes a text object's states before and after to the base command, adding only a label and an
 * id.
 */
#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// A new depth for a text object's letters.
class TextDepthCommand final : public ObjectStateCommand
{
public:
    TextDepthCommand(PaintEntity *scene, int index, const ObjectState &before,
                     const ObjectState &after, int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        setText(QCoreApplication::translate("SceneHistory", "Change Depth of Text"));
    }

    // Qt's undo stack tries to merge neighbouring commands with equal ids, so this differs from
    // TextFontCommand's 20.
    int id() const override { return 21; }
};
