#include "scene/paintentity.h"

#include <QtCore/QMetaObject>

#include "paintobjects/cone.h"
#include "paintobjects/cuboid.h"
#include "paintobjects/curve.h"
#include "paintobjects/cylinder.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/sphere.h"
#include "paintobjects/torus.h"

PaintEntity::PaintEntity(Qt3DCore::QNode *parent)
    : Qt3DCore::QEntity(parent)
{
}

// Members go before the QNode children: each object deletes its entity while it still exists.
PaintEntity::~PaintEntity() = default;

PaintEntity::ToolType PaintEntity::activeTool() const
{
    return m_activeTool;
}

void PaintEntity::setActiveTool(ToolType tool)
{
    m_activeTool = tool;
    const bool picking = uint(tool) <= uint(ToolType::Delete);
    for (const auto &object : qAsConst(m_objects))
        object->setPickingEnabled(picking);
}

PaintObject *PaintEntity::activePaintObject() const
{
    return m_activePaintObject;
}

QString PaintEntity::activeColor() const
{
    return m_activeColor;
}

QVector<PaintObject *> PaintEntity::paintObjects() const
{
    QVector<PaintObject *> objects;
    objects.reserve(m_objects.size());
    for (const auto &object : m_objects)
        objects.append(object.data());
    return objects;
}

void PaintEntity::onBasePlaneMousePressed(const QVector3D &coordinate)
{
    auto object = createPaintObject(coordinate);
    if (!object)
        return;
    m_objects.append(object);
    object->setColor(m_activeColor);
    connect(object.data(), &PaintObject::picked, this, &PaintEntity::paintObjectPicked);
    connect(object.data(), &PaintObject::readyForDeletion, this, &PaintEntity::removePaintObject);
    connect(object.data(), &PaintObject::strayPressed, this, &PaintEntity::strayPress);
}

void PaintEntity::onBasePlaneMouseMoved(const QVector3D &coordinate)
{
    if (!m_objects.isEmpty())
        m_objects.last()->extendTo(coordinate);
}

void PaintEntity::setActiveColor(const QString &color)
{
    m_activeColor = color;
    if (m_activeTool == ToolType::Select && m_activePaintObject)
        m_activePaintObject->setColor(m_activeColor);
}

void PaintEntity::paintObjectPicked(uint pickedId)
{
    if (pickedId >= uint(m_objects.size()))
        return;
    PaintObject *object = m_objects.at(pickedId).data();
    switch (m_activeTool) {
    case ToolType::Select:
        object->animatePicked();
        m_activePaintObject = object;
        emit activePaintObjectChanged();
        break;
    case ToolType::Delete:
        object->animateDeletion();
        break;
    default:
        break;
    }
}

void PaintEntity::removePaintObject(uint objectId)
{
    if (objectId >= uint(m_objects.size()))
        return;
    if (m_activePaintObject && m_activePaintObject->id() == objectId) {
        m_activePaintObject = nullptr;
        emit activePaintObjectChanged();
    }
    // This runs inside the object's own animation notification: destroy it only once the event
    // loop is back.
    if (m_removedObjects.isEmpty()) {
        QMetaObject::invokeMethod(this, &PaintEntity::releaseRemovedObjects, Qt::QueuedConnection);
    }
    m_removedObjects.append(m_objects.takeAt(objectId));
    for (int i = objectId; i < m_objects.size(); ++i)
        m_objects[i]->setId(i);
}

QSharedPointer<PaintObject> PaintEntity::createPaintObject(const QVector3D &coordinate) const
{
    auto *parent = const_cast<PaintEntity *>(this);
    const uint id = m_objects.size();
    switch (m_activeTool) {
    case ToolType::Cuboid:
        return QSharedPointer<PaintObject>(new Cuboid(parent, id, coordinate));
    case ToolType::Sphere:
        return QSharedPointer<PaintObject>(new Sphere(parent, id, coordinate));
    case ToolType::Cone:
        return QSharedPointer<PaintObject>(new Cone(parent, id, coordinate));
    case ToolType::Cylinder:
        return QSharedPointer<PaintObject>(new Cylinder(parent, id, coordinate));
    case ToolType::Torus:
        return QSharedPointer<PaintObject>(new Torus(parent, id, coordinate));
    case ToolType::ExtrudedText:
        return QSharedPointer<PaintObject>(new ExtrudedText(parent, id, coordinate));
    case ToolType::Curve:
        return QSharedPointer<PaintObject>(new Curve(parent, id, coordinate));
    case ToolType::Select:
    case ToolType::Delete:
        break;
    }
    return {};
}

void PaintEntity::releaseRemovedObjects()
{
    m_removedObjects.clear();
}
