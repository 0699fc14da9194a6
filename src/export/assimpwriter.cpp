#include "export/assimpwriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <QtCore/QDir>

#include "document/outputfile.h"
#include "export/parallelloop.h"

namespace {

// A stream into a file the file system below keeps open: Assimp deletes its streams when it is
// done with them, but only a successful export may commit a file.
class SaveFileStream final : public Assimp::IOStream
{
public:
    explicit SaveFileStream(OutputFile *file)
        : m_file(file)
    {
    }

    size_t Read(void *, size_t, size_t) override { return 0; }
    size_t Write(const void *buffer, size_t size, size_t count) override
    {
        return m_file->write(static_cast<const char *>(buffer), qint64(size * count)) ? count : 0;
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        const qint64 base = origin == aiOrigin_SET ? 0
                : origin == aiOrigin_CUR           ? m_file->pos()
                                                   : m_file->size();
        // Like a file: the GLB writer skips its header first and fills it in at the end.
        return m_file->seek(base + qint64(offset)) ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override { return size_t(m_file->pos()); }
    size_t FileSize() const override { return size_t(m_file->size()); }
    void Flush() override { }

private:
    OutputFile *m_file;
};

// Lets Assimp's exporters write straight into the target files, each through an OutputFile that
// only commit() makes the file: no copy of a large file waits in memory, and a failed export
// leaves every existing file as it was and no partial one. Several of Assimp's writers ignore
// what a write returns, so each file's own failure is looked at before anything is committed.
class SaveFileSystem final : public Assimp::IOSystem
{
public:
    bool Exists(const char *path) const override { return m_files.count(path) > 0; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream *Open(const char *path, const char *mode) override
    {
        if (!mode || (mode[0] != 'w' && mode[0] != 'a'))
            return nullptr;
        std::unique_ptr<OutputFile> &file = m_files[path];
        if (!file) {
            file = std::make_unique<OutputFile>(QString::fromUtf8(path));
            if (!file->open()) {
                fail(*file);
                return nullptr;
            }
        }
        return new SaveFileStream(file.get());
    }
    void Close(Assimp::IOStream *stream) override { delete stream; }

    // Commits every file once all are written, together; false with the first failure in
    // error().
    bool commit()
    {
        std::vector<OutputFile *> files;
        for (const auto &entry : m_files) {
            if (entry.second->hasFailed()) {
                fail(*entry.second);
                return false;
            }
            files.push_back(entry.second.get());
        }
        OutputFile *failed = nullptr;
        if (!OutputFile::commitAll(files, &failed)) {
            fail(*failed);
            return false;
        }
        return true;
    }
    // The first file that could not be opened or written, with the reason; empty when none.
    QString error() const
    {
        if (!m_error.isEmpty())
            return m_error;
        for (const auto &entry : m_files) {
            if (entry.second->hasFailed())
                return messageFor(*entry.second);
        }
        return QString();
    }

private:
    static QString messageFor(const OutputFile &file)
    {
        return QStringLiteral("cannot write %1: %2")
                .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    }
    void fail(const OutputFile &file)
    {
        if (m_error.isEmpty())
            m_error = messageFor(file);
    }

    std::map<std::string, std::unique_ptr<OutputFile>> m_files;
    QString m_error;
};

float linearFromSrgb(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

// One block for all of a mesh's face indices instead of an allocation per face: the faces
// point into it, and deleteScene() gives it back.
void setTriangleFaces(aiMesh *mesh, unsigned faceCount)
{
    mesh->mNumFaces = faceCount;
    mesh->mFaces = new aiFace[faceCount];
    if (faceCount == 0)
        return;
    auto *indices = new unsigned[size_t(faceCount) * 3];
    for (unsigned f = 0; f < faceCount; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = indices + size_t(f) * 3;
    }
}

void deleteScene(aiScene *scene)
{
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        aiMesh *mesh = scene->mMeshes[m];
        if (!mesh || mesh->mNumFaces == 0 || !mesh->mFaces)
            continue;
        unsigned *indices = mesh->mFaces[0].mIndices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            mesh->mFaces[f].mIndices = nullptr;
            mesh->mFaces[f].mNumIndices = 0;
        }
        delete[] indices;
    }
    delete scene;
}

using SceneOwner = std::unique_ptr<aiScene, decltype(&deleteScene)>;

// STL stores a normal per facet and Assimp's writer averages the vertex normals of a facet's
// corners, so each triangle gets corners of its own. They are given without normals: the STL
// exporter's own face-normal step then gives each corner its facet's normal.
aiMesh *facetMeshOf(const ExportMesh &part, unsigned materialIndex)
{
    auto *mesh = new aiMesh;
    mesh->mName = aiString(part.name.toStdString());
    mesh->mMaterialIndex = materialIndex;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    setTriangleFaces(mesh, unsigned(part.triangleCount()));
    mesh->mNumVertices = mesh->mNumFaces * 3;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    const QVector3D *vertices = part.vertices.constData();
    const quint32 *corners = part.indices.constData();
    unsigned *faceIndices = mesh->mNumFaces ? mesh->mFaces[0].mIndices : nullptr;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const QVector3D &corner = vertices[corners[v]];
        mesh->mVertices[v] = aiVector3D(corner.x(), corner.y(), corner.z());
        faceIndices[v] = v;
    }
    return mesh;
}

aiMesh *aiMeshOf(const ExportMesh &part, unsigned materialIndex)
{
    auto *mesh = new aiMesh;
    mesh->mName = aiString(part.name.toStdString());
    mesh->mMaterialIndex = materialIndex;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = unsigned(part.vertices.size());
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        const QVector3D &v = part.vertices.at(int(i));
        mesh->mVertices[i] = aiVector3D(v.x(), v.y(), v.z());
    }
    setTriangleFaces(mesh, unsigned(part.triangleCount()));
    if (mesh->mNumFaces)
        std::copy(part.indices.cbegin(), part.indices.cend(), mesh->mFaces[0].mIndices);
    return mesh;
}

aiMaterial *aiMaterialOf(const ExportMesh &part, bool linearColors)
{
    auto *material = new aiMaterial;
    const aiString name(part.name.toStdString());
    material->AddProperty(&name, AI_MATKEY_NAME);
    aiColor4D color(float(part.color.redF()), float(part.color.greenF()), float(part.color.blueF()),
                    1.0f);
    if (linearColors)
        color = aiColor4D(linearFromSrgb(color.r), linearFromSrgb(color.g), linearFromSrgb(color.b),
                          1.0f);
    material->AddProperty(&color, 1, AI_MATKEY_COLOR_DIFFUSE);
    material->AddProperty(&color, 1, AI_MATKEY_BASE_COLOR);
    return material;
}

SceneOwner sceneOf(const QVector<ExportMesh> &parts, bool linearColors, bool facetNormals,
                   bool meshesNamedByPart)
{
    SceneOwner scene(new aiScene, &deleteScene);
    const unsigned count = unsigned(parts.size());
    scene->mRootNode = new aiNode("Blockwerk scene");
    scene->mNumMeshes = count;
    scene->mMeshes = new aiMesh *[count]();
    // STL keeps no colour, and the pre-transform step its exporter runs pairs every material
    // with every mesh: one material for all keeps that step linear in the parts.
    const unsigned materials = facetNormals ? std::min(count, 1u) : count;
    scene->mNumMaterials = materials;
    scene->mMaterials = new aiMaterial *[materials]();
    aiMesh **const meshes = scene->mMeshes;
    ParallelLoop::run(int(count), [&](int i) {
        const ExportMesh &part = parts.at(i);
        meshes[i] = facetNormals ? facetMeshOf(part, 0) : aiMeshOf(part, unsigned(i));
        // OBJ names its groups by the meshes: a group's members all go under the group's name.
        if (meshesNamedByPart && !part.group.isEmpty())
            meshes[i]->mName = aiString(part.group.toStdString());
    });
    // A part of its own is a node with its mesh; a group's members' meshes all hang on the one
    // node named after the group, each with its colour.
    std::vector<std::vector<unsigned>> nodeMeshes;
    std::vector<QString> nodeNames;
    std::map<QString, size_t> groupNodes;
    for (unsigned i = 0; i < count; ++i) {
        const ExportMesh &part = parts.at(int(i));
        if (i < materials)
            scene->mMaterials[i] = aiMaterialOf(part, linearColors);
        if (!part.group.isEmpty()) {
            const auto found = groupNodes.find(part.group);
            if (found != groupNodes.end()) {
                nodeMeshes[found->second].push_back(i);
                continue;
            }
            groupNodes.emplace(part.group, nodeNames.size());
        }
        nodeNames.push_back(part.group.isEmpty() ? part.name : part.group);
        nodeMeshes.push_back({ i });
    }
    const unsigned nodeCount = unsigned(nodeNames.size());
    scene->mRootNode->mNumChildren = nodeCount;
    scene->mRootNode->mChildren = new aiNode *[nodeCount];
    for (unsigned n = 0; n < nodeCount; ++n) {
        auto *node = new aiNode(nodeNames[n].toStdString());
        node->mParent = scene->mRootNode;
        node->mNumMeshes = unsigned(nodeMeshes[n].size());
        node->mMeshes = new unsigned[node->mNumMeshes];
        std::copy(nodeMeshes[n].begin(), nodeMeshes[n].end(), node->mMeshes);
        scene->mRootNode->mChildren[n] = node;
    }
    return scene;
}

// Runs the exporter over the parts, its files opened through the given file system, which it
// then owns.
bool exportTo(Assimp::Exporter &exporter, Assimp::IOSystem *files,
              const QVector<ExportMesh> &meshes, const char *formatId, const QString &path,
              bool linearColors, QString *error)
{
    const SceneOwner scene = sceneOf(meshes, linearColors, qstrcmp(formatId, "stlb") == 0,
                                     qstrcmp(formatId, "obj") == 0);
    exporter.SetIOHandler(files);
    if (exporter.Export(scene.get(), formatId, path.toStdString()) != aiReturn_SUCCESS) {
        *error = QString::fromUtf8(exporter.GetErrorString()).simplified();
        return false;
    }
    return true;
}

} // namespace

bool AssimpWriter::save(const QVector<ExportMesh> &meshes, const char *formatId,
                        const QString &path, bool linearColors, QString *error, bool *fileFailed)
{
    auto *files = new SaveFileSystem;
    // The exporter owns its file system: the files are committed before it goes.
    Assimp::Exporter exporter;
    const bool written = exportTo(exporter, files, meshes, formatId, path, linearColors, error);
    *fileFailed = !files->error().isEmpty() || (written && !files->commit());
    if (*fileFailed)
        *error = files->error();
    return written && !*fileFailed;
}
