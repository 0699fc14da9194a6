#pragma once

#include <QtCore/QVector>
#include <QtGui/QVector3D>

// Closes the seams Qt 3D's primitive geometry leaves for its texture coordinates and normals:
// vertices that coincide within a tolerance become one, and triangles that collapse (the
// fans around a sphere's poles, a cone's pointed top) or lie flat on a line go. Every export
// format, and whatever else needs the closed surfaces, takes its meshes from this one weld.
class MeshWelder
{
public:
    // Welds in place; tolerance is a distance in the vertices' own units.
    static void weld(QVector<QVector3D> &vertices, QVector<quint32> &indices, float tolerance);
    // A tolerance far below any feature of a mesh of this size yet above float rounding.
    // Drops the triangles whose corners lie on one line within the tolerance, splitting the
    // neighbour across each one's longest side at its middle corner so that no hole is left.
    static void removeSlivers(const QVector<QVector3D> &vertices, QVector<quint32> &indices,
                              float tolerance);
    static float toleranceFor(const QVector<QVector3D> &vertices);
};
