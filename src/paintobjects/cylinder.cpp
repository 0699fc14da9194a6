/*
 * Builds an upright cylinder from a Qt 3D cylinder mesh and a transform, and resizes it through
 * the mesh. It begins with radius 0; a drag through extendTo or a call of placeAtDefaultSize gives
 * it a width, and update sets length and radius together. A new length keeps the base in place,
 * because the centre moves by half the change.
 */
#include "paintobjects/cylinder.h"

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCylinderMesh>

namespace {
constexpr float initialLength = 5.0f;
// The plate's top face plus half the initial length: the cylinder stands on the plate.
constexpr float standingCentreZ = 2.55f;
constexpr int slices = 50;
constexpr float defaultRadius = 1.0f;
} // namespace

Cylinder::Cylinder(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::Cylinder);
    auto *mesh = new Qt3DExtras::QCylinderMesh;
    auto *transform = new Qt3DCore::QTransform;
    mesh->setLength(initialLength);
    mesh->setRadius(0);
    mesh->setSlices(slices);
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), standingCentreZ));
    // Turns the mesh's length axis to the scene's Z, so that added length goes upwards.
    transform->setRotationX(90);
    addShapeComponents(coordinate, mesh, transform);
}

void Cylinder::update(QVector<qreal> parameters)
{
    auto *mesh = component<Qt3DExtras::QCylinderMesh>();
    if (parameters.size() < 3 || !mesh)
        return;
    // Taken before setLength overwrites the old length. Going from 5 to 7 gives 2, and an unturned
    // cylinder's centre rises from 2.55 to 3.55 while its base stays at 0.05.
    const qreal lengthChange = parameters[0] - mesh->length();
    mesh->setLength(parameters[0]);
    mesh->setRadius(parameters[1]);
    shiftAlongLengthAxis(lengthChange);
    emit shapeChanged();
}

QVector<qreal> Cylinder::parameters() const
{
    // The third value stays 0; update asks for three and reads only the first two.
    QVector<qreal> values(3, 0);
    if (auto *mesh = component<Qt3DExtras::QCylinderMesh>()) {
        values[0] = mesh->length();
        values[1] = mesh->radius();
    }
    return values;
}

void Cylinder::extendTo(QVector3D coordinate)
{
    if (auto *mesh = component<Qt3DExtras::QCylinderMesh>())
        mesh->setRadius(planarDistance(coordinate, startPoint()));
    emit shapeChanged();
}

void Cylinder::meshExtent(QVector3D *min, QVector3D *max) const
{
    // The mesh's axis is its local Y, centred on the origin.
    auto *mesh = component<Qt3DExtras::QCylinderMesh>();
    const float radius = mesh ? mesh->radius() : 0.0f;
    const float halfLength = mesh ? mesh->length() * 0.5f : 0.0f;
    *min = QVector3D(-radius, -halfLength, -radius);
    *max = QVector3D(radius, halfLength, radius);
}

bool Cylinder::placeAtDefaultSize()
{
    auto *mesh = component<Qt3DExtras::QCylinderMesh>();
    if (mesh)
        mesh->setRadius(defaultRadius);
    return mesh != nullptr;
}
