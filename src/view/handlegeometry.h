#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QVector>
#include <QtGui/QMatrix4x4>
#include <QtGui/QQuaternion>
#include <QtGui/QVector3D>

#include "geometry/axisbox.h"
#include "geometry/ray.h"
#include "paintobjects/paintobject.h"

// Where the handles on a selected object stand and what a drag of each does to it: the size
// handles on the sides, the plan's corners and the top of its box, a turn handle for each axis
// and the lift handle above it. Lengths are in scene units unless a name says mm.
namespace HandleGeometry {

struct Handle
{
    enum class Kind { Size, Turn, Lift };
    Kind kind = Kind::Size;
    // A size handle: the side it is on, -1, 0 or 1 along each axis. A turn handle: its axis.
    QVector3D side;
    int axis = -1;
    QVector3D point;
    // The handle's drawn size in scene units at `point`, for it to keep its size on screen.
    float scale = 1;
};

// What the camera shows: its matrices and the view's size in pixels.
struct Camera
{
    QMatrix4x4 viewProjection;
    QVector3D eye;
    QSizeF viewSize;

    QPointF toView(const QVector3D &point) const;
    // Scene units per pixel at `point`, across the view.
    float unitsPerPixel(const QVector3D &point) const;
};

// Handles are this many pixels across, and a press this close to one takes it.
constexpr float handlePixels = 14;
constexpr float grabPixels = 11;
// The lift handle stands this many pixels above the box's top.
constexpr float liftPixels = 42;

// Which handles a kind gets: a curve has only the lift handle (its control spheres shape it), a
// group lifts and turns, every other kind also has size handles.
bool hasSizeHandles(PaintObject::Type type);
bool hasTurnHandles(PaintObject::Type type);

// The handles around `box` as `camera` shows them.
QVector<Handle> layout(const AxisBox &box, PaintObject::Type type, const Camera &camera);
// The handle nearest to the view's point within grabPixels, or -1.
int hitAt(const QVector<Handle> &handles, const QPointF &viewPoint, const Camera &camera);

// The box size (scene units) that a drag of a size handle on `side` asks for when the pointer's
// ray goes from `pressRay` to `ray`: the sides dragged follow the pointer, snapped in mm to
// `stepMm` (0: free), never below a small size. With `proportional`, every axis grows by the
// factor of the dragged one (the larger of a corner's two).
QVector3D draggedSize(const QVector3D &startSize, const QVector3D &side, const QVector3D &grip,
                      const Ray &pressRay, const Ray &ray, double stepMm, bool proportional);
// The shape values that give an object of `type`, turned by `rotation`, with `parameters` and
// a box of `startSize`, the box `size`: each kind by its own values (a sphere's radius grows
// evenly, a text's scale).
QVector<qreal> reshaped(PaintObject::Type type, const QVector<qreal> &parameters,
                        const QQuaternion &rotation, const QVector3D &startSize,
                        const QVector3D &size);
// How much each of the object's own axes grows when its shape values go from `start` to
// `values`, for a kind whose mesh such a change scales about its middle: a cuboid, a sphere, a
// cylinder and a cone (their radii in proportion). False for the others (a torus's radii, a
// text's depth that keeps its mm): they are shaped anew.
bool scaleOfReshape(PaintObject::Type type, const QVector<qreal> &start,
                    const QVector<qreal> &values, QVector3D *scale);
// Where the box of `size` goes after a size drag from `start`: the sides opposite the dragged
// ones stay, and so does the bottom; an axis not dragged keeps its middle.
QVector3D reshapedCentre(const AxisBox &start, const QVector3D &side, const QVector3D &size);

// The angle in degrees that a drag of the turn handle about `axis` of a box centred on
// `centre` has turned, from the pointer's ray at the press to `ray`.
double turnAngle(int axis, const QVector3D &centre, const Ray &pressRay, const Ray &ray,
                 const Camera &camera, const QPointF &pressPixel, const QPointF &pixel,
                 const QVector3D &grip);
// The height (scene units) the lift handle has raised the object by, snapped in mm.
float liftHeight(const QVector3D &grip, const Ray &pressRay, const Ray &ray, double stepMm);

} // namespace HandleGeometry
