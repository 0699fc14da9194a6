#pragma once

#include <QtCore/QVector>
#include <QtGui/QVector3D>

#include "paintobjects/orientedbox.h"

// The geometry of lining objects up: boxes along the scene's axes and the shifts that align or
// spread them. Values only, so that every rule can be checked without a scene.
class Arrangement
{
public:
    // A box along the scene's axes.
    struct Box
    {
        QVector3D low;
        QVector3D high;

        QVector3D centre() const { return (low + high) * 0.5f; }
    };

    // Where each box's side, centre or the other side lines up with the selection's: the axis
    // (0 x, 1 y, 2 z) and the side (-1 low, 0 centre, 1 high).
    struct Alignment
    {
        int axis = 0;
        int side = 0;
    };

    // The box along the scene's axes that holds the turned box.
    static Box enclosing(const OrientedBox &box);
    // The box that holds them all.
    static Box united(const QVector<Box> &boxes);
    // The shift of each box that lines it up with the united box.
    static QVector<QVector3D> alignShifts(const QVector<Box> &boxes, Alignment alignment);
    // The shift of each box that spaces the centres evenly along the axis, the lowest and the
    // highest centre staying; no shift for fewer than three boxes.
    static QVector<QVector3D> distributeShifts(const QVector<Box> &boxes, int axis);
};
