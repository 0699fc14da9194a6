#pragma once

#include <algorithm>

#include <QtGui/QVector3D>

// A box along the scene's axes, from its lowest corner to its highest; an empty box encloses
// nothing and leaves any box it is united with as it was.
struct AxisBox
{
    QVector3D min;
    QVector3D max;
    bool empty = true;

    static AxisBox around(const QVector3D &point) { return AxisBox { point, point, false }; }
    static AxisBox between(const QVector3D &a, const QVector3D &b)
    {
        return AxisBox::around(a).united(b);
    }

    QVector3D centre() const { return (min + max) * 0.5f; }
    QVector3D size() const { return empty ? QVector3D() : max - min; }

    AxisBox united(const QVector3D &point) const
    {
        if (empty)
            return around(point);
        return AxisBox { QVector3D(std::min(min.x(), point.x()), std::min(min.y(), point.y()),
                                   std::min(min.z(), point.z())),
                         QVector3D(std::max(max.x(), point.x()), std::max(max.y(), point.y()),
                                   std::max(max.z(), point.z())),
                         false };
    }
    AxisBox united(const AxisBox &other) const
    {
        if (other.empty)
            return *this;
        return united(other.min).united(other.max);
    }
    AxisBox grown(const QVector3D &reach) const
    {
        return empty ? *this : AxisBox { min - reach, max + reach, false };
    }
    AxisBox moved(const QVector3D &offset) const
    {
        return empty ? *this : AxisBox { min + offset, max + offset, false };
    }
    // Whether the two boxes' shadows on the plate overlap by more than a touch.
    bool overlapsInPlan(const AxisBox &other, float touch = 1e-4f) const
    {
        return !empty && !other.empty && min.x() < other.max.x() - touch
                && other.min.x() < max.x() - touch && min.y() < other.max.y() - touch
                && other.min.y() < max.y() - touch;
    }
};
