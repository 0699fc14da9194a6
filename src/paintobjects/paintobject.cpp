#include "paintobjects/paintobject.h"

#include <atomic>
#include <cmath>

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QSequentialAnimationGroup>
#include <QtGui/QColor>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "export/meshcollector.h"
#include "geometry/featureedges.h"
#include "paintobjects/solidmaterial.h"
#include "scene/linemesh.h"

namespace {

constexpr int pulseHalfDuration = 125;
constexpr int deletionDuration = 50;
constexpr float pulseScale = 1.15f;

// Atomic: an export builds objects in scratch scenes on several threads at once.
std::atomic<int> liveObjects { 0 };

// The entity's QNode parent (the scene controller) may delete it first, for example when the
// scene goes while a removed object waits for its deferred destruction: delete only what is left.
QSharedPointer<Qt3DCore::QEntity> makeOwnedEntity(Qt3DCore::QNode *parent)
{
    auto *entity = new Qt3DCore::QEntity(parent);
    QPointer<Qt3DCore::QEntity> guard(entity);
    return QSharedPointer<Qt3DCore::QEntity>(entity,
                                             [guard](Qt3DCore::QEntity *) { delete guard.data(); });
}

bool isSameOrDescendant(const Qt3DCore::QNode *node, const Qt3DCore::QNode *ancestor)
{
    for (; node; node = node->parentNode()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// The product of every transform from the entity up to the scene's root.
QMatrix4x4 worldMatrixOf(const Qt3DCore::QEntity *entity)
{
    QMatrix4x4 world;
    for (; entity; entity = entity->parentEntity()) {
        for (auto *component : entity->components()) {
            if (auto *transform = qobject_cast<Qt3DCore::QTransform *>(component)) {
                world = transform->matrix() * world;
                break;
            }
        }
    }
    return world;
}

} // namespace

PaintObject::PaintObject(Qt3DCore::QNode *parent, uint id)
    : m_id(id)
{
    ++liveObjects;

    m_pickAnimation = new QSequentialAnimationGroup(this);
    m_pickGrowAnimation = new QPropertyAnimation(this);
    m_pickGrowAnimation->setDuration(pulseHalfDuration);
    m_pickShrinkAnimation = new QPropertyAnimation(this);
    m_pickShrinkAnimation->setDuration(pulseHalfDuration);
    m_deleteAnimation = new QPropertyAnimation(this);
    m_deleteAnimation->setDuration(deletionDuration);
    m_deleteAnimation->setEndValue(QVector3D(0, 0, 0));
    connect(m_deleteAnimation, &QPropertyAnimation::finished, this,
            &PaintObject::deleteAnimationFinished);
    m_pickAnimation->addAnimation(m_pickGrowAnimation);
    m_pickAnimation->addAnimation(m_pickShrinkAnimation);

    m_entity = makeOwnedEntity(parent);

    m_picker = new Qt3DRender::QObjectPicker;
    m_picker->setEnabled(false);
    m_picker->setHoverEnabled(true);
    m_entity->addComponent(m_picker);

    connect(m_picker, &Qt3DRender::QObjectPicker::clicked, this, &PaintObject::onClicked);
    connect(m_picker, &Qt3DRender::QObjectPicker::pressed, this, &PaintObject::onPressed);
    connect(this, &PaintObject::shapeChanged, this, [this] {
        if (m_hole)
            scheduleHoleOutline();
    });
}

PaintObject::~PaintObject()
{
    --liveObjects;
}

int PaintObject::liveCount()
{
    return liveObjects;
}

PaintObject::Type PaintObject::type() const
{
    return m_type;
}

void PaintObject::setType(Type type)
{
    m_type = type;
}

uint PaintObject::id() const
{
    return m_id;
}

void PaintObject::setId(uint id)
{
    m_id = id;
}

QVector3D PaintObject::position() const
{
    auto *t = transform();
    return t ? t->translation() : QVector3D();
}

QVector3D PaintObject::rotation() const
{
    auto *t = transform();
    return t ? QVector3D(t->rotationX(), t->rotationY(), t->rotationZ()) : QVector3D();
}

SolidMaterial *PaintObject::material() const
{
    return component<SolidMaterial>();
}

void PaintObject::rotate(QVector3D angle)
{
    auto *t = transform();
    if (!t)
        return;
    t->setRotationX(t->rotationX() + angle.x());
    t->setRotationY(t->rotationY() + angle.y());
    t->setRotationZ(t->rotationZ() + angle.z());
}

void PaintObject::move(QVector3D position)
{
    if (auto *t = transform())
        t->setTranslation(position);
}

QString PaintObject::color() const
{
    if (m_hole)
        return m_colorOfHole;
    auto *m = material();
    return m ? m->ambient().name() : QString();
}

void PaintObject::setColor(QString name)
{
    if (keepColorOfHole(name))
        return;
    if (auto *m = material())
        m->setAmbient(QColor(name));
}

bool PaintObject::isHole() const
{
    return m_hole;
}

void PaintObject::setHole(bool hole)
{
    if (hole == m_hole)
        return;
    if (hole) {
        m_colorOfHole = color();
        m_hole = true;
        showAsHole(true);
    } else {
        m_hole = false;
        showAsHole(false);
        setColor(m_colorOfHole);
    }
    emit holeChanged();
}

bool PaintObject::keepColorOfHole(const QString &name)
{
    if (m_hole)
        m_colorOfHole = name;
    return m_hole;
}

QString PaintObject::colorOfHole() const
{
    return m_colorOfHole;
}

QVector<QVector3D> PaintObject::holeOutline() const
{
    return m_holeOutline ? m_holeOutline->points() : QVector<QVector3D>();
}

// Grey and see-through, so that what the hole cuts away stays visible through it, with its
// creases and rims drawn as lines, so that its shape shows where it overlaps the solids.
void PaintObject::showAsHole(bool hole)
{
    if (hole)
        scheduleHoleOutline();
    else
        delete m_holeOutline.data();
    static const QColor holeAmbient(QStringLiteral("#5a5a5a"));
    static const QColor holeDiffuse = QColor::fromRgbF(0.55, 0.55, 0.55, 0.35);
    // QDiffuseSpecularMaterial's own diffuse colour, which the solid objects keep.
    static const QColor solidDiffuse = QColor::fromRgbF(0.7, 0.7, 0.7, 1.0);
    const auto show = [&](auto *m) {
        m->setAlphaBlendingEnabled(hole);
        m->setDiffuse(hole ? holeDiffuse : solidDiffuse);
        if (hole)
            m->setAmbient(holeAmbient);
    };
    // A curve's tube keeps a material of Qt 3D's own kind.
    for (auto *body : solidEntities()) {
        if (auto *m = firstComponent<SolidMaterial>(body->components()))
            show(m);
        else if (auto *m = firstComponent<Qt3DExtras::QDiffuseSpecularMaterial>(body->components()))
            show(m);
    }
}

// Once the event loop comes back: a reshape comes in several calls, and an object built only to
// be exported (in a scratch scene that is gone by then) never draws one.
void PaintObject::scheduleHoleOutline()
{
    if (m_holeOutlineScheduled)
        return;
    m_holeOutlineScheduled = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_holeOutlineScheduled = false;
                drawHoleOutline();
            },
            Qt::QueuedConnection);
}

void PaintObject::drawHoleOutline()
{
    if (!m_hole)
        return;
    // The welded surface the exports take, brought back into the object's own frame: the lines
    // hang under its entity and follow its moves and turns with no work of their own.
    ExportMesh mesh = MeshCollector::meshOf(*this);
    const QMatrix4x4 toOwnFrame = worldMatrixOf(entity()).inverted();
    for (QVector3D &vertex : mesh.vertices)
        vertex = toOwnFrame.map(vertex);
    if (!m_holeOutline) {
        static const QColor outlineColor(QStringLiteral("#303030"));
        // Without a parent: it becomes the lines' own and goes with them.
        auto *material = new Qt3DExtras::QDiffuseSpecularMaterial;
        material->setAmbient(outlineColor);
        material->setDiffuse(outlineColor);
        material->setSpecular(QColor(Qt::black));
        m_holeOutline = new LineMesh(entity(), material);
        m_holeOutline->setObjectName(QStringLiteral("holeOutline"));
    }
    m_holeOutline->setPoints(featureEdges(mesh.vertices, mesh.indices));
}

bool PaintObject::placeAtDefaultSize()
{
    return false;
}

bool PaintObject::exportSurface(QVector<QVector3D> *, QVector<quint32> *) const
{
    return false;
}

Qt3DCore::QTransform *PaintObject::transform() const
{
    return component<Qt3DCore::QTransform>();
}

QVector<Qt3DCore::QEntity *> PaintObject::solidEntities() const
{
    return { m_entity.data() };
}

void PaintObject::setPickingEnabled(bool enabled)
{
    m_picker->setEnabled(enabled);
}

void PaintObject::setShown(bool shown)
{
    m_entity->setEnabled(shown);
}

bool PaintObject::isShown() const
{
    return m_entity->isEnabled();
}

QVector3D PaintObject::mirror() const
{
    return m_mirror;
}

void PaintObject::setMirror(const QVector3D &mirror)
{
    const QVector3D flips = mirror * m_mirror;
    m_mirror = mirror;
    if (auto *t = transform())
        t->setScale3D(t->scale3D() * flips);
}

void PaintObject::mirrorAcross(int axis)
{
    auto *t = transform();
    if (!t || axis < 0 || axis > 2)
        return;
    const OrientedBox before = boundingBox();
    QVector3D flip(1, 1, 1);
    flip[axis] = -1;
    t->setRotation(mirroredRotation(t->rotation(), flip));
    setMirror(m_mirror * flip);
    // The reflection keeps the box's centre where it was.
    const OrientedBox after = boundingBox();
    t->setTranslation(t->translation() + before.centre - after.centre);
}

QQuaternion PaintObject::mirroredRotation(const QQuaternion &rotation, const QVector3D &flip)
{
    // Reflecting a turn in a diagonal mirror D gives D R D, again a turn: the vector part keeps
    // the components whose flip times the mirror's handedness is positive.
    const float handedness = flip.x() * flip.y() * flip.z();
    return QQuaternion(rotation.scalar(), handedness * flip.x() * rotation.x(),
                       handedness * flip.y() * rotation.y(), handedness * flip.z() * rotation.z());
}

void PaintObject::animatePicked()
{
    auto *t = transform();
    // Both animations drive scale3D, and starting one stops the other: a pulse would cancel a
    // deletion that a tool change let through, leaving the object shrunk half-way.
    if (!t || m_pickAnimation->state() != QAbstractAnimation::Stopped
        || m_deleteAnimation->state() != QAbstractAnimation::Stopped)
        return;
    const QVector3D scale = t->scale3D();
    m_pickGrowAnimation->setTargetObject(t);
    m_pickGrowAnimation->setPropertyName("scale3D");
    m_pickGrowAnimation->setStartValue(scale);
    m_pickGrowAnimation->setEndValue(scale * pulseScale);
    m_pickShrinkAnimation->setTargetObject(t);
    m_pickShrinkAnimation->setPropertyName("scale3D");
    m_pickShrinkAnimation->setStartValue(scale * pulseScale);
    m_pickShrinkAnimation->setEndValue(scale);
    m_pickAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

void PaintObject::animateDeletion()
{
    m_picker->setEnabled(false);
    auto *t = transform();
    // A second click, after a tool change switched picking on again, finds the shrink running.
    if (!t || m_deleteAnimation->state() != QAbstractAnimation::Stopped)
        return;
    m_deleteAnimation->setTargetObject(t);
    m_deleteAnimation->setPropertyName("scale3D");
    m_deleteAnimation->setStartValue(t->scale3D());
    m_deleteAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

bool PaintObject::isBeingDeleted() const
{
    return m_deleteAnimation->state() != QAbstractAnimation::Stopped;
}

void PaintObject::stopAnimations()
{
    auto *t = transform();
    if (!t)
        return;
    const QVector3D scale = restScale();
    m_pickAnimation->stop();
    m_deleteAnimation->stop();
    t->setScale3D(scale);
}

QVector3D PaintObject::restScale() const
{
    if (m_deleteAnimation->state() != QAbstractAnimation::Stopped)
        return m_deleteAnimation->startValue().value<QVector3D>();
    if (m_pickAnimation->state() != QAbstractAnimation::Stopped)
        return m_pickGrowAnimation->startValue().value<QVector3D>();
    auto *t = transform();
    return t ? t->scale3D() : QVector3D(1, 1, 1);
}

void PaintObject::setParentNode(Qt3DCore::QNode *parent)
{
    m_entity->setParent(parent);
}

Qt3DCore::QNode *PaintObject::parentNode() const
{
    return m_entity->parentNode();
}

PaintObject *PaintObject::owner() const
{
    return m_owner;
}

void PaintObject::setOwner(PaintObject *owner)
{
    m_owner = owner;
}

PaintObject *PaintObject::root()
{
    PaintObject *object = this;
    while (object->m_owner)
        object = object->m_owner;
    return object;
}

QMatrix4x4 PaintObject::ownerFrame() const
{
    QMatrix4x4 frame;
    for (const PaintObject *group = m_owner; group; group = group->m_owner) {
        if (const Qt3DCore::QTransform *t = group->transform())
            frame = t->matrix() * frame;
    }
    return frame;
}

OrientedBox PaintObject::sceneBoundingBox() const
{
    OrientedBox box = boundingBox();
    for (const PaintObject *group = m_owner; group; group = group->m_owner) {
        const Qt3DCore::QTransform *t = group->transform();
        if (!t)
            continue;
        const QVector3D scale = t->scale3D();
        box.centre = t->translation() + t->rotation().rotatedVector(scale * box.centre);
        box.orientation = t->rotation() * box.orientation;
        const QVector3D scaled = scale * box.size;
        box.size = QVector3D(std::abs(scaled.x()), std::abs(scaled.y()), std::abs(scaled.z()));
    }
    return box;
}

OrientedBox PaintObject::boundingBox() const
{
    QVector3D min;
    QVector3D max;
    meshExtent(&min, &max);
    OrientedBox box;
    auto *t = transform();
    if (!t) {
        box.centre = (min + max) * 0.5f;
        box.size = max - min;
        return box;
    }
    const QVector3D scale = t->scale3D();
    box.orientation = t->rotation();
    box.centre = t->translation() + box.orientation.rotatedVector(scale * (min + max) * 0.5f);
    const QVector3D size = scale * (max - min);
    box.size = QVector3D(std::abs(size.x()), std::abs(size.y()), std::abs(size.z()));
    return box;
}

bool PaintObject::selectedPartBox(OrientedBox *) const
{
    return false;
}

void PaintObject::meshExtent(QVector3D *min, QVector3D *max) const
{
    *min = QVector3D();
    *max = QVector3D();
}

void PaintObject::createMaterial()
{
    auto *material = new SolidMaterial(m_entity.data());
    material->setAmbient(Qt::black);
    material->setSpecular(QColor(Qt::white));
    material->setShininess(4.0f);
    m_entity->addComponent(material);
}

void PaintObject::addShapeComponents(const QVector3D &coordinate, Qt3DCore::QComponent *mesh,
                                     Qt3DCore::QTransform *transform)
{
    setStartPoint(coordinate);
    m_entity->addComponent(mesh);
    m_entity->addComponent(transform);
    createMaterial();
}

Qt3DCore::QEntity *PaintObject::entity() const
{
    return m_entity.data();
}

QVector3D PaintObject::startPoint() const
{
    return m_startPoint;
}

void PaintObject::setStartPoint(const QVector3D &point)
{
    m_startPoint = point;
}

qreal PaintObject::planarDistance(const QVector3D &a, const QVector3D &b)
{
    return std::hypot(qreal(a.x()) - b.x(), qreal(a.y()) - b.y());
}

void PaintObject::shiftAlongLengthAxis(qreal lengthChange)
{
    auto *t = transform();
    if (!t)
        return;
    const QVector3D shift = t->rotation().rotatedVector(QVector3D(0, lengthChange * 0.5, 0));
    t->setTranslation(t->translation() + shift);
}

QVector<Qt3DCore::QComponent *> PaintObject::components() const
{
    return m_entity->components();
}

void PaintObject::onClicked(Qt3DRender::QPickEvent *event)
{
    if (event->button() == Qt3DRender::QPickEvent::LeftButton)
        emit picked(m_id, event->modifiers());
}

void PaintObject::onPressed(Qt3DRender::QPickEvent *event)
{
    // A hit on another entity means Qt 3D still routes presses here after an earlier drag left
    // this object; the press was meant for whatever lies under the pointer.
    if (event->entity() && !isSameOrDescendant(event->entity(), m_entity.data()))
        emit strayPressed(event->worldIntersection(), event->buttons());
}

void PaintObject::deleteAnimationFinished()
{
    emit readyForDeletion(m_id);
}
