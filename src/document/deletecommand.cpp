/*
 * Removes an object by its list index and rebuilds it from a saved state, so no object pointer has
 * to outlive a step. Both directions do nothing once the scene is gone, as the QPointer is then
 * null.
 */
#include "document/deletecommand.h"

#include <QtCore/QCoreApplication>

#include "document/objectstatecommand.h"
#include "scene/paintentity.h"

DeleteCommand::DeleteCommand(PaintEntity *scene, int index, const ObjectState &state,
                             bool wasSelected)
    : m_scene(scene)
    , m_index(index)
    , m_state(state)
    , m_wasSelected(wasSelected)
{
    setText(QCoreApplication::translate("SceneHistory", "Delete %1")
                    .arg(ObjectStateCommand::kindTitle(state.type)));
}

void DeleteCommand::undo()
{
    if (!m_scene)
        return;
    PaintObject *object = m_scene->insertPaintObject(m_index, m_state);
    if (object && m_wasSelected)
        m_scene->setActivePaintObject(object);
}

void DeleteCommand::redo()
{
    // QUndoStack calls redo() on push; that call is skipped, or it would remove whatever object is
    // at m_index by then.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    if (m_scene)
        m_scene->removePaintObjectAt(m_index);
}
