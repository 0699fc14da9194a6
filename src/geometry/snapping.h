#pragma once

#include <cmath>

#include <QtGui/QVector3D>

// Rounding to the snap step the user chose: lengths in mm, turns in degrees. A step of zero or
// less snaps nothing.
namespace Snapping {

inline double snapped(double value, double step)
{
    return step > 0 ? std::round(value / step) * step : value;
}

// The plan's X and Y rounded; the height stays.
inline QVector3D snappedInPlan(const QVector3D &value, double step)
{
    return QVector3D(float(snapped(value.x(), step)), float(snapped(value.y(), step)), value.z());
}

// The snap steps offered, in mm; 0 is off.
constexpr double steps[] = { 0, 0.5, 1, 2, 5, 10 };
constexpr double defaultStep = 1;
// Turns snap to this many degrees.
constexpr double turnStep = 15;

} // namespace Snapping
