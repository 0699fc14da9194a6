#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>

#include "document/objectstate.h"
#include "export/exportmesh.h"

class PaintObject;

// Turns paint objects into the triangles the view shows: the Qt 3D geometry behind each mesh,
// welded into closed surfaces and moved into world space by the object's transforms.
class MeshCollector
{
public:
    // Rebuilds each state's object in a scratch scene and takes its mesh, on several threads at
    // once (each object in a scene of its thread's own). Parts are in the states' order, named by
    // their place in the list ("Cuboid 1", "Text 2"); with onlyIndex in range, only that one.
    // Objects with no volume left after welding (a cuboid of no height) give no part, and
    // neither do holes.
    static QVector<ExportMesh> collect(const QVector<ObjectState> &states, int onlyIndex = -1);
    // The welded world-space mesh of one live object.
    static ExportMesh meshOf(const PaintObject &object);
    // "Cuboid 3": the kind as the user knows it and the object's 1-based place in the scene.
    static QString partName(PaintObject::Type type, int number);
};
