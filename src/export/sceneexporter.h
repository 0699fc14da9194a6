#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "export/exportmesh.h"
#include "geometry/units.h"

// Writes exported parts to a file whose name ends in the format's suffix: binary STL (one
// solid), 3MF, glTF 2.0 binary and JSON with embedded buffers, and Wavefront OBJ with its MTL.
// STL, 3MF and OBJ are in millimetres with Z up and the plate's top face at z = 0; glTF is in
// metres with Y up, the axes and unit every glTF reader assumes.
class SceneExporter
{
public:
    enum class Format { None, Stl, ThreeMf, Glb, Gltf, Obj };

    static constexpr double defaultMmPerUnit = Units::mmPerUnit;
    // The largest factor the dialog and the command line take: beyond it a scene no longer fits
    // the single-precision coordinates every one of these formats stores.
    static constexpr double maxMmPerUnit = 100000.0;

    // The format a file name asks for by its suffix, in any letter case; None for any other.
    static Format formatOf(const QString &path);
    // The suffixes, without dots, in the order the formats are offered.
    static QStringList suffixes();

    // Whether a file of this name and this factor can be asked for; false with one line in
    // error when not. write() checks the same first.
    static bool check(const QString &path, double mmPerUnit, QString *error);
    // Writes every file of the format (an OBJ's MTL beside it) through QSaveFile, so a failure
    // leaves an existing file as it was and no partial one. On failure returns false with one
    // line that names the file and the reason.
    static bool write(const QVector<ExportMesh> &meshes, const QString &path, double mmPerUnit,
                      QString *error);
    // A failure's line with the objects that were left out, when they are why nothing was
    // exported.
    static QString withLeftOut(const QString &error, const QStringList &leftOut);
    // The line for an export that ran out of memory.
    static QString outOfMemory(const QString &path);
};
