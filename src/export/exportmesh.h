#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QVector3D>

// One exported part: a closed triangle mesh in scene units and world space (Z up, the plate's
// top face still at its scene height), with the name and colour the part carries into a file.
struct ExportMesh
{
    QString name;
    // The named part a group makes ("Group 1") that this mesh belongs to with the group's other
    // members; empty for an object that is a part of its own.
    QString group;
    QColor color;
    QVector<QVector3D> vertices;
    // Three indices into vertices per triangle, counter-clockwise seen from outside.
    QVector<quint32> indices;

    int triangleCount() const { return indices.size() / 3; }
    bool isEmpty() const { return indices.isEmpty(); }
};
