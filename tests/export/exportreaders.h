#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QVector3D>

// What an independent reader found in an exported file.
struct ReadPart
{
    QString name;
    QColor color;
    int triangles = 0;
    // Three corners per triangle in the file's units and world space, as the reader gave them.
    QVector<QVector3D> corners;
};

struct ReadScene
{
    QString error;
    QVector<ReadPart> parts;
    // The names of what stands on the plate: the root's child nodes, or the 3MF build items,
    // with how many meshes each holds.
    QStringList items;
    QVector<int> itemMeshes;
    int triangles = 0;
    QVector3D low;
    QVector3D high;
    // 3MF: how many objects the package has, and the parts the slicer's model description names.
    int objects = 0;
    QStringList volumes;
};

// What the triangles of a surface share once corners at the same position are one vertex.
struct SurfaceReport
{
    int vertices = 0;
    // Edges with one face (a hole) and edges with more than two (not one closed solid).
    int openEdges = 0;
    int overSharedEdges = 0;
    // Triangles with no area in single precision.
    int degenerate = 0;
    // Pieces that share no vertex with each other.
    int pieces = 0;
    double volume = 0;
};

namespace ExportReaders {

// Reads the file with Assimp's importer: parts are meshes, named by their nodes, coloured by
// their material's base colour (glTF) or diffuse colour.
ReadScene readWithAssimp(const QString &path);
// Reads a 3MF package with lib3mf: parts are mesh objects with their base material's colour.
// Parts are the ranges of triangles that share a base material, named after it; lib3mf reads in
// strict mode, so a warning fails the read.
ReadScene readWithLib3mf(const QString &path);
// The report for a surface given as three corners per triangle.
SurfaceReport surfaceOf(const QVector<QVector3D> &corners);

} // namespace ExportReaders
