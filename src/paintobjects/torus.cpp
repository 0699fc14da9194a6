/*
 * Describes a ring by two mesh values: the radius from its centre to the middle of the tube, and
 * the minor radius of the tube itself. A drag and the default size set the first and leave the
 * second as it was; typed parameters set both.
 */
#include "paintobjects/torus.h"

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QTorusMesh>

namespace {
constexpr float initialMinorRadius = 0.5f;
// The plate's top face plus the minor radius: the ring lies on the plate.
constexpr float lyingCentreZ = 0.55f;
constexpr int rings = 50;
constexpr float defaultRadius = 1.5f;
} // namespace

Torus::Torus(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::Torus);
    auto *mesh = new Qt3DExtras::QTorusMesh;
    auto *transform = new Qt3DCore::QTransform;
    mesh->setMinorRadius(initialMinorRadius);
    mesh->setRadius(0);
    mesh->setRings(rings);
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), lyingCentreZ));
    addShapeComponents(coordinate, mesh, transform);
}

void Torus::update(QVector<qreal> parameters)
{
    auto *mesh = component<Qt3DExtras::QTorusMesh>();
    // The list must be as long as the one parameters() returns, though the first two values are
    // the ones applied.
    if (parameters.size() < 3 || !mesh)
        return;
    mesh->setMinorRadius(parameters[0]);
    mesh->setRadius(parameters[1]);
    emit shapeChanged();
}

QVector<qreal> Torus::parameters() const
{
    QVector<qreal> values(3, 0);
    if (auto *mesh = component<Qt3DExtras::QTorusMesh>()) {
        values[0] = mesh->minorRadius();
        values[1] = mesh->radius();
    }
    return values;
}

void Torus::extendTo(QVector3D coordinate)
{
    if (auto *mesh = component<Qt3DExtras::QTorusMesh>())
        mesh->setRadius(planarDistance(coordinate, startPoint()));
    emit shapeChanged();
}

void Torus::meshExtent(QVector3D *min, QVector3D *max) const
{
    // The ring lies in the local XY plane.
    auto *mesh = component<Qt3DExtras::QTorusMesh>();
    const float minor = mesh ? mesh->minorRadius() : 0.0f;
    // The tube reaches beyond the radius by its own thickness: 1.5 and 0.5 give 2, a box of 4 by 4
    // by 1.
    const float outer = mesh ? mesh->radius() + minor : 0.0f;
    *min = QVector3D(-outer, -outer, -minor);
    *max = QVector3D(outer, outer, minor);
}

bool Torus::placeAtDefaultSize()
{
    auto *mesh = component<Qt3DExtras::QTorusMesh>();
    if (mesh)
        mesh->setRadius(defaultRadius);
    return mesh != nullptr;
}
