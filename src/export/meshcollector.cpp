#include "export/meshcollector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <QtGui/QMatrix4x4>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QBufferDataGenerator>
#include <Qt3DRender/QGeometry>
#include <Qt3DRender/QGeometryRenderer>

#include "export/meshwelder.h"
#include "export/parallelloop.h"
#include "paintobjects/group.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "solids/solidboolean.h"

namespace {

using Qt3DRender::QAttribute;

// Of the size of a solid: the thickness below which it is taken for rounding.
constexpr double flatThicknessRatio = 1e-6;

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

// The attribute's elements as they lie in its buffer: where the first starts, how far apart
// they are, and how many the buffer holds in full (fewer than the attribute counts when it is
// too short).
struct ElementLayout
{
    qint64 offset = 0;
    qint64 stride = 0;
    int count = 0;
};

ElementLayout layoutOf(const QAttribute &attribute, int elementBytes, qint64 bufferBytes)
{
    ElementLayout layout;
    layout.offset = attribute.byteOffset();
    layout.stride = attribute.byteStride() ? attribute.byteStride() : elementBytes;
    const qint64 room = bufferBytes - layout.offset - elementBytes;
    const qint64 fitting = room < 0 ? 0 : room / layout.stride + 1;
    layout.count = int(std::min<qint64>(fitting, attribute.count()));
    return layout;
}

QVector<QVector3D> positionsOf(const QAttribute &attribute)
{
    QVector<QVector3D> positions;
    if (attribute.vertexBaseType() != QAttribute::Float || attribute.vertexSize() < 3)
        return positions;
    const QByteArray data = bytesOf(attribute.buffer());
    const ElementLayout layout = layoutOf(attribute, 3 * sizeof(float), data.size());
    positions.resize(layout.count);
    const char *element = data.constData() + layout.offset;
    for (QVector3D &position : positions) {
        float xyz[3];
        std::memcpy(xyz, element, sizeof xyz);
        position = QVector3D(xyz[0], xyz[1], xyz[2]);
        element += layout.stride;
    }
    return positions;
}

template<typename T>
QVector<quint32> readIndices(const QAttribute &attribute, const QByteArray &data)
{
    const ElementLayout layout = layoutOf(attribute, sizeof(T), data.size());
    QVector<quint32> indices(layout.count);
    const char *element = data.constData() + layout.offset;
    for (quint32 &index : indices) {
        T value;
        std::memcpy(&value, element, sizeof value);
        index = value;
        element += layout.stride;
    }
    return indices;
}

QVector<quint32> indicesOf(const QAttribute *attribute, int vertexCount)
{
    QVector<quint32> indices;
    if (!attribute) {
        indices.resize(vertexCount);
        std::iota(indices.begin(), indices.end(), 0u);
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
    int kept = 0;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] < quint32(vertexCount) && indices[t + 1] < quint32(vertexCount)
            && indices[t + 2] < quint32(vertexCount)) {
            indices[kept++] = indices[t];
            indices[kept++] = indices[t + 1];
            indices[kept++] = indices[t + 2];
        }
    }
    indices.resize(kept);
    return indices;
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
    mesh.vertices.reserve(mesh.vertices.size() + vertices.size());
    for (const QVector3D &vertex : qAsConst(vertices))
        mesh.vertices.append(world.map(vertex));
    // A mirroring transform turns the triangles inside out: wind them the other way.
    const bool mirrored = world.determinant() < 0;
    const int first = mesh.indices.size();
    mesh.indices.resize(first + indices.size());
    quint32 *out = mesh.indices.data() + first;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        *out++ = base + indices[t];
        *out++ = base + indices[mirrored ? t + 2 : t + 1];
        *out++ = base + indices[mirrored ? t + 1 : t + 2];
    }
}

// Why a closed surface is no solid a printer or viewer could use, or an empty string when it is
// one. Flatness is judged by thickness, twice the volume over the surface area (a slab's own
// thickness, two thirds of a sphere's radius), so that a long thin tube or a long text is still a
// solid while a cuboid of no height, welded into its top and bottom face, is not.
QString problemOf(const ExportMesh &mesh)
{
    QVector3D low = mesh.vertices.value(0);
    QVector3D high = low;
    for (const QVector3D &v : mesh.vertices) {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
            return MeshCollector::tr("its shape gives coordinates that are not finite numbers");
        low = QVector3D(std::min(low.x(), v.x()), std::min(low.y(), v.y()),
                        std::min(low.z(), v.z()));
        high = QVector3D(std::max(high.x(), v.x()), std::max(high.y(), v.y()),
                         std::max(high.z(), v.z()));
    }
    const QVector3D centre = (low + high) * 0.5f;
    double volume = 0;
    double area = 0;
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices.at(int(mesh.indices.at(t))) - centre;
        const QVector3D b = mesh.vertices.at(int(mesh.indices.at(t + 1))) - centre;
        const QVector3D c = mesh.vertices.at(int(mesh.indices.at(t + 2))) - centre;
        volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c))) / 6;
        area += double(QVector3D::crossProduct(b - a, c - a).length()) / 2;
    }
    if (!std::isfinite(volume) || !std::isfinite(area))
        return MeshCollector::tr("its shape is too large for single-precision coordinates");
    // Rounding leaves a flat surface a sliver of volume that grows with its size.
    const double noise = flatThicknessRatio * double((high - low).length());
    const double thickness = area > 0 ? 2 * std::abs(volume) / area : 0;
    if (thickness <= std::max(MeshCollector::minThickness, noise))
        return MeshCollector::tr("it is flat (no thickness to print)");
    return QString();
}

// What the objects give: their parts, the lines for what gives none, and the groups whose cut
// cannot be made.
struct Collected
{
    QVector<ExportMesh> meshes;
    QStringList problems;
    QStringList cutFailures;
};

bool holdsHoles(const Group &group)
{
    const QVector<PaintObject *> members = group.members();
    return std::any_of(members.cbegin(), members.cend(),
                       [](const PaintObject *member) { return member->isHole(); });
}

void appendMeshes(const PaintObject &object, const QString &name, const QString &group,
                  Collected *out);

// A group with holes is one part: its solids' union minus its holes' union, each member's
// shape as it would export (a group among them cut first), in the first solid's colour.
void appendCut(const Group &object, const QString &name, const QString &group, Collected *out)
{
    Collected solids;
    Collected holes;
    const QVector<PaintObject *> members = object.members();
    for (int i = 0; i < members.size(); ++i) {
        const PaintObject *member = members.at(i);
        appendMeshes(*member,
                     name + QLatin1Char('/') + MeshCollector::partName(member->type(), i + 1),
                     QString(), member->isHole() ? &holes : &solids);
    }
    out->problems += solids.problems + holes.problems;
    out->cutFailures += solids.cutFailures + holes.cutFailures;
    if (!solids.cutFailures.isEmpty() || !holes.cutFailures.isEmpty())
        return;
    if (solids.meshes.isEmpty()) {
        out->problems.append(
                MeshCollector::tr("%1 left out: it holds holes and no solid").arg(name));
        return;
    }
    SolidResult cut = SolidBoolean::combine(solids.meshes, holes.meshes);
    if (cut.failed()) {
        out->cutFailures.append(
                MeshCollector::tr("%1: cannot cut it: %2").arg(name, cut.message()));
        return;
    }
    if (cut.mesh.isEmpty()) {
        out->problems.append(
                MeshCollector::tr("%1 left out: its holes take away all of it").arg(name));
        return;
    }
    cut.mesh.name = name;
    cut.mesh.group = group;
    out->meshes.append(cut.mesh);
}

// Appends the meshes of the object's solids: one of its own, or one per member of a group, its
// members' members included, each with its own colour and named after it; a group with holes
// gives its cut instead. A solid that gives no part says why in problems, by its name.
void appendMeshes(const PaintObject &object, const QString &name, const QString &group,
                  Collected *out)
{
    if (const auto *asGroup = qobject_cast<const Group *>(&object)) {
        if (holdsHoles(*asGroup)) {
            appendCut(*asGroup, name, group, out);
            return;
        }
        const QVector<PaintObject *> members = asGroup->members();
        for (int i = 0; i < members.size(); ++i) {
            if (!members.at(i)->isHole())
                appendMeshes(*members.at(i),
                             name + QLatin1Char('/')
                                     + MeshCollector::partName(members.at(i)->type(), i + 1),
                             group, out);
        }
        return;
    }
    ExportMesh mesh = MeshCollector::meshOf(object);
    const QString problem =
            mesh.isEmpty() ? MeshCollector::tr("it has no surface") : problemOf(mesh);
    if (!problem.isEmpty()) {
        out->problems.append(MeshCollector::tr("%1 left out: %2").arg(name, problem));
        return;
    }
    mesh.name = name;
    mesh.group = group;
    out->meshes.append(mesh);
}

// One object's part, or a group's members' meshes, with the reasons for what gives none. The
// object is rebuilt in a scratch scene of its own: its Qt 3D nodes are gone before the next one
// is built, so a large scene never holds all of them at once.
Collected partOf(const ObjectState &state, int number)
{
    Collected collected;
    // A hole only cuts the solids of its group: on its own it is no part of what is printed.
    if (state.hole)
        return collected;
    PaintEntity scratch;
    const PaintObject *object = scratch.insertPaintObject(0, state);
    const QString name = MeshCollector::partName(state.type, number);
    if (!object) {
        collected.problems.append(MeshCollector::tr("%1 left out: %2")
                                          .arg(name, MeshCollector::tr("it could not be built")));
        return collected;
    }
    appendMeshes(*object, name, state.type == PaintObject::Type::Group ? name : QString(),
                 &collected);
    return collected;
}

} // namespace

QVector<ExportMesh> MeshCollector::collect(const QVector<ObjectState> &states, int onlyIndex,
                                           QStringList *leftOut, QStringList *cutFailures)
{
    QVector<int> wanted;
    for (int i = 0; i < states.size(); ++i) {
        if (onlyIndex < 0 || onlyIndex >= states.size() || i == onlyIndex)
            wanted.append(i);
    }
    QVector<Collected> objectParts(wanted.size());
    Collected *const out = objectParts.data();
    // The scratch scenes have no aspect engine: their Qt 3D nodes are plain objects of the thread
    // that made them, so several threads can each build and read objects of their own.
    ParallelLoop::run(wanted.size(),
                      [&](int k) { out[k] = partOf(states.at(wanted.at(k)), wanted.at(k) + 1); });
    QVector<ExportMesh> parts;
    parts.reserve(wanted.size());
    for (Collected &collected : objectParts) {
        for (ExportMesh &mesh : collected.meshes)
            parts.append(std::move(mesh));
        if (leftOut)
            *leftOut += collected.problems;
        // Without a list of its own a failed cut is at least named among what is left out.
        if (cutFailures)
            *cutFailures += collected.cutFailures;
        else if (leftOut)
            *leftOut += collected.cutFailures;
    }
    return parts;
}

ExportMesh MeshCollector::meshOf(const PaintObject &object)
{
    ExportMesh mesh;
    mesh.color = QColor(object.color());
    if (object.exportSurface(&mesh.vertices, &mesh.indices)) {
        MeshWelder::weld(mesh.vertices, mesh.indices, MeshWelder::toleranceFor(mesh.vertices));
        return mesh;
    }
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
