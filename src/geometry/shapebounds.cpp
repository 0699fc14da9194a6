/*
 * Computes boxes along the scene's axes for shapes placed anywhere in it. The disc is the building
 * block for the round solids: a frustum joins the boxes of its two end discs, and a torus grows a
 * disc's box by the tube's radius. Turned boxes and curves are gathered point by point instead.
 */
#include "geometry/shapebounds.h"

#include <cmath>

namespace ShapeBounds {

AxisBox ofBox(const OrientedBox &box)
{
    AxisBox bounds;
    const QVector3D half = box.size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the signs along x, y and z: corner 5 is (+x, -y, +z).
        const QVector3D local((corner & 1) ? half.x() : -half.x(),
                              (corner & 2) ? half.y() : -half.y(),
                              (corner & 4) ? half.z() : -half.z());
        bounds = bounds.united(box.centre + box.orientation.rotatedVector(local));
    }
    return bounds;
}

AxisBox ofSphere(const QVector3D &centre, float radius)
{
    return AxisBox::around(centre).grown(QVector3D(radius, radius, radius));
}

AxisBox ofDisc(const QVector3D &centre, const QVector3D &normal, float radius)
{
    // Along each axis a disc reaches its radius times the sine of the angle between the axis and
    // the disc's normal.
    const QVector3D n = normal.normalized();
    const auto reach = [radius](float component) {
        // The max() keeps rounding in the normal from putting a negative number under the root. A
        // disc of radius 2 facing z reaches 2 along x and y and 0 along z.
        return radius * std::sqrt(std::max(0.0f, 1.0f - component * component));
    };
    return AxisBox::around(centre).grown(QVector3D(reach(n.x()), reach(n.y()), reach(n.z())));
}

AxisBox ofFrustum(const QVector3D &bottom, float bottomRadius, const QVector3D &top,
                  float topRadius)
{
    const QVector3D axis = top - bottom;
    // Ends that coincide leave no direction for the discs to face.
    if (axis.lengthSquared() == 0.0f)
        return ofSphere(bottom, std::max(bottomRadius, topRadius));
    // The side between the two end discs is straight: the discs' rims reach furthest.
    return ofDisc(bottom, axis, bottomRadius).united(ofDisc(top, axis, topRadius));
}

AxisBox ofTorus(const QVector3D &centre, const QVector3D &normal, float radius, float tubeRadius)
{
    return ofDisc(centre, normal, radius).grown(QVector3D(tubeRadius, tubeRadius, tubeRadius));
}

QVector3D quadraticPoint(const QVector<QVector3D> &controlPoints, float t)
{
    const float u = 1.0f - t;
    return controlPoints.at(0) * (u * u) + controlPoints.at(1) * (2 * u * t)
            + controlPoints.at(2) * (t * t);
}

AxisBox ofCurveTube(const QVector<QVector3D> &controlPoints, float tubeRadius, int samples)
{
    if (controlPoints.size() != 3 || samples < 2)
        return AxisBox();
    AxisBox bounds;
    // Dividing by samples - 1 puts the first point at t = 0 and the last at t = 1, which is why
    // one sample is not enough; five give 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < samples; ++i)
        bounds = bounds.united(quadraticPoint(controlPoints, float(i) / float(samples - 1)));
    return bounds.grown(QVector3D(tubeRadius, tubeRadius, tubeRadius));
}

} // namespace ShapeBounds
