#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "export/exportmesh.h"

// What a slicer changes of a print: it lays the print on its bed, so a part that reaches below
// the plate lifts the whole print (or is cut off), and a part that floats with nothing under it
// is lowered with the rest or printed in the air.
class PlacementCheck
{
public:
    // A part closer than this to the plate or to a part below rests on it: far less than a
    // layer, in millimetres...
    static constexpr double contactMm = 0.05;
    // ... and the most the facets of a round bottom stand off the plate, as a share of the part's
    // height (a sphere of 50 rings: 0.1 %).
    static constexpr double facetShare = 0.003;

    // One line per part the slicer will not print where the scene has it, naming the part and
    // the distance in millimetres; the parts are in scene units, Z up.
    static QStringList warnings(const QVector<ExportMesh> &parts, double mmPerUnit);
};
