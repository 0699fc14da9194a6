#pragma once

#include <QtCore/QVector>

#include "export/exportmesh.h"

class OutputFile;

// Writes glTF 2.0, binary (GLB) or JSON with the buffer embedded as a data URI: one node and
// mesh per part under a root node, each with a material of the part's colour in linear light.
// Positions and indices go from the parts to the file as they are, in two buffer views, with
// no normals: readers give each triangle its face's. The parts are in metres with Y up.
class GltfWriter
{
public:
    enum class Form { Binary, Json };

    // False when a write to the file failed.
    static bool write(const QVector<ExportMesh> &meshes, Form form, OutputFile *file);
};
