/*
 * Reads exported model files back into a ReadScene, by way of Assimp or lib3mf, and measures the
 * surface that triangles form. Both readers gather the same things: a bounding box, triangle
 * totals, coloured parts and the top-level items. A part's corners are a flat list, three to a
 * triangle, which is the layout surfaceOf takes. A failed read is reported in the scene's error
 * text, so a caller looks at that before trusting the rest. Assimp's positions have the node
 * transforms applied, while lib3mf's are those stored in the mesh.
 */
#include "exportreaders.h"

#include <algorithm>
#include <array>
#include <map>
#include <functional>
#include <numeric>

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <Model/COM/NMR_DLLInterfaces.h>

namespace {

void grow(ReadScene &scene, const QVector3D &point, bool first)
{
    // The first point sets both ends of the box, so whatever low and high held before cannot
    // stretch it.
    if (first) {
        scene.low = scene.high = point;
        return;
    }
    scene.low = QVector3D(std::min(scene.low.x(), point.x()), std::min(scene.low.y(), point.y()),
                          std::min(scene.low.z(), point.z()));
    scene.high = QVector3D(std::max(scene.high.x(), point.x()), std::max(scene.high.y(), point.y()),
                           std::max(scene.high.z(), point.z()));
}

// Takes the base colour if the material has one, else the diffuse colour, else an invalid QColor.
// Alpha is dropped.
QColor colorOf(const aiMaterial *material)
{
    aiColor4D color;
    if (material->Get(AI_MATKEY_BASE_COLOR, color) != aiReturn_SUCCESS
        && material->Get(AI_MATKEY_COLOR_DIFFUSE, color) != aiReturn_SUCCESS)
        return QColor();
    return QColor::fromRgbF(color.r, color.g, color.b);
}

// Walks the node tree depth first, adding one part for each mesh a node refers to, so a mesh used
// by two nodes gives two parts. The caller passes first as true once, and it is shared by the
// whole walk so that the box is seeded a single time.
void readNode(const aiScene *scene, const aiNode *node, aiMatrix4x4 parent, ReadScene &result,
              bool &first)
{
    // The parent goes on the left: a point is moved by the node's own transform first, then by
    // those above it.
    const aiMatrix4x4 world = parent * node->mTransformation;
    for (unsigned m = 0; m < node->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[node->mMeshes[m]];
        ReadPart part;
        part.name = QString::fromUtf8(node->mName.C_Str());
        part.color = colorOf(scene->mMaterials[mesh->mMaterialIndex]);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace &face = mesh->mFaces[f];
            // Faces that are not triangles add no corners and no count, though their vertices
            // still widen the box below.
            if (face.mNumIndices != 3)
                continue;
            ++part.triangles;
            for (unsigned k = 0; k < 3; ++k) {
                const aiVector3D p = world * mesh->mVertices[face.mIndices[k]];
                part.corners.append(QVector3D(p.x, p.y, p.z));
            }
        }
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D p = world * mesh->mVertices[v];
            grow(result, QVector3D(p.x, p.y, p.z), first);
            first = false;
        }
        result.triangles += part.triangles;
        result.parts.append(part);
    }
    for (unsigned c = 0; c < node->mNumChildren; ++c)
        readNode(scene, node->mChildren[c], world, result, first);
}

} // namespace

ReadScene ExportReaders::readWithAssimp(const QString &path)
{
    ReadScene result;
    Assimp::Importer importer;
    // With no post-processing flags, Assimp does not triangulate or weld. The importer owns the
    // scene, so all that is kept is copied into result before it goes out of scope.
    const aiScene *scene = importer.ReadFile(path.toStdString(), 0);
    if (!scene || !scene->mRootNode) {
        result.error = QString::fromUtf8(importer.GetErrorString());
        return result;
    }
    bool first = true;
    readNode(scene, scene->mRootNode, aiMatrix4x4(), result, first);
    // Items are the root's direct children, and the count is of meshes on that child itself, not
    // on nodes below it.
    for (unsigned c = 0; c < scene->mRootNode->mNumChildren; ++c) {
        const aiNode *item = scene->mRootNode->mChildren[c];
        result.items.append(QString::fromUtf8(item->mName.C_Str()));
        result.itemMeshes.append(int(item->mNumMeshes));
    }
    return result;
}

ReadScene ExportReaders::readWithLib3mf(const QString &path)
{
    using namespace NMR;
    ReadScene result;
    PLib3MFModel *model = nullptr;
    PLib3MFModelReader *reader = nullptr;
    // The chain stops at the first failure. Strict mode turns the reader's warnings into errors,
    // and the relation must be registered before reading for the config to be kept as an
    // attachment, which the search further down relies on.
    if (lib3mf_createmodel(&model) != LIB3MF_OK
        || lib3mf_model_queryreader(model, "3mf", &reader) != LIB3MF_OK
        || lib3mf_reader_setstrictmodeactive(reader, true) != LIB3MF_OK
        || lib3mf_reader_addrelationtoreadutf8(reader,
                                               "http://schemas.slic3r.org/3mf/2017/06/model-config")
                != LIB3MF_OK
        || lib3mf_reader_readfromfileutf8(reader, path.toUtf8().constData()) != LIB3MF_OK) {
        DWORD code = 0;
        LPCSTR message = nullptr;
        if (reader)
            lib3mf_getlasterror(reader, &code, &message);
        result.error = QStringLiteral("lib3mf cannot read %1: %2")
                               .arg(path, QString::fromUtf8(message ? message : "?"));
    }
    PLib3MFModelResourceIterator *objects = nullptr;
    BOOL hasNext = false;
    bool first = true;
    // A failed read does not return early: the later stages test the error text and are skipped,
    // and control still reaches the releases at the end.
    if (result.error.isEmpty() && lib3mf_model_getmeshobjects(model, &objects) == LIB3MF_OK) {
        while (lib3mf_resourceiterator_movenext(objects, &hasNext) == LIB3MF_OK && hasNext) {
            ++result.objects;
            PLib3MFModelResource *object = nullptr;
            lib3mf_resourceiterator_getcurrent(objects, &object);
            DWORD vertexCount = 0;
            DWORD triangleCount = 0;
            lib3mf_meshobject_getvertexcount(object, &vertexCount);
            lib3mf_meshobject_gettrianglecount(object, &triangleCount);
            QVector<MODELMESHVERTEX> vertices(static_cast<int>(vertexCount));
            lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr);
            QVector<MODELMESHTRIANGLE> triangles(static_cast<int>(triangleCount));
            lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr);
            QVector<DWORD> groups(static_cast<int>(triangleCount));
            QVector<DWORD> materials(static_cast<int>(triangleCount));
            PLib3MFPropertyHandler *properties = nullptr;
            // A mesh with no triangles is reported with the same error as one without materials.
            // The loop goes on, but the build items and the config are then not read.
            if (triangleCount == 0
                || lib3mf_meshobject_createpropertyhandler(object, &properties) != LIB3MF_OK
                || lib3mf_propertyhandler_getbasematerialarray(properties, groups.data(),
                                                               materials.data())
                        != LIB3MF_OK)
                result.error = QStringLiteral("%1: a mesh without materials").arg(path);
            if (properties)
                lib3mf_release(properties);
            for (const MODELMESHVERTEX &v : qAsConst(vertices)) {
                grow(result, QVector3D(v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]),
                     first);
                first = false;
            }
            // A part for each run of triangles with one material.
            for (int t = 0; t < int(triangleCount); ++t) {
                // Materials 0 0 1 1 0 in one group give three parts, of 2, 2 and 1 triangles: a
                // material that returns starts a new part. The test for t == 0 keeps t - 1 in
                // range and stops an object from adding to the last part of the one before.
                if (t == 0 || materials.at(t) != materials.at(t - 1)
                    || groups.at(t) != groups.at(t - 1)) {
                    ReadPart part;
                    PLib3MFModelBaseMaterial *group = nullptr;
                    if (lib3mf_model_getbasematerialbyid(model, groups.at(t), &group)
                        == LIB3MF_OK) {
                        char name[256] = {};
                        ULONG needed = 0;
                        lib3mf_basematerial_getnameutf8(group, materials.at(t), name, sizeof name,
                                                        &needed);
                        part.name = QString::fromUtf8(name);
                        BYTE r = 0, g = 0, b = 0, a = 0;
                        if (lib3mf_basematerial_getdisplaycolor(group, materials.at(t), &r, &g, &b,
                                                                &a)
                            == LIB3MF_OK)
                            part.color = QColor(r, g, b, a);
                        lib3mf_release(group);
                    }
                    result.parts.append(part);
                }
                ReadPart &part = result.parts.last();
                ++part.triangles;
                for (const DWORD index : triangles.at(t).m_nIndices) {
                    // value() gives a default vertex for an index out of range, where at() would
                    // assert.
                    const MODELMESHVERTEX &v = vertices.value(int(index));
                    part.corners.append(
                            QVector3D(v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]));
                }
            }
            lib3mf_release(object);
            result.triangles += int(triangleCount);
        }
    }
    if (objects)
        lib3mf_release(objects);
    PLib3MFModelBuildItemIterator *items = nullptr;
    if (result.error.isEmpty() && lib3mf_model_getbuilditems(model, &items) == LIB3MF_OK) {
        while (lib3mf_builditemiterator_movenext(items, &hasNext) == LIB3MF_OK && hasNext) {
            PLib3MFModelBuildItem *item = nullptr;
            lib3mf_builditemiterator_getcurrent(items, &item);
            PLib3MFModelObjectResource *object = nullptr;
            lib3mf_builditem_getobjectresource(item, &object);
            char name[256] = {};
            ULONG needed = 0;
            lib3mf_object_getnameutf8(object, name, sizeof name, &needed);
            result.items.append(QString::fromUtf8(name));
            BOOL isGroup = false;
            lib3mf_object_iscomponentsobject(object, &isGroup);
            // A plain mesh counts as 1. A group counts its direct components, so a group nested
            // inside it adds 1, whatever it holds.
            DWORD count = 1;
            if (isGroup)
                lib3mf_componentsobject_getcomponentcount(object, &count);
            result.itemMeshes.append(int(count));
            lib3mf_release(object);
            lib3mf_release(item);
        }
        lib3mf_release(items);
    }

    PLib3MFModelAttachment *config = nullptr;
    QByteArray configPath("/Metadata/Slic3r_PE_model.config");
    // A model without this attachment is no error; volumes just stays empty.
    if (model && result.error.isEmpty()
        && lib3mf_model_findattachmentutf8(model, configPath.data(), &config) == LIB3MF_OK
        && config) {
        // The attachment goes through a temporary file to be parsed. The directory is declared
        // before the file, so the file is closed before the directory is removed.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("model.config"));
        if (lib3mf_attachment_writetofileutf8(config, copy.toUtf8().constData()) == LIB3MF_OK) {
            QFile file(copy);
            file.open(QIODevice::ReadOnly);
            QXmlStreamReader xml(&file);
            // atEnd() is also true after a parse error, so malformed XML ends the loop and the
            // names found so far stay.
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement
                    && xml.name() == QLatin1String("metadata")
                    && xml.attributes().value(QLatin1String("type")) == QLatin1String("volume")
                    && xml.attributes().value(QLatin1String("key")) == QLatin1String("name"))
                    result.volumes.append(
                            xml.attributes().value(QLatin1String("value")).toString());
            }
        }
        lib3mf_release(config);
    }
    if (reader)
        lib3mf_release(reader);
    if (model)
        lib3mf_release(model);
    return result;
}

// Numbers equal corners alike, then counts how many triangles use each edge and joins vertices
// that share one. A closed cube of 12 triangles has 36 corners, 8 vertices and 18 edges used twice
// each, so no open edges and one piece.
SurfaceReport ExportReaders::surfaceOf(const QVector<QVector3D> &corners)
{
    SurfaceReport report;
    // Corners match only if their floats are equal. Two that differ in the last bit stay separate
    // vertices, and the edges between them show up as open.
    std::map<std::array<float, 3>, int> numbers;
    QVector<int> indices;
    for (const QVector3D &corner : corners) {
        // The size is taken before the insertion, so new corners get 0, 1, 2 and so on, while a
        // repeated corner keeps its first number.
        const auto it = numbers.emplace(std::array<float, 3> { corner.x(), corner.y(), corner.z() },
                                        int(numbers.size()));
        indices.append(it.first->second);
    }
    report.vertices = int(numbers.size());
    QHash<QPair<int, int>, int> faces;
    QVector<int> piece(report.vertices);
    std::iota(piece.begin(), piece.end(), 0);
    // Finds the vertex that stands for v's piece, shortening the path on the way: in the chain 0,
    // 1, 2, 3 a call for 0 makes 0 point straight at 2.
    const std::function<int(int)> root = [&](int v) {
        while (piece[v] != v)
            v = piece[v] = piece[piece[v]];
        return v;
    };
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const QVector3D a = corners.at(t), b = corners.at(t + 1), c = corners.at(t + 2);
        // A triangle without area is counted here but still adds its edges below. If two of its
        // corners are equal, one of those edges runs from a vertex to itself.
        if (QVector3D::crossProduct(b - a, c - a).isNull())
            ++report.degenerate;
        // Sums signed tetrahedra from the origin, positive where corners run counter-clockwise
        // seen from outside. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6. The total is the enclosed
        // volume only if the surface is closed and wound one way.
        report.volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c))) / 6;
        for (int k = 0; k < 3; ++k) {
            const int from = indices.at(t + k);
            const int to = indices.at(t + (k + 1) % 3);
            // The smaller number goes first, so 5 to 2 and 2 to 5 are one edge. Winding is
            // therefore not checked.
            ++faces[qMakePair(std::min(from, to), std::max(from, to))];
            piece[root(from)] = root(to);
        }
    }
    // One use means a border, two a closed seam, more than two an edge where several sheets meet.
    for (const int count : qAsConst(faces)) {
        report.openEdges += count == 1 ? 1 : 0;
        report.overSharedEdges += count > 2 ? 1 : 0;
    }
    // Each piece has exactly one vertex that is its own root. Shells that touch at a single vertex
    // count as one piece.
    for (int v = 0; v < report.vertices; ++v)
        report.pieces += root(v) == v ? 1 : 0;
    return report;
}
