/*
 * Leaves both object states to the base command and supplies just the label and id of a font
 * change.
 */
#pragma once

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"

// Another shipped face chosen for a text object.
class TextFontCommand final : public ObjectStateCommand
{
public:
    TextFontCommand(PaintEntity *scene, int index, const ObjectState &before,
                    const ObjectState &after, int control)
        : ObjectStateCommand(scene, index, before, after, control)
    {
        // Translations are looked up under the SceneHistory context, not this class's name, so
        // catalogue entries must stay there.
        setText(QCoreApplication::translate("SceneHistory", "Change Font of Text"));
    }

    int id() const override { return 20; }
};
