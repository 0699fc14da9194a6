/*
 * Turns finished parts into glTF 2.0 and streams the result through a FileSink. documentOf lays
 * out the whole description and the byte totals first, so each offset is settled before any
 * geometry is written. Both writers then add their own "buffers" entry and let forEachBufferBlock
 * deliver the raw vertex and index bytes. The order of those bytes must match the offsets in the
 * description. The binary form appends them as they lie, the JSON form as base64 inside the text.
 */
#include "export/gltfwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "export/filesink.h"

namespace {

// Vertices are handed over as raw memory and counted as 12 bytes each; padding in the type would
// shift every offset and the stride.
static_assert(sizeof(QVector3D) == 3 * sizeof(float), "positions are written as they lie");

// Codes the glTF standard takes from OpenGL: buffer targets, component types and the primitive
// mode.
constexpr int arrayBuffer = 34962;
constexpr int elementArrayBuffer = 34963;
constexpr int floatComponents = 5126;
constexpr int unsignedIntComponents = 5125;
constexpr int triangles = 4;
// Replaced by the buffer's base64 text when the JSON form is written.
const char bufferPlaceholder[] = "@buffer@";

// glTF expects colour factors in linear light while QColor holds sRGB values. The ends stay at 0
// and 1, and a middle value darkens: 0.5 becomes about 0.214.
float linearFromSrgb(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

// glTF requires these bounds on a position accessor. Each axis is taken on its own, so the result
// is a corner of the bounding box and need not be a vertex.
QJsonArray boundOf(const QVector<QVector3D> &vertices, bool highest)
{
    float bound[3];
    for (int axis = 0; axis < 3; ++axis)
        bound[axis] =
                highest ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    for (const QVector3D &v : vertices) {
        for (int axis = 0; axis < 3; ++axis)
            bound[axis] = highest ? std::max(bound[axis], v[axis]) : std::min(bound[axis], v[axis]);
    }
    return { double(bound[0]), double(bound[1]), double(bound[2]) };
}

// Alpha is fixed at 1, so the colour's own alpha is not carried over. The metallic factor has to
// be written out because glTF takes a missing one as 1, full metal.
QJsonObject materialOf(const ExportMesh &part)
{
    const QJsonArray color { double(linearFromSrgb(float(part.color.redF()))),
                             double(linearFromSrgb(float(part.color.greenF()))),
                             double(linearFromSrgb(float(part.color.blueF()))), 1.0 };
    return { { QStringLiteral("name"), part.name },
             { QStringLiteral("pbrMetallicRoughness"),
               QJsonObject { { QStringLiteral("baseColorFactor"), color },
                             { QStringLiteral("metallicFactor"), 0.0 } } } };
}

// The document without its buffer's bytes: every position first, then every index.
QJsonObject documentOf(const QVector<ExportMesh> &parts, qint64 *positionBytes, qint64 *indexBytes)
{
    QJsonArray accessors;
    QJsonArray materials;
    QJsonArray meshes;
    QJsonArray nodes;
    QJsonArray children;
    *positionBytes = 0;
    *indexBytes = 0;
    // The totals give the lengths of the two views, and the index view starts where the positions
    // end.
    for (const ExportMesh &part : parts) {
        *indexBytes += qint64(part.indices.size()) * qint64(sizeof(quint32));
        *positionBytes += qint64(part.vertices.size()) * qint64(sizeof(QVector3D));
    }
    qint64 positionAt = 0;
    qint64 indexAt = 0;
    // Offsets count from the start of each view, not of the buffer. Two parts of 8 vertices and 36
    // indices each have positions at 0 and 96 and indices at 0 and 144; the index view itself
    // starts at byte 192.
    for (int i = 0; i < parts.size(); ++i) {
        const ExportMesh &part = parts.at(i);
        // Taken before the appends: part i gets accessor 2i for its positions and 2i + 1 for its
        // indices.
        const int positions = accessors.size();
        accessors.append(QJsonObject { { QStringLiteral("bufferView"), 0 },
                                       { QStringLiteral("byteOffset"), double(positionAt) },
                                       { QStringLiteral("componentType"), floatComponents },
                                       { QStringLiteral("count"), part.vertices.size() },
                                       { QStringLiteral("type"), QStringLiteral("VEC3") },
                                       { QStringLiteral("min"), boundOf(part.vertices, false) },
                                       { QStringLiteral("max"), boundOf(part.vertices, true) } });
        // Indices stay relative to the part's own vertices, since its position accessor starts at
        // the first of them.
        accessors.append(QJsonObject { { QStringLiteral("bufferView"), 1 },
                                       { QStringLiteral("byteOffset"), double(indexAt) },
                                       { QStringLiteral("componentType"), unsignedIntComponents },
                                       { QStringLiteral("count"), part.indices.size() },
                                       { QStringLiteral("type"), QStringLiteral("SCALAR") } });
        positionAt += qint64(part.vertices.size()) * qint64(sizeof(QVector3D));
        indexAt += qint64(part.indices.size()) * qint64(sizeof(quint32));
        const QJsonObject primitive { { QStringLiteral("attributes"),
                                        QJsonObject { { QStringLiteral("POSITION"), positions } } },
                                      { QStringLiteral("indices"), positions + 1 },
                                      { QStringLiteral("material"), i },
                                      { QStringLiteral("mode"), triangles } };
        materials.append(materialOf(part));
        // A group is one node and one mesh under the group's name, a primitive for each member
        // in the member's material; the members come one after another.
        const bool joinsGroup =
                !part.group.isEmpty() && i > 0 && parts.at(i - 1).group == part.group;
        // Only the part just before is compared, so members of a group must be adjacent; one that
        // comes later, after another part, would start a second mesh under the same name.
        if (joinsGroup) {
            // Qt's JSON values are copies, so the extended mesh has to be put back in place of the
            // last one.
            QJsonObject mesh = meshes.last().toObject();
            QJsonArray primitives = mesh.value(QStringLiteral("primitives")).toArray();
            primitives.append(primitive);
            mesh.insert(QStringLiteral("primitives"), primitives);
            meshes.replace(meshes.size() - 1, mesh);
            continue;
        }
        const QString name = part.group.isEmpty() ? part.name : part.group;
        meshes.append(QJsonObject { { QStringLiteral("name"), name },
                                    { QStringLiteral("primitives"), QJsonArray { primitive } } });
        // The root is put in front of the list afterwards and moves every node up by one: the
        // first part's node, now at 0, ends up as 1.
        children.append(nodes.size() + 1);
        nodes.append(QJsonObject { { QStringLiteral("name"), name },
                                   { QStringLiteral("mesh"), meshes.size() - 1 } });
    }
    nodes.prepend(QJsonObject { { QStringLiteral("name"), QStringLiteral("Blockwerk scene") },
                                { QStringLiteral("children"), children } });
    const QJsonArray views {
        QJsonObject { { QStringLiteral("buffer"), 0 },
                      { QStringLiteral("byteOffset"), 0 },
                      { QStringLiteral("byteLength"), double(*positionBytes) },
                      // Every part's positions share the view: the stride says where each starts.
                      { QStringLiteral("byteStride"), int(sizeof(QVector3D)) },
                      { QStringLiteral("target"), arrayBuffer } },
        QJsonObject { { QStringLiteral("buffer"), 0 },
                      { QStringLiteral("byteOffset"), double(*positionBytes) },
                      { QStringLiteral("byteLength"), double(*indexBytes) },
                      { QStringLiteral("target"), elementArrayBuffer } },
    };
    return { { QStringLiteral("asset"),
               QJsonObject { { QStringLiteral("version"), QStringLiteral("2.0") },
                             { QStringLiteral("generator"), QStringLiteral("Blockwerk") } } },
             { QStringLiteral("scene"), 0 },
             { QStringLiteral("scenes"),
               QJsonArray { QJsonObject { { QStringLiteral("nodes"), QJsonArray { 0 } } } } },
             { QStringLiteral("nodes"), nodes },
             { QStringLiteral("meshes"), meshes },
             { QStringLiteral("materials"), materials },
             { QStringLiteral("accessors"), accessors },
             { QStringLiteral("bufferViews"), views } };
}

// Hands the buffer's bytes, every part's positions and then its indices, to a consumer.
template<typename Consume>
void forEachBufferBlock(const QVector<ExportMesh> &parts, const Consume &consume)
{
    // Two passes, because all positions form one view ahead of all indices; writing part by part
    // would break the offsets.
    for (const ExportMesh &part : parts)
        consume(reinterpret_cast<const char *>(part.vertices.constData()),
                qint64(part.vertices.size()) * qint64(sizeof(QVector3D)));
    for (const ExportMesh &part : parts)
        consume(reinterpret_cast<const char *>(part.indices.constData()),
                qint64(part.indices.size()) * qint64(sizeof(quint32)));
}

void writeWord(FileSink &sink, quint32 word)
{
    // GLB is little-endian, as is every machine this runs on.
    sink.write(reinterpret_cast<const char *>(&word), sizeof word);
}

bool writeBinary(const QVector<ExportMesh> &parts, OutputFile *file)
{
    qint64 positionBytes = 0;
    qint64 indexBytes = 0;
    QJsonObject document = documentOf(parts, &positionBytes, &indexBytes);
    const qint64 bufferBytes = positionBytes + indexBytes;
    // Without a uri, the buffer refers to the binary chunk that follows the JSON.
    document.insert(
            QStringLiteral("buffers"),
            QJsonArray { QJsonObject { { QStringLiteral("byteLength"), double(bufferBytes) } } });
    QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Compact);
    // Chunks start on four-byte boundaries: the JSON is padded with spaces.
    while (json.size() % 4)
        json.append(' ');
    // A 12-byte header, then an 8-byte length and type ahead of each chunk. With 1000 bytes of
    // JSON and 480 of buffer the total is 1508. The buffer needs no padding, as its elements are
    // 12 and 4 bytes long.
    const qint64 total = 12 + 8 + json.size() + 8 + bufferBytes;
    // GLB stores its lengths in 32 bits; a larger scene is refused before anything reaches the
    // file.
    if (total > std::numeric_limits<quint32>::max())
        return false;
    FileSink sink(file);
    writeWord(sink, 0x46546c67); // "glTF"
    writeWord(sink, 2);
    writeWord(sink, quint32(total));
    writeWord(sink, quint32(json.size()));
    writeWord(sink, 0x4e4f534a); // "JSON"
    sink.write(json);
    writeWord(sink, quint32(bufferBytes));
    writeWord(sink, 0x004e4942); // "BIN\0"
    forEachBufferBlock(parts, [&](const char *data, qint64 size) { sink.write(data, size); });
    // The sink still holds the last block, and its result also covers any earlier failed write.
    return sink.flush();
}

bool writeJson(const QVector<ExportMesh> &parts, OutputFile *file)
{
    qint64 positionBytes = 0;
    qint64 indexBytes = 0;
    QJsonObject document = documentOf(parts, &positionBytes, &indexBytes);
    document.insert(QStringLiteral("buffers"),
                    QJsonArray { QJsonObject {
                            { QStringLiteral("byteLength"), double(positionBytes + indexBytes) },
                            { QStringLiteral("uri"), QLatin1String(bufferPlaceholder) } } });
    const QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Compact);
    // The first match is the uri even if a part's name holds the same text: QJsonObject keeps its
    // keys sorted, so "buffers" comes before the materials, meshes and nodes that carry names.
    const int at = json.indexOf(bufferPlaceholder);
    FileSink sink(file);
    sink.write(json.constData(), at);
    sink.write(QByteArrayLiteral("data:application/octet-stream;base64,"));
    // Base64 turns each three bytes into four characters: whole groups of three are encoded as
    // they come, and the one or two bytes left over wait for the next block.
    QByteArray pending;
    // A multiple of three, so a full group encodes without padding: 196608 bytes give 262144
    // characters.
    constexpr int groupBytes = 3 * (1 << 16);
    forEachBufferBlock(parts, [&](const char *data, qint64 size) {
        while (size > 0) {
            // Filling stops exactly at the group size, and a full group is emptied at once, so
            // there is room on every pass and the loop always advances. Smaller blocks gather here
            // until a group is full.
            const int take = int(std::min<qint64>(size, groupBytes - pending.size()));
            pending.append(data, take);
            data += take;
            size -= take;
            const int whole = pending.size() - pending.size() % 3;
            if (pending.size() >= groupBytes) {
                sink.write(pending.left(whole).toBase64());
                pending.remove(0, whole);
            }
        }
    });
    // The only place where "=" padding can arise, which is valid just at the end of the text: 100
    // remaining bytes give 136 characters, the last two of them padding.
    sink.write(pending.toBase64());
    // Continues behind the placeholder, with the quote that closes the uri.
    const int rest = at + int(std::strlen(bufferPlaceholder));
    sink.write(json.constData() + rest, json.size() - rest);
    return sink.flush();
}

} // namespace

// False also when the binary form would outgrow its 32-bit lengths.
bool GltfWriter::write(const QVector<ExportMesh> &meshes, Form form, OutputFile *file)
{
    return form == Form::Binary ? writeBinary(meshes, file) : writeJson(meshes, file);
}
