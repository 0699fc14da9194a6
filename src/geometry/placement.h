#pragma once

#include <QtCore/QVector>
#include <QtGui/QVector3D>

#include "geometry/axisbox.h"

// Where things stand, as the user reads and sets it: positions in millimetres with X and Y of an
// object's middle from the plate's centre and Z of its lowest point above the plate's top, and
// the heights things rest at when they are stacked or dropped.
namespace Placement {

// The position a user reads for an object whose body (or moved part) has these bounds, in mm.
QVector3D shownPosition(const AxisBox &bounds);
// The translation that makes an object at `translation` with `bounds` read `shown` (mm).
QVector3D translationFor(const QVector3D &translation, const AxisBox &bounds,
                         const QVector3D &shown);
// The height at which something with the footprint of `moved` rests when it is lowered from
// where it is: the highest top among `others` below its bottom whose plan overlaps it, or the
// plate's top. Tops above its bottom are in the way only if they are below its middle.
float restingHeight(const AxisBox &moved, const QVector<AxisBox> &others);

} // namespace Placement
