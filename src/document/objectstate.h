#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QVector3D>

#include "paintobjects/paintobject.h"

// Everything needed to rebuild one paint object exactly: the one description of an object that
// the scene file, the undo steps and the exporters share. It holds values only, never Qt 3D nodes,
// so it outlives the object it was taken from.
struct ObjectState
{
    PaintObject::Type type = PaintObject::Type::None;
    QString color;
    // The object's own transform; a curve has none of its own and keeps these at their defaults.
    QVector3D translation;
    // Euler angles in degrees, applied the way Qt3DCore::QTransform applies its rotationX/Y/Z.
    QVector3D rotation;
    QVector3D scale = QVector3D(1, 1, 1);
    // The kind's shape values in the order of shapeValueNames(type).
    QVector<qreal> shapeValues;
    // The text as the user typed it, the shipped face it is set in and the depth of its letters
    // in scene units (a text object only).
    QString text;
    QString fontName;
    qreal depth = 0;
    // A curve's three control points and the one that moves with the move bar (a curve only).
    QVector<QVector3D> controlPoints;
    int selectedControlPoint = 0;
    // -1 on each mirrored axis of the object's own frame, 1 elsewhere; the scale stays positive.
    QVector3D mirror = QVector3D(1, 1, 1);
    // A group's members, each in the group's frame (a group only).
    QVector<ObjectState> members;
    // A hole cuts itself out of the solids of its group; on its own it cuts and exports nothing.
    bool hole = false;

    // Takes the object's state at rest: a running pulse or shrink does not count.
    static ObjectState capture(const PaintObject &object);
    // Gives an object of the same kind this state, without playing any animation.
    void applyTo(PaintObject &object) const;

    // The stable name of a kind in files ("Cuboid", "ExtrudedText", ...), and back; an unknown
    // name gives Type::None.
    static QString kindName(PaintObject::Type type);
    static PaintObject::Type kindFromName(const QString &name);
    // The names of a kind's shape values, in parameter order ("xExtent", "radius", ...).
    static QStringList shapeValueNames(PaintObject::Type type);

    // This member of the group as an object of the group's own parent: the group's transform
    // taken into the member's. A group at rest (no move, turn or mirror) gives it back exactly.
    ObjectState placedIn(const ObjectState &group) const;

    // How deep groups nest in this state: 0 for an object that is no group.
    int nesting() const;
    // The objects this state makes, its members' members counted: 1 for an object that is no
    // group.
    int objectCount() const;

    // Exact comparison: a restored object must have the same single-precision values.
    bool operator==(const ObjectState &other) const;
    bool operator!=(const ObjectState &other) const { return !(*this == other); }
};

QDebug operator<<(QDebug debug, const ObjectState &state);
