#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>

#include "export/exportmesh.h"

class OutputFile;

// Writes a 3MF package as one print: a single mesh object holding every part's triangles, each
// triangle with the base material (named after its part, in its display colour) of its part,
// and the slicer's model description naming each part as a range of those triangles. The model
// is in millimetres. The model's text is made and compressed in pieces on several threads and
// goes into the file as it comes, so a large scene never waits in memory whole.
class ThreeMfWriter
{
public:
    // False with one line in error when the file could not be written or a part is too large
    // for the package.
    static bool write(const QVector<ExportMesh> &meshes, OutputFile *file, QString *error);
};
