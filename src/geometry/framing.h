#pragma once

#include <QtGui/QVector3D>

#include "geometry/axisbox.h"

// How far a camera stands from what it frames: the sphere around the box fits the narrower of
// the view's two angles, with a small margin.
namespace Framing {

// The camera's distance from the box's centre, for a vertical field of view of `fovDegrees`
// and a view `aspect` (width over height) wide.
float distanceToFit(const AxisBox &box, float fovDegrees, float aspect);
// The half height that an orthographic lens shows at `distance` to match the perspective one.
float orthographicHalfHeight(float distance, float fovDegrees);

} // namespace Framing
