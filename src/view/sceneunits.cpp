#include "view/sceneunits.h"

#include <QtGui/QMatrix4x4>

#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/units.h"
#include "paintobjects/paintobject.h"

namespace {

// What the position fields measure, in the scene's coordinates: a member of a group is placed by
// its groups' transforms as well.
AxisBox movedPartInScene(const PaintObject &object)
{
    const AxisBox own = ObjectBounds::ofMovedPart(object);
    if (!object.owner() || own.empty)
        return own;
    const QMatrix4x4 frame = object.ownerFrame();
    AxisBox box;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D point((corner & 1) ? own.max.x() : own.min.x(),
                              (corner & 2) ? own.max.y() : own.min.y(),
                              (corner & 4) ? own.max.z() : own.min.z());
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
    return object->position() + object->ownerFrame().inverted().mapVector(way);
}
