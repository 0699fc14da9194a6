#include "paintobjects/curve.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QtGui/QQuaternion>

#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DRender/QPickEvent>

#include "paintobjects/stagingroot.h"

namespace {

// Every point of a new curve lies at this height, and dragged points are raised to it.
constexpr float curveHeight = 0.21f;
constexpr float controlPointLift = 0.16f;
constexpr float controlSphereRadius = 0.16f;
constexpr float initialSegmentLength = 0.75f;
// Each segment is straight, so rings between its two ends add nothing. Below about 72 slices
// the tube's thin highlight shows its facets in the multisampled picture of the default view;
// Curve::tubeSlices = 96 keeps clear of that with a margin.
constexpr int segmentRings = 2;
// Points of the exported tube closer than this to the one before are one point.
constexpr float samePointDistance = Curve::tubeRadius * 1e-3f;
// A joint's ring is stretched along the bend to meet both segments; a curve that doubles back
// would stretch it without end, so it stops at this many radii.
constexpr float longestMitre = 4.0f;
constexpr float shininess = 15.0f;
const char controlSphereColor[] = "#218e59";

Qt3DExtras::QDiffuseSpecularMaterial *createCurveMaterial(Qt3DCore::QNode *owner)
{
    auto *material = new Qt3DExtras::QDiffuseSpecularMaterial(owner);
    material->setSpecular(QColor(Qt::white));
    material->setShininess(shininess);
    return material;
}

// The control spheres of every curve in a scene look alike and never change shape or colour (the
// pulse and the shrink scale a sphere's own transform), so one mesh and one material serve them
// all: a material alone is some thirty Qt 3D nodes with three shader programs. They belong to the
// scene's topmost node, which outlives its curves, and are made with the scene's first curve; a
// group's node would take them along when it goes, from the curves it gave back too.
template<typename Part>
Part *sharedControlSpherePart(Qt3DCore::QNode *scene, const QString &name,
                              const std::function<Part *(Qt3DCore::QNode *)> &make)
{
    if (auto *part = scene->findChild<Part *>(name, Qt::FindDirectChildrenOnly))
        return part;
    Part *part = make(scene);
    part->setObjectName(name);
    return part;
}

Qt3DExtras::QSphereMesh *controlSphereMesh(Qt3DCore::QNode *scene)
{
    return sharedControlSpherePart<Qt3DExtras::QSphereMesh>(
            scene, QStringLiteral("curveControlSphereMesh"), [](Qt3DCore::QNode *owner) {
                auto *mesh = new Qt3DExtras::QSphereMesh(owner);
                mesh->setRadius(controlSphereRadius);
                return mesh;
            });
}

Qt3DExtras::QDiffuseSpecularMaterial *controlSphereMaterial(Qt3DCore::QNode *scene)
{
    return sharedControlSpherePart<Qt3DExtras::QDiffuseSpecularMaterial>(
            scene, QStringLiteral("curveControlSphereMaterial"), [](Qt3DCore::QNode *owner) {
                auto *material = createCurveMaterial(owner);
                material->setAmbient(QColor(controlSphereColor));
                return material;
            });
}

Qt3DCore::QEntity *createChildEntity(Qt3DCore::QEntity *parent, Qt3DCore::QComponent *mesh,
                                     const QVector3D &translation, Qt3DCore::QComponent *material)
{
    auto *child = new Qt3DCore::QEntity(parent);
    auto *transform = new Qt3DCore::QTransform;
    transform->setTranslation(translation);
    child->addComponent(mesh);
    child->addComponent(transform);
    child->addComponent(material);
    return child;
}

} // namespace

Curve::Curve(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::Curve);

    // The tube's material is shared by its segments: it belongs to the curve's own entity, so
    // that it does not die with the first segment that uses it.
    auto *tubeMaterial = createCurveMaterial(entity());
    // A curve made without a scene keeps its spheres' parts to itself.
    Qt3DCore::QNode *scene = parent ? StagingRoot::topmostOf(parent) : entity();
    auto *sphereMesh = controlSphereMesh(scene);
    auto *sphereMaterial = controlSphereMaterial(scene);

    const QVector3D start(coordinate.x(), coordinate.y(), curveHeight);
    m_curvePoints.fill(start, curvePointCount);

    m_controlPoints.reserve(controlPointCount);
    m_controlPointEntities.reserve(controlPointCount);
    for (int i = 0; i < controlPointCount; ++i) {
        m_controlPoints.append(start);
        m_controlPointEntities.append(
                createChildEntity(entity(), sphereMesh, start, sphereMaterial));
    }

    m_segmentEntities.reserve(segmentCount);
    for (int k = 0; k < segmentCount; ++k) {
        auto *mesh = new Qt3DExtras::QCylinderMesh;
        mesh->setRadius(tubeRadius);
        mesh->setRings(segmentRings);
        mesh->setSlices(tubeSlices);
        mesh->setLength(initialSegmentLength);
        m_segmentEntities.append(createChildEntity(entity(), mesh, start, tubeMaterial));
    }

    setStartPoint(coordinate);
}

void Curve::move(QVector3D position)
{
    m_controlPoints[m_selectedControlPoint] = position;
    calculateCurvePoints();
    updateCurveEntities();
    emit shapeChanged();
}

void Curve::update(QVector<qreal>) { }

QString Curve::color() const
{
    if (isHole())
        return colorOfHole();
    auto *material = firstComponent<Qt3DExtras::QDiffuseSpecularMaterial>(
            m_segmentEntities[0]->components());
    return material ? material->ambient().name() : QString();
}

void Curve::setColor(QString name)
{
    if (keepColorOfHole(name))
        return;
    for (auto *segment : qAsConst(m_segmentEntities)) {
        auto *material =
                firstComponent<Qt3DExtras::QDiffuseSpecularMaterial>(segment->components());
        if (!material)
            continue;
        QColor color;
        color.setNamedColor(name);
        material->setAmbient(color);
    }
}

QVector<qreal> Curve::parameters() const
{
    return {};
}

void Curve::extendTo(QVector3D coordinate)
{
    const QVector3D lift(0, 0, controlPointLift);
    m_controlPoints[2] = coordinate + lift;
    m_controlPoints[1] = (coordinate + startPoint()) * 0.5f + lift;
    calculateCurvePoints();
    updateCurveEntities();
    emit shapeChanged();
}

Qt3DCore::QTransform *Curve::transform() const
{
    return transformOf(m_controlPointEntities[m_selectedControlPoint]);
}

QVector<Qt3DCore::QEntity *> Curve::solidEntities() const
{
    return m_segmentEntities;
}

bool Curve::exportSurface(QVector<QVector3D> *vertices, QVector<quint32> *indices) const
{
    QVector<QVector3D> path;
    for (const QVector3D &point : m_curvePoints) {
        if (path.isEmpty() || path.last().distanceToPoint(point) > samePointDistance)
            path.append(point);
    }
    vertices->clear();
    indices->clear();
    if (path.size() < 2)
        return true;

    QVector<QVector3D> directions;
    for (int k = 0; k + 1 < path.size(); ++k)
        directions.append((path.at(k + 1) - path.at(k)).normalized());
    // A frame that turns with the path from one segment to the next, so the rings' corners
    // line up along the tube without a twist.
    const QVector3D first = directions.first();
    QVector3D across = QVector3D::crossProduct(
            first, std::abs(first.z()) < 0.9f ? QVector3D(0, 0, 1) : QVector3D(1, 0, 0));
    across.normalize();

    const int slices = tubeSlices;
    // Ring k lies around point k: square to the path at the ends and, at a joint, in the plane
    // that halves the bend, where the segments before and after meet along one ellipse.
    for (int k = 0; k < path.size(); ++k) {
        const QVector3D incoming = directions.at(std::max(0, k - 1));
        if (k > 0 && k < directions.size())
            across = QQuaternion::rotationTo(directions.at(k - 1), directions.at(k))
                             .rotatedVector(across);
        const QVector3D along = k < directions.size() ? directions.at(k) : incoming;
        QVector3D mitre = k > 0 && k < directions.size() ? incoming + directions.at(k) : along;
        mitre = mitre.length() < 1e-4f ? along : mitre.normalized();
        const QVector3D up = QVector3D::crossProduct(along, across);
        for (int j = 0; j < slices; ++j) {
            const float angle = 2 * float(M_PI) * j / slices;
            const QVector3D offset = tubeRadius * (std::cos(angle) * across + std::sin(angle) * up);
            // Slide the corner along the segment onto the halving plane.
            const float cosine = std::max(QVector3D::dotProduct(along, mitre), 1 / longestMitre);
            const float slide = -QVector3D::dotProduct(offset, mitre) / cosine;
            vertices->append(
                    path.at(k) + offset
                    + std::clamp(slide, -longestMitre * tubeRadius, longestMitre * tubeRadius)
                            * along);
        }
    }
    for (int k = 0; k + 1 < path.size(); ++k) {
        const quint32 ring = quint32(k * slices);
        const quint32 nextRing = ring + quint32(slices);
        for (int j = 0; j < slices; ++j) {
            const quint32 a = ring + quint32(j);
            const quint32 b = ring + quint32((j + 1) % slices);
            *indices << a << b << nextRing + quint32((j + 1) % slices);
            *indices << a << nextRing + quint32((j + 1) % slices) << nextRing + quint32(j);
        }
    }
    const quint32 startCentre = quint32(vertices->size());
    vertices->append(path.first());
    const quint32 endCentre = startCentre + 1;
    vertices->append(path.last());
    const quint32 lastRing = quint32((path.size() - 1) * slices);
    for (int j = 0; j < slices; ++j) {
        const quint32 next = quint32((j + 1) % slices);
        *indices << startCentre << next << quint32(j);
        *indices << endCentre << lastRing + quint32(j) << lastRing + next;
    }
    return true;
}

OrientedBox Curve::boundingBox() const
{
    QVector3D min = m_controlPoints.first();
    QVector3D max = min;
    const QVector3D sphereReach(controlSphereRadius, controlSphereRadius, controlSphereRadius);
    for (const QVector3D &point : m_controlPoints) {
        min = QVector3D(std::min(min.x(), point.x() - sphereReach.x()),
                        std::min(min.y(), point.y() - sphereReach.y()),
                        std::min(min.z(), point.z() - sphereReach.z()));
        max = QVector3D(std::max(max.x(), point.x() + sphereReach.x()),
                        std::max(max.y(), point.y() + sphereReach.y()),
                        std::max(max.z(), point.z() + sphereReach.z()));
    }
    // The tube bends towards the middle control point without reaching it, so the spheres
    // already enclose it but for its radius, which is smaller than a sphere's.
    OrientedBox box;
    box.centre = (min + max) * 0.5f;
    box.size = max - min;
    return box;
}

bool Curve::selectedPartBox(OrientedBox *box) const
{
    const Qt3DCore::QTransform *t = transform();
    box->centre = t->translation();
    box->orientation = QQuaternion();
    box->size = t->scale3D() * (2 * controlSphereRadius);
    return true;
}

QVector<QVector3D> Curve::controlPoints() const
{
    return m_controlPoints;
}

int Curve::selectedControlPoint() const
{
    return m_selectedControlPoint;
}

void Curve::setControlPoints(const QVector<QVector3D> &points, int selected)
{
    if (points.size() != controlPointCount)
        return;
    m_controlPoints = points;
    m_selectedControlPoint = qBound(0, selected, controlPointCount - 1);
    calculateCurvePoints();
    updateCurveEntities();
    emit shapeChanged();
}

void Curve::createMaterial() { }

void Curve::onClicked(Qt3DRender::QPickEvent *event)
{
    const QVector3D hit = event->worldIntersection();
    int nearest = 0;
    float nearestDistance =
            transformOf(m_controlPointEntities[0])->translation().distanceToPoint(hit);
    for (int i = 1; i < controlPointCount; ++i) {
        const float distance =
                transformOf(m_controlPointEntities[i])->translation().distanceToPoint(hit);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    m_selectedControlPoint = nearest;
    emit picked(id(), event->modifiers());
}

void Curve::calculateCurvePoints()
{
    const QVector3D &p0 = m_controlPoints[0];
    const QVector3D &p1 = m_controlPoints[1];
    const QVector3D &p2 = m_controlPoints[2];
    for (int k = 0; k < curvePointCount; ++k) {
        const float t = float(k) / segmentCount;
        const float u = 1 - t;
        m_curvePoints[k] = u * u * p0 + 2 * t * u * p1 + t * t * p2;
    }
}

void Curve::updateCurveEntities()
{
    for (int i = 0; i < controlPointCount; ++i)
        transformOf(m_controlPointEntities[i])->setTranslation(m_controlPoints[i]);

    for (int k = 0; k < segmentCount; ++k) {
        const QVector3D from = m_curvePoints[k];
        const QVector3D to = m_curvePoints[k + 1];
        const QVector3D chord = to - from;
        auto *t = transformOf(m_segmentEntities[k]);
        t->setTranslation((from + to) * 0.5f);
        t->setRotation(QQuaternion::rotationTo(QVector3D(0, 1, 0), chord));
        cylinderOf(m_segmentEntities[k])->setLength(chord.length());
    }
}

Qt3DCore::QTransform *Curve::transformOf(const Qt3DCore::QEntity *entity)
{
    return firstComponent<Qt3DCore::QTransform>(entity->components());
}

Qt3DExtras::QCylinderMesh *Curve::cylinderOf(const Qt3DCore::QEntity *entity)
{
    return firstComponent<Qt3DExtras::QCylinderMesh>(entity->components());
}

void Curve::setMirror(const QVector3D &) { }

void Curve::mirrorAcross(int axis)
{
    if (axis < 0 || axis > 2)
        return;
    const float centre = boundingBox().centre[axis];
    QVector<QVector3D> points = m_controlPoints;
    for (QVector3D &point : points)
        point[axis] = 2 * centre - point[axis];
    setControlPoints(points, m_selectedControlPoint);
}
