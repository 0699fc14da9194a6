/*
 * Converts between a box in scene units and the millimetre position a user reads, and finds the
 * height at which an object comes to rest. translationFor() applies only the difference between
 * the wanted and the present reading, so it needs no knowledge of how the object's translation
 * relates to its box.
 */
#include "geometry/placement.h"

#include "geometry/units.h"

namespace Placement {

QVector3D shownPosition(const AxisBox &bounds)
{
    const QVector3D centre = bounds.centre();
    return QVector3D(float(Units::toMm(centre.x())), float(Units::toMm(centre.y())),
                     float(Units::toMm(bounds.min.z() - Units::plateTop)));
}

QVector3D translationFor(const QVector3D &translation, const AxisBox &bounds,
                         const QVector3D &shown)
{
    const QVector3D now = shownPosition(bounds);
    const QVector3D change = shown - now;
    return translation
            + QVector3D(float(Units::toUnits(change.x())), float(Units::toUnits(change.y())),
                        float(Units::toUnits(change.z())));
}

float restingHeight(const AxisBox &moved, const QVector<AxisBox> &others)
{
    float height = Units::plateTop;
    // A small sinking into the one below (rounding, or a press a hair low) still rests on it.
    const float middle = moved.centre().z();
    for (const AxisBox &other : others) {
        // A box from 0.05 to 1.05 has its middle at 0.55: a top at 0.5 holds it up, one at 0.6 is
        // passed over.
        if (!other.overlapsInPlan(moved) || other.max.z() > middle)
            continue;
        height = std::max(height, other.max.z());
    }
    return height;
}

} // namespace Placement
