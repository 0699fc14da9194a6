/*
 * Builds a cone from a mesh and a transform, with its dimensions held in the mesh alone:
 * parameters() reads length, bottom radius and top radius in the order update() takes them. A new
 * cone has zero radii until extendTo() or placeAtDefaultSize() widens it. Those two derive the top
 * radius from the bottom one, while update() sets each by itself.
 */
#include "paintobjects/cone.h"

#include <algorithm>

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QConeMesh>

namespace {
constexpr float initialLength = 5.0f;
// The plate's top face plus half the initial length: the cone stands on the plate.
constexpr float standingCentreZ = 2.55f;
// A bottom radius of 2 gives a top radius of 0.2, so the tip is slightly blunt.
constexpr float topToBottomRatio = 0.1f;
constexpr int slices = 50;
constexpr float defaultBottomRadius = 1.0f;
} // namespace

Cone::Cone(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::Cone);
    auto *mesh = new Qt3DExtras::QConeMesh;
    auto *transform = new Qt3DCore::QTransform;
    mesh->setHasBottomEndcap(true);
    mesh->setHasTopEndcap(true);
    mesh->setLength(initialLength);
    mesh->setBottomRadius(0);
    mesh->setTopRadius(mesh->bottomRadius() * topToBottomRatio);
    mesh->setSlices(slices);
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), standingCentreZ));
    // A quarter turn about X takes the mesh's +Y to the scene's +Z, which stands the cone upright.
    transform->setRotationX(90);
    addShapeComponents(coordinate, mesh, transform);
}

void Cone::update(QVector<qreal> parameters)
{
    auto *mesh = component<Qt3DExtras::QConeMesh>();
    if (parameters.size() < 3 || !mesh)
        return;
    // Must be taken before setLength() overwrites the old length. Going from 5 to 8 hands 3 to
    // shiftAlongLengthAxis(), as the centred mesh itself grows by 1.5 at each end.
    const qreal lengthChange = parameters[0] - mesh->length();
    mesh->setLength(parameters[0]);
    mesh->setBottomRadius(parameters[1]);
    mesh->setTopRadius(parameters[2]);
    shiftAlongLengthAxis(lengthChange);
    emit shapeChanged();
}

QVector<qreal> Cone::parameters() const
{
    QVector<qreal> values(3, 0);
    if (auto *mesh = component<Qt3DExtras::QConeMesh>()) {
        values[0] = mesh->length();
        values[1] = mesh->bottomRadius();
        values[2] = mesh->topRadius();
    }
    return values;
}

void Cone::extendTo(QVector3D coordinate)
{
    auto *mesh = component<Qt3DExtras::QConeMesh>();
    if (!mesh)
        return;
    // Only the radii follow the drag; the length and the transform stay as they are.
    mesh->setBottomRadius(planarDistance(coordinate, startPoint()));
    mesh->setTopRadius(mesh->bottomRadius() * topToBottomRatio);
    emit shapeChanged();
}

void Cone::meshExtent(QVector3D *min, QVector3D *max) const
{
    // The mesh's axis is its local Y, centred on the origin.
    auto *mesh = component<Qt3DExtras::QConeMesh>();
    // Either end may be the wider one after update(), so the larger radius counts. Without a mesh
    // the extent shrinks to the origin.
    const float radius = mesh ? std::max(mesh->bottomRadius(), mesh->topRadius()) : 0.0f;
    const float halfLength = mesh ? mesh->length() * 0.5f : 0.0f;
    *min = QVector3D(-radius, -halfLength, -radius);
    *max = QVector3D(radius, halfLength, radius);
}

bool Cone::placeAtDefaultSize()
{
    auto *mesh = component<Qt3DExtras::QConeMesh>();
    if (!mesh)
        return false;
    mesh->setBottomRadius(defaultBottomRadius);
    mesh->setTopRadius(mesh->bottomRadius() * topToBottomRatio);
    return true;
}
