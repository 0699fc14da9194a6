#pragma once

#include <QtCore/QMap>
#include <QtCore/QVector>

#include "document/objectstate.h"

// Objects of every kind, placed, turned and sized the way a user leaves them, shared by the
// export tests and the export benchmark.
namespace ExportFixtures {

inline ObjectState stateOf(PaintObject::Type type, const char *color, QVector3D translation,
                           QVector3D rotation, QVector<qreal> values)
{
    ObjectState state;
    state.type = type;
    state.color = QString::fromLatin1(color);
    state.translation = translation;
    state.rotation = rotation;
    state.shapeValues = std::move(values);
    return state;
}

// The old files an export to `suffix` replaces: an OBJ's material file too.
inline QMap<QString, QByteArray> oldExportFiles(const QString &suffix)
{
    QMap<QString, QByteArray> files { { QStringLiteral("old.") + suffix,
                                        QByteArray("the old export, kept byte for byte") } };
    if (suffix == QLatin1String("obj"))
        files.insert(QStringLiteral("old.mtl"), QByteArray("newmtl the old materials\n"));
    return files;
}

inline ObjectState cuboid()
{
    return stateOf(PaintObject::Type::Cuboid, "#b22222", { 1, 2, 0.55f }, { 0, 0, 30 },
                   { 2, 1.5, 1 });
}

inline ObjectState sphere()
{
    return stateOf(PaintObject::Type::Sphere, "#4682b4", { -3, 1, 1.05f }, {}, { 1 });
}

inline ObjectState cone()
{
    return stateOf(PaintObject::Type::Cone, "#daa520", { 4, -2, 1.55f }, { 90, 0, 0 },
                   { 3, 1.2, 0.12 });
}

inline ObjectState cylinder()
{
    return stateOf(PaintObject::Type::Cylinder, "#2e8b57", { -5, -4, 1.05f }, { 90, 0, 15 },
                   { 2, 0.6 });
}

inline ObjectState torus()
{
    return stateOf(PaintObject::Type::Torus, "#8a2be2", { 6, 5, 0.45f }, { 0, 20, 0 },
                   { 0.4, 1.5 });
}

inline ObjectState text()
{
    ObjectState state = stateOf(PaintObject::Type::ExtrudedText, "#ff8c00", { -8, 6, 0.05f },
                                { 45, 0, 0 }, { 1.25 });
    state.scale = QVector3D(1.25f, 1.25f, 1.25f);
    state.text = QStringLiteral("Hi 8");
    return state;
}

inline ObjectState curve()
{
    ObjectState state = stateOf(PaintObject::Type::Curve, "#1e90ff", {}, {}, {});
    state.controlPoints = { { -2, -8, 0.21f }, { 0, -6, 0.37f }, { 3, -8, 0.21f } };
    return state;
}

// The text as a stamp reads: mirrored on its own x.
inline ObjectState mirroredText()
{
    ObjectState state = text();
    state.mirror = QVector3D(-1, 1, 1);
    return state;
}

// A group, turned and moved, of a cuboid, a mirrored text and a group of a sphere and a curve.
inline ObjectState nestedGroup()
{
    ObjectState inner;
    inner.type = PaintObject::Type::Group;
    inner.translation = QVector3D(0.5f, 0, 0);
    inner.members = { sphere(), curve() };
    ObjectState outer;
    outer.type = PaintObject::Type::Group;
    outer.translation = QVector3D(1, -1, 0);
    outer.rotation = QVector3D(0, 0, 15);
    outer.members = { cuboid(), mirroredText(), inner };
    return outer;
}

// A group, turned and moved, of a plate 4 x 1 x 0.3 units and a cylinder of radius 0.15 through
// it as a hole (40 x 10 x 3 mm and 1.5 mm at 10 mm per unit).
inline ObjectState plateWithAHole()
{
    ObjectState plate =
            stateOf(PaintObject::Type::Cuboid, "#4682b4", { 0, 0, 0.2f }, {}, { 4, 1, 0.3 });
    ObjectState hole = stateOf(PaintObject::Type::Cylinder, "#808080", { 1.4f, 0, 0.2f },
                               { 90, 0, 0 }, { 1, 0.15 });
    hole.hole = true;
    ObjectState group;
    group.type = PaintObject::Type::Group;
    group.translation = QVector3D(2, -3, 0.1f);
    group.rotation = QVector3D(0, 0, 30);
    group.members = { plate, hole };
    return group;
}

inline QVector<ObjectState> everyKind()
{
    return { cuboid(), sphere(), cone(), cylinder(), torus(), text(), curve() };
}

} // namespace ExportFixtures
