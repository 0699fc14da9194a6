#include "geometry/objectbounds.h"

#include <cmath>

#include <Qt3DCore/QTransform>

#include "geometry/shapebounds.h"
#include "paintobjects/curve.h"
#include "paintobjects/paintobject.h"

namespace {

// The object's own frame at rest: where it stands, how it is turned, and its scale without a
// pulse or a shrink.
struct Frame
{
    QVector3D translation;
    QQuaternion rotation;
    float scale = 1.0f;
    // How much more a kind round about its own Y is scaled along it than across it: 1 but
    // while a size handle's drag shows the new length by the transform.
    float alongY = 1.0f;
};

Frame restFrame(const PaintObject &object)
{
    Frame frame;
    if (const Qt3DCore::QTransform *t = object.transform()) {
        frame.translation = t->translation();
        frame.rotation = t->rotation();
    }
    // The round kinds are scaled evenly (the pulse, the shrink), but for a size drag's preview.
    const QVector3D rest = object.restScale();
    frame.scale = rest.x();
    if (rest.x() != 0)
        frame.alongY = std::abs(rest.y() / rest.x());
    return frame;
}

// The box the object reports, which a pulse or a shrink scales about the object's origin, taken
// back to the object's rest scale.
OrientedBox restOrientedBox(const PaintObject &object)
{
    OrientedBox box = object.boundingBox();
    if (const Qt3DCore::QTransform *t = object.transform()) {
        const QVector3D now = t->scale3D();
        const QVector3D rest = object.restScale();
        if (now != rest && now.x() != 0 && now.y() != 0 && now.z() != 0) {
            const QVector3D factor = rest / now;
            box.size *= factor;
            box.centre = t->translation() + (box.centre - t->translation()) * factor.x();
        }
    }
    return box;
}

// A mesh whose axis is its local Y, centred on the origin: from -length/2 to +length/2.
AxisBox frustumAlongY(const Frame &frame, float length, float bottomRadius, float topRadius)
{
    const QVector3D half =
            frame.rotation.rotatedVector(QVector3D(0, length * 0.5f * frame.alongY, 0))
            * frame.scale;
    return ShapeBounds::ofFrustum(frame.translation - half, bottomRadius * frame.scale,
                                  frame.translation + half, topRadius * frame.scale);
}

} // namespace

namespace ObjectBounds {

AxisBox of(const PaintObject &object)
{
    const QVector<qreal> values = object.parameters();
    const Frame frame = restFrame(object);
    const auto value = [&values](int i) { return i < values.size() ? float(values[i]) : 0.0f; };
    switch (object.type()) {
    case PaintObject::Type::Sphere:
        return ShapeBounds::ofSphere(frame.translation, value(0) * frame.scale);
    case PaintObject::Type::Cylinder:
        return frustumAlongY(frame, value(0), value(1), value(1));
    case PaintObject::Type::Cone:
        return frustumAlongY(frame, value(0), value(1), value(2));
    case PaintObject::Type::Torus:
        // The ring lies in its local XY plane.
        return ShapeBounds::ofTorus(frame.translation, frame.rotation.rotatedVector({ 0, 0, 1 }),
                                    value(1) * frame.scale, value(0) * frame.scale);
    case PaintObject::Type::Curve:
        if (const auto *curve = qobject_cast<const Curve *>(&object))
            return ShapeBounds::ofCurveTube(curve->controlPoints(), Curve::tubeRadius,
                                            Curve::curvePointCount);
        return AxisBox();
    default:
        return ShapeBounds::ofBox(restOrientedBox(object));
    }
}

AxisBox ofMovedPart(const PaintObject &object)
{
    if (const auto *curve = qobject_cast<const Curve *>(&object)) {
        const QVector3D point = curve->controlPoints().value(curve->selectedControlPoint());
        const float r = Curve::tubeRadius;
        return AxisBox::around(point).grown(QVector3D(r, r, r));
    }
    return of(object);
}

} // namespace ObjectBounds

namespace ObjectBounds {

OrientedBox restBox(const PaintObject &object)
{
    return restOrientedBox(object);
}

Ray::Hit hit(const Ray &ray, const PaintObject &object)
{
    switch (object.type()) {
    case PaintObject::Type::Sphere: {
        const AxisBox box = of(object);
        return ray.againstSphere(box.centre(), box.size().x() / 2);
    }
    case PaintObject::Type::Curve:
        return ray.against(of(object));
    default:
        return ray.against(restOrientedBox(object));
    }
}

PaintObject *nearestHit(const Ray &ray, const QVector<PaintObject *> &objects, Ray::Hit *nearest)
{
    PaintObject *found = nullptr;
    for (PaintObject *object : objects) {
        if (object->isBeingDeleted())
            continue;
        const Ray::Hit candidate = hit(ray, *object);
        if (candidate.hit && (!found || candidate.distance < nearest->distance)) {
            found = object;
            *nearest = candidate;
        }
    }
    return found;
}

} // namespace ObjectBounds
