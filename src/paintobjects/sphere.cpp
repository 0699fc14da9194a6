/*
 * Keeps a sphere's size in one place, the radius of its mesh, which dragging, typed parameters and
 * the default size all write and which the parameters and the box are read from. The mesh is
 * looked up among the entity's components on each call, so a missing one is tolerated.
 */
#include "paintobjects/sphere.h"

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QSphereMesh>

namespace {
constexpr int slices = 50;
constexpr float defaultRadius = 1.0f;
} // namespace

Sphere::Sphere(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::Sphere);
    auto *mesh = new Qt3DExtras::QSphereMesh;
    auto *transform = new Qt3DCore::QTransform;
    mesh->setRadius(0);
    mesh->setSlices(slices);
    // The centre is at the height of the plate's top face, so half of the sphere is below it.
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), plateTop));
    addShapeComponents(coordinate, mesh, transform);
}

void Sphere::update(QVector<qreal> parameters)
{
    auto *mesh = component<Qt3DExtras::QSphereMesh>();
    if (parameters.isEmpty() || !mesh)
        return;
    mesh->setRadius(parameters[0]);
    emit shapeChanged();
}

QVector<qreal> Sphere::parameters() const
{
    QVector<qreal> values(1, 0);
    if (auto *mesh = component<Qt3DExtras::QSphereMesh>())
        values[0] = mesh->radius();
    return values;
}

void Sphere::extendTo(QVector3D coordinate)
{
    // Height is ignored: pressed at (1, 2) and dragged to (4, 6), the radius becomes 5.
    if (auto *mesh = component<Qt3DExtras::QSphereMesh>())
        mesh->setRadius(planarDistance(coordinate, startPoint()));
    emit shapeChanged();
}

void Sphere::meshExtent(QVector3D *min, QVector3D *max) const
{
    auto *mesh = component<Qt3DExtras::QSphereMesh>();
    const float radius = mesh ? mesh->radius() : 0.0f;
    *min = QVector3D(-radius, -radius, -radius);
    *max = QVector3D(radius, radius, radius);
}

bool Sphere::placeAtDefaultSize()
{
    auto *mesh = component<Qt3DExtras::QSphereMesh>();
    if (mesh)
        mesh->setRadius(defaultRadius);
    return mesh != nullptr;
}
