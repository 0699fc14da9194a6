#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "export/exportmesh.h"

// Writes a 3MF package with lib3mf, the format's reference library: each part a named mesh
// object with a base material of its display colour, the model in millimetres.
class ThreeMfWriter
{
public:
    // The package's bytes; empty with a message on failure.
    static QByteArray write(const QVector<ExportMesh> &meshes, QString *error);
};
