#pragma once

#include <QtCore/QVector>
#include <QtGui/QQuaternion>
#include <QtGui/QVector3D>

#include "geometry/axisbox.h"
#include "paintobjects/orientedbox.h"

// The tightest boxes along the scene's axes around the round shapes, however they are turned:
// each is exact, not the box around a turned box, so that a turned cylinder's lowest point is
// where its rim is.
namespace ShapeBounds {

// The box around a turned box's eight corners.
AxisBox ofBox(const OrientedBox &box);
AxisBox ofSphere(const QVector3D &centre, float radius);
// A flat disc of `radius` about `centre`, facing `normal` (of any length but zero).
AxisBox ofDisc(const QVector3D &centre, const QVector3D &normal, float radius);
// A cone cut flat at both ends (a cylinder when both radii agree): from `bottom` with
// `bottomRadius` to `top` with `topRadius`.
AxisBox ofFrustum(const QVector3D &bottom, float bottomRadius, const QVector3D &top,
                  float topRadius);
// A ring of `radius` to its tube's middle, about `centre`, facing `normal`, its tube `tubeRadius`
// thick.
AxisBox ofTorus(const QVector3D &centre, const QVector3D &normal, float radius, float tubeRadius);
// A tube of `tubeRadius` along the quadratic curve through `controlPoints` (three), sampled at
// `samples` points as the curve draws it.
AxisBox ofCurveTube(const QVector<QVector3D> &controlPoints, float tubeRadius, int samples);
// The point of a quadratic curve at t in [0, 1].
QVector3D quadraticPoint(const QVector<QVector3D> &controlPoints, float t);

} // namespace ShapeBounds
