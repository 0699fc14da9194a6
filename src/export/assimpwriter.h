#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>

#include "export/exportmesh.h"

// Runs one of Assimp's exporters over the parts, straight into the files it writes.
class AssimpWriter
{
public:
    // formatId is an Assimp exporter id ("stlb", "glb2", "gltf2", "obj"). Each part becomes a
    // node and a mesh of its name with one material of its colour, given in linear light when
    // linearColors is set (glTF's base colour), else as the sRGB value shown.
    // Writes every file through QSaveFile and commits them once all are written, so that a
    // failure leaves the existing files as they were. On failure, fileFailed tells whether error
    // is a whole line that names the file and the reason, or the exporter's own message.
    static bool save(const QVector<ExportMesh> &meshes, const char *formatId, const QString &path,
                     bool linearColors, QString *error, bool *fileFailed);
};
