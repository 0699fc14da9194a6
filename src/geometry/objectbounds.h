#pragma once

#include <QtCore/QVector>

#include "geometry/axisbox.h"
#include "geometry/ray.h"
#include "paintobjects/orientedbox.h"

class PaintObject;

// How far a paint object reaches along the scene's axes, as it stands when no pulse or shrink
// plays: what positions are measured from, what stacks on what, and what the camera frames.
namespace ObjectBounds {

// The box around the object's body (a curve: its tube).
AxisBox of(const PaintObject &object);
// The box around what the move bar and the position fields move: the whole object, or a curve's
// selected control point with the tube around it.
AxisBox ofMovedPart(const PaintObject &object);
// The object's turned box at rest.
OrientedBox restBox(const PaintObject &object);

// Where the ray first meets the object: a sphere exactly, the other kinds at their turned box,
// a curve at the box around its tube.
Ray::Hit hit(const Ray &ray, const PaintObject &object);
// The object the ray meets first among `objects`, or null, and where.
PaintObject *nearestHit(const Ray &ray, const QVector<PaintObject *> &objects, Ray::Hit *hit);

} // namespace ObjectBounds
