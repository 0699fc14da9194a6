#pragma once

#include <QtCore/QVector>
#include <QtGui/QVector3D>

#include "document/objectstate.h"
#include "export/exportmesh.h"

// The scenes the solid tests cut, and what they measure of a cut.
namespace SolidScenes {

inline ObjectState cuboid(QVector3D centre, QVector3D extents, bool hole = false)
{
    ObjectState state;
    state.type = PaintObject::Type::Cuboid;
    state.color = QStringLiteral("#b22222");
    state.translation = centre;
    state.shapeValues = { extents.x(), extents.y(), extents.z() };
    state.hole = hole;
    return state;
}

// A plate 4 x 2 x 1 (8 cubic units) with a square hole of the given side through it.
inline QVector<ObjectState> plateWithHole(float side)
{
    return { cuboid({ 0, 0, 1 }, { 4, 2, 1 }), cuboid({ 0, 0, 1 }, { side, side, 2 }, true) };
}

// Two solids that meet along one edge only: their union is no solid.
inline QVector<ObjectState> touchingAlongAnEdge()
{
    return { cuboid({ 0, 0, 1 }, { 2, 2, 1 }), cuboid({ 2, 2, 1 }, { 2, 2, 1 }) };
}

// The volume a closed mesh encloses, positive when it is wound outward.
inline double volumeOf(const ExportMesh &mesh)
{
    double volume = 0;
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices.at(int(mesh.indices.at(t)));
        const QVector3D b = mesh.vertices.at(int(mesh.indices.at(t + 1)));
        const QVector3D c = mesh.vertices.at(int(mesh.indices.at(t + 2)));
        volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c))) / 6;
    }
    return volume;
}

} // namespace SolidScenes
