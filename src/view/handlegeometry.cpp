#include "view/handlegeometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/snapping.h"
#include "geometry/units.h"

namespace HandleGeometry {

namespace {

    constexpr double radiansToDegrees = 180 / M_PI;
    // The smallest size a handle makes, in mm.
    constexpr double smallestMm = 0.5;

    // The parameter along the line through `point` in `direction` (a unit vector) of the point
    // nearest to the ray; false when the ray runs along the line.
    bool alongLine(const QVector3D &point, const QVector3D &direction, const Ray &ray, float *t)
    {
        const QVector3D d = ray.direction.normalized();
        const QVector3D w = point - ray.origin;
        const float b = QVector3D::dotProduct(direction, d);
        const float denominator = 1 - b * b;
        if (denominator < 1e-6f)
            return false;
        const float dw = QVector3D::dotProduct(direction, w);
        const float ew = QVector3D::dotProduct(d, w);
        *t = (b * ew - dw) / denominator;
        return true;
    }

    // Where the ray meets the plane through `point` facing `normal`; false when it runs along it.
    bool onPlane(const QVector3D &point, const QVector3D &normal, const Ray &ray, QVector3D *hit)
    {
        const float facing = QVector3D::dotProduct(normal, ray.direction.normalized());
        if (std::abs(facing) < 0.25f)
            return false;
        const float distance = QVector3D::dotProduct(normal, point - ray.origin)
                / QVector3D::dotProduct(normal, ray.direction);
        *hit = ray.at(distance);
        return true;
    }

    QVector3D unit(int axis)
    {
        QVector3D v;
        v[axis] = 1;
        return v;
    }

    // Where on the box the turn handle about `axis` stands, and the way out from there: off the
    // box's middle, which a press there moves, and apart from the size and lift handles. About X on
    // the top's right edge, about Y on its left edge, about Z at the front right corner.
    void turnHandlePlace(int axis, const QVector3D &centre, const QVector3D &half, QVector3D *point,
                         QVector3D *outwards)
    {
        const float s = std::sqrt(0.5f);
        switch (axis) {
        case 0:
            *point = centre + QVector3D(half.x(), 0, half.z());
            *outwards = QVector3D(s, 0, s);
            break;
        case 1:
            *point = centre + QVector3D(-half.x(), 0, half.z());
            *outwards = QVector3D(-s, 0, s);
            break;
        default:
            *point = centre + QVector3D(half.x(), -half.y(), 0);
            *outwards = QVector3D(s, -s, 0);
            break;
        }
    }

    // The scene axis that a turned object's own axis lies nearest to.
    int nearestSceneAxis(const QQuaternion &rotation, int localAxis)
    {
        const QVector3D v = rotation.rotatedVector(unit(localAxis));
        int best = 0;
        for (int axis = 1; axis < 3; ++axis) {
            if (std::abs(v[axis]) > std::abs(v[best]))
                best = axis;
        }
        return best;
    }

    // Of the factors, the one furthest from 1: what a kind that grows evenly grows by.
    float strongest(float a, float b, float c = 1)
    {
        float result = a;
        for (float f : { b, c }) {
            if (std::abs(f - 1) > std::abs(result - 1))
                result = f;
        }
        return result;
    }

} // namespace

QPointF Camera::toView(const QVector3D &point) const
{
    const QVector3D ndc = viewProjection.map(point);
    return QPointF((ndc.x() + 1) / 2 * viewSize.width(), (1 - ndc.y()) / 2 * viewSize.height());
}

float Camera::unitsPerPixel(const QVector3D &point) const
{
    // A short step across the line of sight, measured on the screen.
    QVector3D across = QVector3D::crossProduct(point - eye, QVector3D(0, 0, 1));
    if (across.lengthSquared() < 1e-8f)
        across = QVector3D(1, 0, 0);
    across.normalize();
    const float step = std::max(0.01f, (point - eye).length() * 0.01f);
    const QPointF a = toView(point);
    const QPointF b = toView(point + across * step);
    const double pixels = std::hypot(b.x() - a.x(), b.y() - a.y());
    return pixels > 1e-6 ? float(step / pixels) : 0.f;
}

bool hasSizeHandles(PaintObject::Type type)
{
    return type != PaintObject::Type::Curve && type != PaintObject::Type::Group
            && type != PaintObject::Type::None;
}

bool hasTurnHandles(PaintObject::Type type)
{
    return type != PaintObject::Type::Curve && type != PaintObject::Type::None;
}

QVector<Handle> layout(const AxisBox &box, PaintObject::Type type, const Camera &camera)
{
    QVector<Handle> handles;
    if (box.empty || type == PaintObject::Type::None)
        return handles;
    const QVector3D centre = box.centre();
    const QVector3D half = box.size() / 2;
    const auto add = [&](Handle::Kind kind, const QVector3D &side, int axis,
                         const QVector3D &point) {
        Handle handle;
        handle.kind = kind;
        handle.side = side;
        handle.axis = axis;
        handle.point = point;
        handle.scale = camera.unitsPerPixel(point) * handlePixels;
        handles.append(handle);
    };
    if (hasSizeHandles(type)) {
        for (int x = -1; x <= 1; ++x) {
            for (int y = -1; y <= 1; ++y) {
                if (x == 0 && y == 0)
                    continue;
                const QVector3D side(float(x), float(y), 0);
                add(Handle::Kind::Size, side, -1, centre + side * half);
            }
        }
        add(Handle::Kind::Size, QVector3D(0, 0, 1), 2, centre + QVector3D(0, 0, half.z()));
    }
    if (hasTurnHandles(type)) {
        for (int axis = 0; axis < 3; ++axis) {
            QVector3D near;
            QVector3D outwards;
            turnHandlePlace(axis, centre, half, &near, &outwards);
            // A little way out from the box, however near the camera is.
            add(Handle::Kind::Turn, QVector3D(), axis,
                near + outwards * camera.unitsPerPixel(near) * handlePixels * 2.f);
        }
    }
    const QVector3D top = centre + QVector3D(0, 0, half.z());
    add(Handle::Kind::Lift, QVector3D(0, 0, 1), 2,
        top + QVector3D(0, 0, camera.unitsPerPixel(top) * liftPixels));
    return handles;
}

int hitAt(const QVector<Handle> &handles, const QPointF &viewPoint, const Camera &camera)
{
    int best = -1;
    double bestDistance = grabPixels;
    for (int i = 0; i < handles.size(); ++i) {
        const QPointF at = camera.toView(handles.at(i).point);
        const double distance = std::hypot(at.x() - viewPoint.x(), at.y() - viewPoint.y());
        // The nearer to the eye wins between two handles the pointer reaches both of.
        if (distance < bestDistance
            || (best >= 0 && distance <= bestDistance + 0.5
                && (handles.at(i).point - camera.eye).length()
                        < (handles.at(best).point - camera.eye).length())) {
            best = i;
            bestDistance = std::min(distance, bestDistance);
        }
    }
    return best;
}

QVector3D draggedSize(const QVector3D &startSize, const QVector3D &side, const QVector3D &grip,
                      const Ray &pressRay, const Ray &ray, double stepMm, bool proportional)
{
    QVector3D moved;
    if (side.z() != 0) {
        float from = 0;
        float to = 0;
        if (alongLine(grip, unit(2), pressRay, &from) && alongLine(grip, unit(2), ray, &to))
            moved.setZ(to - from);
    } else {
        const Ray::Hit from = pressRay.atHeight(grip.z());
        const Ray::Hit to = ray.atHeight(grip.z());
        if (from.hit && to.hit)
            moved = to.point - from.point;
    }
    const double smallest = std::max(smallestMm, stepMm);
    QVector3D size = startSize;
    QVector3D factor(1, 1, 1);
    for (int axis = 0; axis < 3; ++axis) {
        if (side[axis] == 0 || startSize[axis] <= 0)
            continue;
        const double mm = Units::toMm(startSize[axis] + side[axis] * moved[axis]);
        size[axis] = float(Units::toUnits(std::max(smallest, Snapping::snapped(mm, stepMm))));
        factor[axis] = size[axis] / startSize[axis];
    }
    if (!proportional)
        return size;
    // The larger change leads; the other sizes follow it, unsnapped.
    float lead = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (side[axis] != 0 && std::abs(factor[axis] - 1) >= std::abs(lead - 1))
            lead = factor[axis];
    }
    for (int axis = 0; axis < 3; ++axis)
        size[axis] = startSize[axis] * lead;
    return size;
}

QVector<qreal> reshaped(PaintObject::Type type, const QVector<qreal> &parameters,
                        const QQuaternion &rotation, const QVector3D &startSize,
                        const QVector3D &size)
{
    QVector3D sceneFactor(1, 1, 1);
    for (int axis = 0; axis < 3; ++axis) {
        if (startSize[axis] > 0)
            sceneFactor[axis] = size[axis] / startSize[axis];
    }
    // How much the object's own axes grow.
    QVector3D f;
    for (int axis = 0; axis < 3; ++axis)
        f[axis] = sceneFactor[nearestSceneAxis(rotation, axis)];
    QVector<qreal> values = parameters;
    switch (type) {
    case PaintObject::Type::Cuboid:
        for (int axis = 0; axis < 3 && axis < values.size(); ++axis)
            values[axis] *= f[axis];
        break;
    case PaintObject::Type::Sphere:
        if (!values.isEmpty())
            values[0] *= strongest(f.x(), f.y(), f.z());
        break;
    case PaintObject::Type::Cylinder:
    case PaintObject::Type::Cone:
        // Their axis is their own Y; across it they stay round.
        if (values.size() >= 3) {
            const float across = strongest(f.x(), f.z());
            values[0] *= f.y();
            values[1] *= across;
            if (type == PaintObject::Type::Cone)
                values[2] *= across;
        }
        break;
    case PaintObject::Type::Torus:
        // The ring lies in its own XY plane: its height is the tube's, and across it reaches
        // the ring's radius plus the tube's.
        if (values.size() >= 2) {
            const qreal tube = values[0] * f.z();
            const qreal outer = (values[1] + values[0]) * strongest(f.x(), f.y());
            values[0] = tube;
            values[1] = std::max(outer - tube, tube * 0.05);
        }
        break;
    case PaintObject::Type::ExtrudedText:
        if (!values.isEmpty())
            values[0] *= strongest(f.x(), f.y(), f.z());
        break;
    default:
        break;
    }
    return values;
}

bool scaleOfReshape(PaintObject::Type type, const QVector<qreal> &start,
                    const QVector<qreal> &values, QVector3D *scale)
{
    const auto factor = [&](int i) {
        return i < start.size() && i < values.size() && start[i] > 0 ? float(values[i] / start[i])
                                                                     : 1.0f;
    };
    switch (type) {
    case PaintObject::Type::Cuboid:
        *scale = QVector3D(factor(0), factor(1), factor(2));
        return true;
    case PaintObject::Type::Sphere:
        *scale = QVector3D(factor(0), factor(0), factor(0));
        return true;
    case PaintObject::Type::Cylinder:
    case PaintObject::Type::Cone: {
        // Along their own Y the length, across it the radius (a cone's pointed end has none).
        const float across = start.value(1) > 0 ? factor(1) : factor(2);
        if (type == PaintObject::Type::Cone && start.value(1) > 0 && start.value(2) > 0
            && std::abs(factor(2) - across) > 1e-6f * across)
            return false;
        *scale = QVector3D(across, factor(0), across);
        return true;
    }
    default:
        return false;
    }
}

QVector3D reshapedCentre(const AxisBox &start, const QVector3D &side, const QVector3D &size)
{
    QVector3D centre = start.centre();
    for (int axis = 0; axis < 3; ++axis) {
        if (side[axis] > 0 || axis == 2)
            centre[axis] = start.min[axis] + size[axis] / 2;
        else if (side[axis] < 0)
            centre[axis] = start.max[axis] - size[axis] / 2;
    }
    return centre;
}

double turnAngle(int axis, const QVector3D &centre, const Ray &pressRay, const Ray &ray,
                 const Camera &camera, const QPointF &pressPixel, const QPointF &pixel,
                 const QVector3D &grip)
{
    const QVector3D normal = unit(axis);
    const QVector3D u = (grip - centre - normal * QVector3D::dotProduct(grip - centre, normal));
    if (u.lengthSquared() < 1e-10f)
        return 0;
    const QVector3D uDir = u.normalized();
    const QVector3D vDir = QVector3D::crossProduct(normal, uDir);
    QVector3D from;
    QVector3D to;
    if (onPlane(centre, normal, pressRay, &from) && onPlane(centre, normal, ray, &to)) {
        const auto angleOf = [&](const QVector3D &p) {
            const QVector3D d = p - centre;
            return std::atan2(QVector3D::dotProduct(d, vDir), QVector3D::dotProduct(d, uDir));
        };
        double turned = angleOf(to) - angleOf(from);
        while (turned > M_PI)
            turned -= 2 * M_PI;
        while (turned < -M_PI)
            turned += 2 * M_PI;
        return turned * radiansToDegrees;
    }
    // The turn's plane is seen edge on: the pointer's way along the handle's path on the
    // screen turns it, a radius's length on the screen for a radian.
    const float radius = u.length();
    const QPointF at = camera.toView(grip);
    const QPointF ahead = camera.toView(grip + vDir * radius * 0.01f);
    const QPointF tangent = (ahead - at) * 100;
    const double length = std::hypot(tangent.x(), tangent.y());
    if (length < 1)
        return 0;
    const QPointF moved = pixel - pressPixel;
    return (moved.x() * tangent.x() + moved.y() * tangent.y()) / (length * length)
            * radiansToDegrees;
}

float liftHeight(const QVector3D &grip, const Ray &pressRay, const Ray &ray, double stepMm)
{
    float from = 0;
    float to = 0;
    if (!alongLine(grip, unit(2), pressRay, &from) || !alongLine(grip, unit(2), ray, &to))
        return 0;
    return float(Units::toUnits(Snapping::snapped(Units::toMm(to - from), stepMm)));
}

} // namespace HandleGeometry
