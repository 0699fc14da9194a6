#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "export/exportmesh.h"

// Runs one of Assimp's exporters over the parts, in memory: the files it would write (an OBJ
// and its MTL, a glTF and its buffer) come back by path, for the caller to commit.
class AssimpWriter
{
public:
    // formatId is an Assimp exporter id ("stlb", "glb2", "gltf2", "obj"). Each part becomes a
    // node and a mesh of its name with one material of its colour, given in linear light when
    // linearColors is set (glTF's base colour), else as the sRGB value shown.
    static bool write(const QVector<ExportMesh> &meshes, const char *formatId, const QString &path,
                      bool linearColors, QMap<QString, QByteArray> *files, QString *error);
};
