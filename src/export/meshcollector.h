#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "document/objectstate.h"
#include "export/exportmesh.h"

class PaintObject;

// Turns paint objects into the triangles the view shows: the Qt 3D geometry behind each mesh,
// welded into closed surfaces and moved into world space by the object's transforms.
class MeshCollector
{
    Q_DECLARE_TR_FUNCTIONS(MeshCollector)

public:
    // The thinnest solid exported, in scene units (a thousandth of a millimetre at 10 mm per
    // unit); anything thinner is flat.
    static constexpr double minThickness = 1e-4;

    // Rebuilds each state's object in a scratch scene and takes its mesh, on several threads at
    // once (each object in a scene of its thread's own). Parts are in the states' order, named by
    // their place in the list ("Cuboid 1", "Text 2"); with onlyIndex in range, only that one.
    // An object that is no solid (flat, like a cuboid of no height, or with coordinates that are
    // not finite, like a cone of length 0) gives no part: one line for each in leftOut
    // ("Cone 3 left out: it is flat (no thickness to print)"), never silently. A hole gives no
    // part either: it only cuts the solids of its group. A group that holds holes gives one
    // part, its solids' union minus its holes; a group whose cut cannot be made gives none and
    // one line in cutFailures ("Group 2: cannot cut it: Group 2/Text 1 intersects itself"),
    // which an export must not ignore.
    static QVector<ExportMesh> collect(const QVector<ObjectState> &states, int onlyIndex = -1,
                                       QStringList *leftOut = nullptr,
                                       QStringList *cutFailures = nullptr);
    // The welded world-space mesh of one live object.
    static ExportMesh meshOf(const PaintObject &object);
    // "Cuboid 3": the kind as the user knows it and the object's 1-based place in the scene.
    static QString partName(PaintObject::Type type, int number);
};
