/*
 * Undo takes the object out of the list at its index, and redo puts the stored state back at that
 * same index.
 */
#include "document/paintcommand.h"

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"
#include "scene/paintentity.h"

PaintCommand::PaintCommand(PaintEntity *scene, int index, const ObjectState &state)
    : m_scene(scene)
    , m_index(index)
    , m_state(state)
{
    setText(QCoreApplication::translate("SceneHistory", "Paint %1")
                    .arg(ObjectStateCommand::kindTitle(state.type)));
}

void PaintCommand::undo()
{
    if (m_scene)
        m_scene->removePaintObjectAt(m_index);
}

void PaintCommand::redo()
{
    // QUndoStack calls redo() as soon as a command is pushed, which would insert the object a
    // second time.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    if (m_scene)
        m_scene->insertPaintObject(m_index, m_state);
}
