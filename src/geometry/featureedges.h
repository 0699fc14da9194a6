#pragma once

#include <QtCore/QVector>
#include <QtGui/QVector3D>

// The edges that outline a triangle mesh: where the faces on either side meet at more than the
// crease angle (a box's twelve edges, a cylinder's two rims but not the seams of its sides), and
// the edges that have a face on one side only. Two points a line, in the mesh's own frame.
QVector<QVector3D> featureEdges(const QVector<QVector3D> &vertices, const QVector<quint32> &indices,
                                float creaseDegrees = 30);
