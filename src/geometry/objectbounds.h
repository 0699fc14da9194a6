#pragma once

#include "geometry/axisbox.h"

class PaintObject;

// How far a paint object reaches along the scene's axes, as it stands when no pulse or shrink
// plays: what positions are measured from, what stacks on what, and what the camera frames.
namespace ObjectBounds {

// The box around the object's body (a curve: its tube).
AxisBox of(const PaintObject &object);
// The box around what the move bar and the position fields move: the whole object, or a curve's
// selected control point with the tube around it.
AxisBox ofMovedPart(const PaintObject &object);

} // namespace ObjectBounds
