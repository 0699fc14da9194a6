#pragma once

#include <QtGui/QMatrix4x4>
#include <QtGui/QVector3D>

#include "geometry/axisbox.h"
#include "paintobjects/orientedbox.h"

class QPointF;
class QSizeF;

// A ray from the eye through a point of the view, and where it meets the scene's shapes: the
// distance along it (in units of its direction's length), the point and the face's outward normal.
struct Ray
{
    QVector3D origin;
    QVector3D direction;

    struct Hit
    {
        bool hit = false;
        float distance = 0;
        QVector3D point;
        QVector3D normal;
    };

    // The ray through `viewPoint` of a view of `viewSize` seen through `viewProjection` (the
    // projection times the view matrix); a zero direction if the matrix cannot be inverted.
    static Ray through(const QPointF &viewPoint, const QSizeF &viewSize,
                       const QMatrix4x4 &viewProjection);

    QVector3D at(float distance) const { return origin + direction * distance; }
    // Where the ray crosses the level plane at height `z`, ahead of its origin.
    Hit atHeight(float z) const;
    Hit against(const AxisBox &box) const;
    Hit against(const OrientedBox &box) const;
    Hit againstSphere(const QVector3D &centre, float radius) const;
};
