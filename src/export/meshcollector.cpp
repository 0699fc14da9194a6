#include "export/meshcollector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QtGui/QMatrix4x4>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QBufferDataGenerator>
#include <Qt3DRender/QGeometry>
#include <Qt3DRender/QGeometryRenderer>

#include "export/meshwelder.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

using Qt3DRender::QAttribute;

constexpr double flatVolumeRatio = 1e-6;

template<typename T>
T *componentOf(const Qt3DCore::QEntity *entity)
{
    for (auto *component : entity->components()) {
        if (auto *match = qobject_cast<T *>(component))
            return match;
    }
    return nullptr;
}

// The primitive geometries of Qt 3D 5.15 hand their vertices to the render backend as a data
// generator and leave the buffer's data empty; the text geometry fills the data directly.
// Running the generator here gives exactly the bytes the backend uploads.
QByteArray bytesOf(Qt3DRender::QBuffer *buffer)
{
    if (!buffer)
        return {};
    const QByteArray data = buffer->data();
    if (!data.isEmpty())
        return data;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const Qt3DRender::QBufferDataGeneratorPtr generator = buffer->dataGenerator();
    QT_WARNING_POP
    return generator ? (*generator)() : QByteArray();
}

// Where element i of the attribute starts in its buffer, or -1 when the buffer is too short.
qint64 elementOffset(const QAttribute &attribute, int i, int elementBytes, qint64 bufferBytes)
{
    const qint64 stride = attribute.byteStride() ? attribute.byteStride() : elementBytes;
    const qint64 offset = attribute.byteOffset() + stride * i;
    return offset + elementBytes <= bufferBytes ? offset : -1;
}

QVector<QVector3D> positionsOf(const QAttribute &attribute)
{
    QVector<QVector3D> positions;
    if (attribute.vertexBaseType() != QAttribute::Float || attribute.vertexSize() < 3)
        return positions;
    const QByteArray data = bytesOf(attribute.buffer());
    const int elementBytes = 3 * sizeof(float);
    positions.reserve(int(attribute.count()));
    for (int i = 0; i < int(attribute.count()); ++i) {
        const qint64 offset = elementOffset(attribute, i, elementBytes, data.size());
        if (offset < 0)
            break;
        float xyz[3];
        std::memcpy(xyz, data.constData() + offset, sizeof xyz);
        positions.append(QVector3D(xyz[0], xyz[1], xyz[2]));
    }
    return positions;
}

template<typename T>
QVector<quint32> readIndices(const QAttribute &attribute, const QByteArray &data)
{
    QVector<quint32> indices;
    indices.reserve(int(attribute.count()));
    for (int i = 0; i < int(attribute.count()); ++i) {
        const qint64 offset = elementOffset(attribute, i, sizeof(T), data.size());
        if (offset < 0)
            break;
        T index;
        std::memcpy(&index, data.constData() + offset, sizeof index);
        indices.append(index);
    }
    return indices;
}

QVector<quint32> indicesOf(const QAttribute *attribute, int vertexCount)
{
    QVector<quint32> indices;
    if (!attribute) {
        for (int i = 0; i < vertexCount; ++i)
            indices.append(quint32(i));
        return indices;
    }
    const QByteArray data = bytesOf(attribute->buffer());
    switch (attribute->vertexBaseType()) {
    case QAttribute::UnsignedShort:
        indices = readIndices<quint16>(*attribute, data);
        break;
    case QAttribute::UnsignedInt:
        indices = readIndices<quint32>(*attribute, data);
        break;
    case QAttribute::UnsignedByte:
        indices = readIndices<quint8>(*attribute, data);
        break;
    default:
        break;
    }
    // An index past the vertices would make the mesh point outside itself: drop its triangle.
    QVector<quint32> valid;
    valid.reserve(indices.size());
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] < quint32(vertexCount) && indices[t + 1] < quint32(vertexCount)
            && indices[t + 2] < quint32(vertexCount))
            valid << indices[t] << indices[t + 1] << indices[t + 2];
    }
    return valid;
}

// The product of every transform from the entity up to the scene's root.
QMatrix4x4 worldMatrixOf(const Qt3DCore::QEntity *entity)
{
    QMatrix4x4 world;
    for (; entity; entity = entity->parentEntity()) {
        if (const auto *transform = componentOf<Qt3DCore::QTransform>(entity))
            world = transform->matrix() * world;
    }
    return world;
}

// Appends the entity's mesh, welded in its own space and then moved into world space.
void appendEntityMesh(const Qt3DCore::QEntity *entity, ExportMesh &mesh)
{
    const auto *renderer = componentOf<Qt3DRender::QGeometryRenderer>(entity);
    if (!renderer || !renderer->geometry()
        || renderer->primitiveType() != Qt3DRender::QGeometryRenderer::Triangles)
        return;
    const QAttribute *positionAttribute = nullptr;
    const QAttribute *indexAttribute = nullptr;
    for (const auto *attribute : renderer->geometry()->attributes()) {
        if (attribute->attributeType() == QAttribute::IndexAttribute)
            indexAttribute = attribute;
        else if (attribute->name() == QAttribute::defaultPositionAttributeName())
            positionAttribute = attribute;
    }
    if (!positionAttribute)
        return;

    QVector<QVector3D> vertices = positionsOf(*positionAttribute);
    QVector<quint32> indices = indicesOf(indexAttribute, vertices.size());
    MeshWelder::weld(vertices, indices, MeshWelder::toleranceFor(vertices));

    const QMatrix4x4 world = worldMatrixOf(entity);
    const quint32 base = quint32(mesh.vertices.size());
    for (const QVector3D &vertex : qAsConst(vertices))
        mesh.vertices.append(world.map(vertex));
    // A mirroring transform turns the triangles inside out: wind them the other way.
    const bool mirrored = world.determinant() < 0;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        mesh.indices << base + indices[t] << base + indices[mirrored ? t + 2 : t + 1]
                     << base + indices[mirrored ? t + 1 : t + 2];
    }
}

// A closed surface's volume is close to nothing when it is flat: a cuboid of no height welds
// into its top and bottom face, which bound nothing a printer or viewer could use.
bool isFlat(const ExportMesh &mesh)
{
    double volume = 0;
    QVector3D low = mesh.vertices.value(0);
    QVector3D high = low;
    for (const QVector3D &v : mesh.vertices) {
        low = QVector3D(std::min(low.x(), v.x()), std::min(low.y(), v.y()),
                        std::min(low.z(), v.z()));
        high = QVector3D(std::max(high.x(), v.x()), std::max(high.y(), v.y()),
                         std::max(high.z(), v.z()));
    }
    const QVector3D centre = (low + high) * 0.5f;
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices.at(int(mesh.indices.at(t))) - centre;
        const QVector3D b = mesh.vertices.at(int(mesh.indices.at(t + 1))) - centre;
        const QVector3D c = mesh.vertices.at(int(mesh.indices.at(t + 2))) - centre;
        volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c))) / 6;
    }
    const double size = double((high - low).length());
    return std::abs(volume) <= flatVolumeRatio * size * size * size;
}

} // namespace

QVector<ExportMesh> MeshCollector::collect(const QVector<ObjectState> &states, int onlyIndex)
{
    QVector<ExportMesh> meshes;
    for (int i = 0; i < states.size(); ++i) {
        if (onlyIndex >= 0 && onlyIndex < states.size() && i != onlyIndex)
            continue;
        // One scratch scene per object: its Qt 3D nodes are gone before the next one is built,
        // so a large scene never holds all of them at once.
        PaintEntity scratch;
        const PaintObject *object = scratch.insertPaintObject(0, states.at(i));
        if (!object)
            continue;
        ExportMesh mesh = meshOf(*object);
        mesh.name = partName(object->type(), i + 1);
        if (!mesh.isEmpty() && !isFlat(mesh))
            meshes.append(mesh);
    }
    return meshes;
}

ExportMesh MeshCollector::meshOf(const PaintObject &object)
{
    ExportMesh mesh;
    mesh.color = QColor(object.color());
    for (const auto *entity : object.solidEntities())
        appendEntityMesh(entity, mesh);
    return mesh;
}

QString MeshCollector::partName(PaintObject::Type type, int number)
{
    const QString kind = type == PaintObject::Type::ExtrudedText ? QStringLiteral("Text")
                                                                 : ObjectState::kindName(type);
    return QStringLiteral("%1 %2").arg(kind).arg(number);
}
