#pragma once

#include <QtCore/QVector>
#include <QtCore/QSizeF>

// The lines of the plate's grid, measured from the plate's centre as positions are: a thin line
// every `spacing`, a strong one every `strongEvery` lines, none on the plate's rim.
struct GridLines
{
    // Where the lines across X (at these x) and across Y (at these y) lie.
    QVector<float> thinX;
    QVector<float> thinY;
    QVector<float> strongX;
    QVector<float> strongY;

    static GridLines on(const QSizeF &plate, float spacing, int strongEvery);
};
