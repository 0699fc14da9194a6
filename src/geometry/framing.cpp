/*
 * Works out camera distances from a sphere around the box and the lens angles.
 */
#include "geometry/framing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float margin = 1.1f;
constexpr float degrees = float(M_PI / 180);
} // namespace

namespace Framing {

float distanceToFit(const AxisBox &box, float fovDegrees, float aspect)
{
    // The floor gives an empty box a radius of 0.11, not zero.
    const float radius = std::max(box.size().length() / 2, 0.1f) * margin;
    const float halfVertical = fovDegrees * degrees / 2;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * std::max(aspect, 0.01f));
    // Sine, because the view's edge rays touch the sphere.
    return radius / std::sin(std::min(halfVertical, halfHorizontal));
}

float orthographicHalfHeight(float distance, float fovDegrees)
{
    return distance * std::tan(fovDegrees * degrees / 2);
}

} // namespace Framing
