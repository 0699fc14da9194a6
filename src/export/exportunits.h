#pragma once

#include <QtCore/QVector>

#include "export/exportmesh.h"
#include "geometry/units.h"

// Moves parts from scene units into a file's units: the plate's top face goes to zero height,
// then millimetres with Z up, or metres with Y up for glTF.
class ExportUnits
{
public:
    // Height of the plate's top face in the scene, which becomes the print bed.
    static constexpr float plateTop = Units::plateTop;

    static QVector<ExportMesh> toMillimetresZUp(QVector<ExportMesh> meshes, double mmPerUnit);
    static QVector<ExportMesh> toMetresYUp(QVector<ExportMesh> meshes, double mmPerUnit);
};
