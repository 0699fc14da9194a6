#include "view/sceneunits.h"

#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/units.h"
#include "paintobjects/paintobject.h"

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
    return object ? Placement::shownPosition(ObjectBounds::ofMovedPart(*object)) : QVector3D();
}

QVector3D SceneUnits::translationFor(PaintObject *object, const QVector3D &shown)
{
    if (!object)
        return QVector3D();
    return Placement::translationFor(object->position(), ObjectBounds::ofMovedPart(*object), shown);
}
