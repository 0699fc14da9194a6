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
};

namespace ExportReaders {

// Reads the file with Assimp's importer: parts are meshes, named by their nodes, coloured by
// their material's base colour (glTF) or diffuse colour.
ReadScene readWithAssimp(const QString &path);
// Reads a 3MF package with lib3mf: parts are mesh objects with their base material's colour.
ReadScene readWithLib3mf(const QString &path);

} // namespace ExportReaders
