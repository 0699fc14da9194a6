/*
 * Finds the box that the camera should show and has Framing turn it into a distance. centre() and
 * distance() each compute that box afresh, so they belong together only while the scene and the
 * plate stay the same between the calls.
 */
#include "view/sceneframing.h"

#include "geometry/framing.h"
#include "geometry/objectbounds.h"
#include "geometry/units.h"
#include "scene/paintentity.h"

namespace {

AxisBox framed(PaintEntity *scene, const QSizeF &plate)
{
    AxisBox box;
    if (scene) {
        for (const PaintObject *object : scene->paintObjects())
            box = box.united(ObjectBounds::of(*object));
    }
    // Also the case without a scene. The box is then flat, at the height of the plate's top: a
    // plate of 4 by 2 spans x from -2 to 2 and y from -1 to 1.
    if (box.empty) {
        const QVector3D half(float(plate.width() / 2), float(plate.height() / 2), 0);
        box = AxisBox::between(QVector3D(0, 0, Units::plateTop) - half,
                               QVector3D(0, 0, Units::plateTop) + half);
    }
    return box;
}

} // namespace

SceneFraming::SceneFraming(QObject *parent)
    : QObject(parent)
{
}

QVector3D SceneFraming::centre(PaintEntity *scene, const QSizeF &plate)
{
    return framed(scene, plate).centre();
}

float SceneFraming::distance(PaintEntity *scene, const QSizeF &plate, float fovDegrees,
                             float aspect)
{
    return Framing::distanceToFit(framed(scene, plate), fovDegrees, aspect);
}

float SceneFraming::orthographicHalfHeight(float distance, float fovDegrees)
{
    return Framing::orthographicHalfHeight(distance, fovDegrees);
}
