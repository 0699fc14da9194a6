/*
 * Builds a cuboid from a mesh and a transform. It starts with no extent at the pressed point;
 * extendTo() then stretches its footprint between that point and the dragged one, or
 * placeAtDefaultSize() gives it a fixed footprint. update() and parameters() exchange the X, Y and
 * Z extents in that order, and update() leaves the transform alone.
 */
#include "paintobjects/cuboid.h"

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCuboidMesh>

namespace {
constexpr float dragHeight = 1.0f;
// With a dragHeight of 1 the cuboid spans z from 0.6 - 0.5 = 0.1 to 1.1; changing either constant
// alone moves its underside.
constexpr float dragCentreZ = 0.6f;
constexpr float defaultFootprint = 2.0f;
} // namespace

Cuboid::Cuboid(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::Cuboid);
    auto *mesh = new Qt3DExtras::QCuboidMesh;
    auto *transform = new Qt3DCore::QTransform;
    mesh->setXExtent(0);
    mesh->setYExtent(0);
    mesh->setZExtent(0);
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), plateTop));
    addShapeComponents(coordinate, mesh, transform);
}

void Cuboid::update(QVector<qreal> parameters)
{
    auto *mesh = component<Qt3DExtras::QCuboidMesh>();
    // Too short a list is ignored as a whole, so the extents are not changed in part.
    if (parameters.size() < 3 || !mesh)
        return;
    mesh->setXExtent(parameters[0]);
    mesh->setYExtent(parameters[1]);
    mesh->setZExtent(parameters[2]);
    emit shapeChanged();
}

QVector<qreal> Cuboid::parameters() const
{
    QVector<qreal> values(3, 0);
    if (auto *mesh = component<Qt3DExtras::QCuboidMesh>()) {
        values[0] = mesh->xExtent();
        values[1] = mesh->yExtent();
        values[2] = mesh->zExtent();
    }
    return values;
}

void Cuboid::extendTo(QVector3D coordinate)
{
    auto *mesh = component<Qt3DExtras::QCuboidMesh>();
    auto *t = transform();
    // Both are needed: a new extent without the matching centre would pull the cuboid away from
    // its start point.
    if (!mesh || !t)
        return;
    const QVector3D start = startPoint();
    // The absolute value lets the drag go in any direction: from (3, 1) to (1, 2) the extents are
    // 2 and 1, around the middle (2, 1.5).
    mesh->setXExtent(std::abs(coordinate.x() - start.x()));
    mesh->setYExtent(std::abs(coordinate.y() - start.y()));
    mesh->setZExtent(dragHeight);
    t->setTranslation(QVector3D((coordinate.x() + start.x()) * 0.5f,
                                (coordinate.y() + start.y()) * 0.5f, dragCentreZ));
    emit shapeChanged();
}

void Cuboid::meshExtent(QVector3D *min, QVector3D *max) const
{
    auto *mesh = component<Qt3DExtras::QCuboidMesh>();
    // The mesh is centred on its own origin, so it reaches half of each extent either way; without
    // a mesh both corners are the origin.
    const QVector3D half = mesh
            ? QVector3D(mesh->xExtent(), mesh->yExtent(), mesh->zExtent()) * 0.5f
            : QVector3D();
    *min = -half;
    *max = half;
}

// Centred on the pressed point, standing where a dragged cuboid stands.
bool Cuboid::placeAtDefaultSize()
{
    auto *mesh = component<Qt3DExtras::QCuboidMesh>();
    auto *t = transform();
    if (!mesh || !t)
        return false;
    mesh->setXExtent(defaultFootprint);
    mesh->setYExtent(defaultFootprint);
    mesh->setZExtent(dragHeight);
    t->setTranslation(QVector3D(startPoint().x(), startPoint().y(), dragCentreZ));
    return true;
}
