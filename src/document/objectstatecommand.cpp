/*
 * Undoes and redoes a change to one object by writing a stored state over it. The object is looked
 * up by its list index each time, so no pointer to it is kept between steps. Both directions go
 * through apply(); mergeWith() stretches a step over a whole drag.
 */
#include "document/objectstatecommand.h"

#include <QtCore/QCoreApplication>

#include "scene/paintentity.h"

ObjectStateCommand::ObjectStateCommand(PaintEntity *scene, int index, const ObjectState &before,
                                       const ObjectState &after, int control)
    : m_scene(scene)
    , m_index(index)
    , m_before(before)
    , m_after(after)
    , m_control(control)
{
}

void ObjectStateCommand::undo()
{
    apply(m_before);
}

void ObjectStateCommand::redo()
{
    // QUndoStack::push() calls redo() at once, when the object already has the new state. Later
    // calls follow an undo and do apply it.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    apply(m_after);
}

// The stack offers only commands with the same id(), which the cast relies on. m_before stays as
// it was, so edits from 0 to 1 and from 1 to 2 become one step from 0 to 2, and a single undo
// returns to 0.
bool ObjectStateCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const ObjectStateCommand *>(other);
    if (!next->m_continuesBurst || next->m_index != m_index || next->m_control != m_control)
        return false;
    m_after = next->m_after;
    // A drag back to where it started is no step at all.
    setObsolete(m_after == m_before);
    return true;
}

QString ObjectStateCommand::kindTitle(PaintObject::Type type)
{
    switch (type) {
    case PaintObject::Type::Cuboid:
        return QCoreApplication::translate("SceneHistory", "Cuboid");
    case PaintObject::Type::Sphere:
        return QCoreApplication::translate("SceneHistory", "Sphere");
    case PaintObject::Type::Cone:
        return QCoreApplication::translate("SceneHistory", "Cone");
    case PaintObject::Type::Cylinder:
        return QCoreApplication::translate("SceneHistory", "Cylinder");
    case PaintObject::Type::Torus:
        return QCoreApplication::translate("SceneHistory", "Torus");
    case PaintObject::Type::ExtrudedText:
        return QCoreApplication::translate("SceneHistory", "Text");
    case PaintObject::Type::Curve:
        return QCoreApplication::translate("SceneHistory", "Curve");
    case PaintObject::Type::Group:
        return QCoreApplication::translate("SceneHistory", "Group");
    case PaintObject::Type::None:
        break;
    }
    return QString();
}

void ObjectStateCommand::apply(const ObjectState &state) const
{
    if (!m_scene)
        return;
    // An index without an object gives null. The kind is checked too, since the index names a
    // place in the list, not a particular object.
    PaintObject *object = m_scene->paintObjects().value(m_index);
    if (object && object->type() == state.type)
        state.applyTo(*object);
}
