/*
 * Casts a ray from a point of the view into the scene and intersects it with a level plane, boxes
 * or a sphere. Distances count in lengths of the direction, which is not normalised: through()
 * makes it span the view volume, so 0 lies on the near plane and 1 on the far one. A miss returns
 * a default Hit, whose hit flag is false.
 */
#include "geometry/ray.h"

#include <cmath>
#include <limits>

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

Ray Ray::through(const QPointF &viewPoint, const QSizeF &viewSize, const QMatrix4x4 &viewProjection)
{
    bool invertible = false;
    const QMatrix4x4 unproject = viewProjection.inverted(&invertible);
    if (!invertible || viewSize.width() <= 0 || viewSize.height() <= 0)
        return Ray();
    // View coordinates run down from the top left, clip coordinates up from the centre, hence the
    // flipped y: in a view of 800 by 600 the point (200, 150) becomes (-0.5, 0.5).
    const float x = float(2 * viewPoint.x() / viewSize.width() - 1);
    const float y = float(1 - 2 * viewPoint.y() / viewSize.height());
    const QVector3D near = unproject.map(QVector3D(x, y, -1));
    return Ray { near, unproject.map(QVector3D(x, y, 1)) - near };
}

Ray::Hit Ray::atHeight(float z) const
{
    Hit hit;
    if (std::abs(direction.z()) < std::numeric_limits<float>::epsilon())
        return hit;
    const float distance = (z - origin.z()) / direction.z();
    if (distance < 0)
        return hit;
    hit.hit = true;
    hit.distance = distance;
    hit.point = at(distance);
    // Rounding in at() could leave the point slightly off the plane, so its height is set exactly.
    hit.point.setZ(z);
    hit.normal = QVector3D(0, 0, direction.z() < 0 ? 1 : -1);
    return hit;
}

Ray::Hit Ray::against(const AxisBox &box) const
{
    // The ray against the box's three pairs of faces: it is inside the box between the last face
    // pair it enters and the first it leaves.
    Hit hit;
    if (box.empty)
        return hit;
    float enter = 0;
    float leave = std::numeric_limits<float>::max();
    int enteredAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces stays between them or outside them for its whole
        // length; dividing by its direction here could divide by zero.
        if (std::abs(direction[axis]) < std::numeric_limits<float>::epsilon()) {
            if (origin[axis] < box.min[axis] || origin[axis] > box.max[axis])
                return hit;
            continue;
        }
        float near = (box.min[axis] - origin[axis]) / direction[axis];
        float far = (box.max[axis] - origin[axis]) / direction[axis];
        // A ray running towards the negative side meets the max face first. From z = 10 with
        // direction -2, a box from -1 to 1 gives 5.5 and 4.5, swapped to enter at 4.5 and leave at
        // 5.5.
        if (near > far)
            std::swap(near, far);
        if (near > enter) {
            enter = near;
            enteredAxis = axis;
        }
        leave = std::min(leave, far);
    }
    // enteredAxis stays -1 when the origin is inside the box, so a ray starting there misses,
    // unlike in againstSphere().
    if (enter > leave || enteredAxis < 0)
        return hit;
    hit.hit = true;
    hit.distance = enter;
    hit.point = at(enter);
    // Exactly on the face it entered.
    const bool fromBelow = direction[enteredAxis] > 0;
    hit.point[enteredAxis] = fromBelow ? box.min[enteredAxis] : box.max[enteredAxis];
    hit.normal[enteredAxis] = fromBelow ? -1 : 1;
    return hit;
}

Ray::Hit Ray::against(const OrientedBox &box) const
{
    // In the box's own frame the box lies along the axes.
    const QQuaternion back = box.orientation.inverted();
    // Turning keeps lengths, so the distance found in the box's frame holds for this ray too; only
    // the point and the normal have to be turned back.
    const Ray local { back.rotatedVector(origin - box.centre), back.rotatedVector(direction) };
    Hit hit = local.against(AxisBox { -box.size / 2, box.size / 2, false });
    if (hit.hit) {
        hit.point = box.centre + box.orientation.rotatedVector(hit.point);
        hit.normal = box.orientation.rotatedVector(hit.normal);
    }
    return hit;
}

Ray::Hit Ray::againstSphere(const QVector3D &centre, float radius) const
{
    Hit hit;
    const float a = QVector3D::dotProduct(direction, direction);
    if (a == 0 || radius <= 0)
        return hit;
    const QVector3D offset = origin - centre;
    const float b = QVector3D::dotProduct(offset, direction);
    const float c = QVector3D::dotProduct(offset, offset) - radius * radius;
    // b is half the usual linear term of the quadratic, so its factors 2 and 4 drop out.
    const float discriminant = b * b - a * c;
    if (discriminant < 0)
        return hit;
    float distance = (-b - std::sqrt(discriminant)) / a;
    // A negative first root puts the near side behind the origin; the far side still counts if the
    // origin is inside the sphere.
    if (distance < 0)
        distance = (-b + std::sqrt(discriminant)) / a;
    if (distance < 0)
        return hit;
    hit.hit = true;
    hit.distance = distance;
    hit.point = at(distance);
    hit.normal = (hit.point - centre) / radius;
    return hit;
}
