#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QUndoCommand>

#include "document/objectstate.h"

class PaintEntity;

// The base of every step that changes one object in place: it holds the object's list index and
// its whole state before and after, so it survives the object being taken out and rebuilt by
// other steps. Consecutive edits of one object through one control merge into one step.
class ObjectStateCommand : public QUndoCommand
{
public:
    // The edit has already been made when the command is built: its first redo does nothing.
    ObjectStateCommand(PaintEntity *scene, int index, const ObjectState &before,
                       const ObjectState &after, int control);

    void undo() override;
    void redo() override;
    bool mergeWith(const QUndoCommand *other) override;

    int index() const { return m_index; }
    // Which control made the edit: an axis, a shape value, a control point.
    int control() const { return m_control; }
    const ObjectState &before() const { return m_before; }
    const ObjectState &after() const { return m_after; }
    // Whether this edit goes on with the previous step of the same object and control (the
    // same drag or typing burst) and so merges into it.
    void setContinuesBurst(bool continues) { m_continuesBurst = continues; }

    // The name of a kind as the step names show it ("Cuboid", "Text", ...).
    static QString kindTitle(PaintObject::Type type);

private:
    void apply(const ObjectState &state) const;

    QPointer<PaintEntity> m_scene;
    int m_index;
    ObjectState m_before;
    ObjectState m_after;
    int m_control;
    bool m_continuesBurst = false;
    bool m_firstRedo = true;
};
