/*
 * Follows one object and keeps its measures in millimetres. setObject() moves the signal
 * connections to the new object; its shape and transform signals then lead to refresh(), which
 * reads the bounds again and emits measured() only when a value differs.
 */
#include "view/objectmeasure.h"

#include <Qt3DCore/QTransform>

#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/units.h"
#include "paintobjects/paintobject.h"

ObjectMeasure::ObjectMeasure(QObject *parent)
    : QObject(parent)
{
}

PaintObject *ObjectMeasure::object() const
{
    return m_object.data();
}

void ObjectMeasure::setObject(PaintObject *object)
{
    // Dropped even when the same object is set again, or its signals would call refresh() twice.
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    const bool changed = object != m_object;
    m_object = object;
    if (object) {
        m_connections.append(
                connect(object, &PaintObject::shapeChanged, this, &ObjectMeasure::refresh));
        m_connections.append(
                connect(object, &QObject::destroyed, this, [this] { setObject(nullptr); }));
        if (Qt3DCore::QTransform *transform = object->transform()) {
            m_connections.append(connect(transform, &Qt3DCore::QTransform::matrixChanged, this,
                                         &ObjectMeasure::refresh));
        }
    }
    if (changed)
        emit objectChanged();
    refresh();
}

QVector3D ObjectMeasure::position() const
{
    return m_position;
}

QVector3D ObjectMeasure::size() const
{
    return m_size;
}

void ObjectMeasure::refresh()
{
    // These stay zero without an object, so the measures of a former one do not linger.
    QVector3D position;
    QVector3D size;
    if (m_object) {
        // Two different boxes: the position is that of the part the fields move, the size that of
        // the whole body.
        position = Placement::shownPosition(ObjectBounds::ofMovedPart(*m_object));
        size = ObjectBounds::of(*m_object).size() * float(Units::mmPerUnit);
    }
    if (position == m_position && size == m_size)
        return;
    m_position = position;
    m_size = size;
    emit measured();
}
