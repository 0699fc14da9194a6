#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVector>

#include "export/exportmesh.h"

class OutputFile;

// Writes Wavefront OBJ: a group per part with a material of its colour from the MTL file beside
// it, and a normal per corner that is the face's own on flat faces and the mean over the faces
// around it where the surface is round.
class ObjWriter
{
public:
    // Faces meeting at less than this angle, in degrees, are one round surface; at more, a
    // crease, whose two sides each keep their own normal.
    static constexpr double creaseDegrees = 35;

    // The OBJ's text into the file, which names the material file by its file name; false
    // when a write failed.
    static bool write(const QVector<ExportMesh> &meshes, const QString &materialFileName,
                      OutputFile *file);
    // The MTL file's text.
    static QByteArray materials(const QVector<ExportMesh> &meshes);
    // Three normal indices per triangle, into the normals it fills: corners whose faces lie
    // within the crease angle of each other share one smoothed normal.
    static void cornerNormals(const ExportMesh &mesh, QVector<QVector3D> *normals,
                              QVector<quint32> *corners);
};
