/*
 * Converts between scene units and millimetres and between an object's own position and the one
 * shown for it, and tells which shown values differ among objects. It keeps no state.
 * shownPosition() and translationFor() measure the same part of an object, so that a value typed
 * over a shown one moves it by the difference. selectionDifferences() orders the selection and
 * leaves the comparing to differences().
 */
#include "view/sceneunits.h"

#include <cmath>

#include <QtGui/QMatrix4x4>

#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/units.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

// What the position fields measure, in the scene's coordinates: a member of a group is placed by
// its groups' transforms as well.
AxisBox movedPartInScene(const PaintObject &object)
{
    const AxisBox own = ObjectBounds::ofMovedPart(object);
    // Without an owner the object's box is already in the scene's coordinates, and an empty box
    // has no corners to map.
    if (!object.owner() || own.empty)
        return own;
    const QMatrix4x4 frame = object.ownerFrame();
    AxisBox box;
    // Bits 0, 1 and 2 of the number choose max or min for x, y and z: corner 5, binary 101, is max
    // x, min y, max z. All eight are mapped because a turned frame can bring any of them to the
    // outside.
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D point((corner & 1) ? own.max.x() : own.min.x(),
                              (corner & 2) ? own.max.y() : own.min.y(),
                              (corner & 4) ? own.max.z() : own.min.z());
        // The first corner starts the box, the others widen it. The result encloses the turned
        // box, so it can be larger than the body itself.
        box = corner == 0 ? AxisBox::around(frame.map(point)) : box.united(frame.map(point));
    }
    return box;
}

} // namespace

SceneUnits::SceneUnits(QObject *parent)
    : QObject(parent)
{
}

double SceneUnits::mmPerUnit()
{
    return Units::mmPerUnit;
}

double SceneUnits::plateTop()
{
    return Units::plateTop;
}

double SceneUnits::toMm(double units)
{
    return Units::toMm(units);
}

double SceneUnits::toUnits(double mm)
{
    return Units::toUnits(mm);
}

QVector3D SceneUnits::shownPosition(PaintObject *object)
{
    return object ? Placement::shownPosition(movedPartInScene(*object)) : QVector3D();
}

QVector3D SceneUnits::translationFor(PaintObject *object, const QVector3D &shown)
{
    if (!object)
        return QVector3D();
    if (!object->owner())
        return Placement::translationFor(object->position(), ObjectBounds::ofMovedPart(*object),
                                         shown);
    // The way to go in the scene, turned into the frame of the member's group.
    const QVector3D way = Placement::translationFor(QVector3D(), movedPartInScene(*object), shown);
    // The way is a difference between two places, so mapVector leaves out the group's translation
    // and undoes only its turn and scale. In a group scaled by 2, a way of 6 in the scene is 3
    // here.
    return object->position() + object->ownerFrame().inverted().mapVector(way);
}

namespace {

// Apart by more than the fields show: half their last decimal (0.01 mm, 0.1°).
bool apart(double a, double b, double shownStep)
{
    // For a step of 0.01, values 0.004 apart count as equal and values 0.006 apart as different.
    return std::abs(a - b) > shownStep / 2;
}

QVariantList axesApart(const QVector<QVector3D> &values, double shownStep)
{
    QVariantList flags;
    for (int axis = 0; axis < 3; ++axis) {
        bool differ = false;
        for (const QVector3D &value : values)
            differ = differ || apart(value[axis], values.first()[axis], shownStep);
        flags.append(differ);
    }
    return flags;
}

} // namespace

// The first object is the reference that the others are compared with, and its kind decides which
// shape values are looked at. An empty list gives a map without keys.
QVariantMap SceneUnits::differences(const QVector<PaintObject *> &objects)
{
    QVariantMap result;
    if (objects.isEmpty())
        return result;
    QVector<QVector3D> positions;
    QVector<QVector3D> angles;
    for (PaintObject *object : objects) {
        positions.append(shownPosition(object));
        angles.append(object->rotation());
    }
    result.insert(QStringLiteral("position"), axesApart(positions, 0.01));
    result.insert(QStringLiteral("angle"), axesApart(angles, 0.1));
    const PaintObject *first = objects.first();
    const QVector<qreal> values = first->parameters();
    QVariantList shape;
    for (int i = 0; i < values.size(); ++i) {
        bool differ = false;
        for (const PaintObject *object : objects) {
            // Objects of another kind are passed over, as their values mean something else.
            // value(i) gives 0 where a list is shorter, and the conversion makes the 0.01 a step
            // in millimetres.
            if (object->type() == first->type())
                differ = differ
                        || apart(toMm(object->parameters().value(i)), toMm(values.at(i)), 0.01);
        }
        shape.append(differ);
    }
    result.insert(QStringLiteral("shape"), shape);
    bool colours = false;
    for (const PaintObject *object : objects)
        colours = colours || object->color() != first->color();
    result.insert(QStringLiteral("color"), colours);
    return result;
}

QVariantMap SceneUnits::selectionDifferences(PaintEntity *scene)
{
    if (!scene)
        return {};
    QVector<PaintObject *> objects = scene->selectedPaintObjects();
    if (PaintObject *active = scene->activePaintObject()) {
        // Works on a local copy, so the scene's selection keeps its order. Removing before
        // prepending keeps the active object from being listed twice.
        objects.removeOne(active);
        objects.prepend(active);
    }
    return differences(objects);
}
