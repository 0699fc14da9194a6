#pragma once

#include <QtGui/QQuaternion>
#include <QtGui/QVector3D>

// A box in scene coordinates that turns with the object it encloses: the centre, the turn from
// the scene's axes to the box's, and the edge lengths along the box's own axes.
struct OrientedBox
{
    QVector3D centre;
    QQuaternion orientation;
    QVector3D size;
};
