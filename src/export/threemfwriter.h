#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "export/exportmesh.h"

// Writes a 3MF package with lib3mf, the format's reference library, as one print: a single mesh
// object holding every part's triangles, each triangle with the base material (named after its
// part, in its display colour) of its part, and the slicer's model description naming each part
// as a range of those triangles. The model is in millimetres.
class ThreeMfWriter
{
public:
    // The package's bytes; empty with a message on failure.
    static QByteArray write(const QVector<ExportMesh> &meshes, QString *error);
};
