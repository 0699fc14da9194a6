#include "export/assimpwriter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

namespace {

// A stream that collects what an exporter writes and files it when it goes: Assimp's exporters
// delete their streams themselves rather than close them through the file system.
class MemoryStream final : public Assimp::IOStream
{
public:
    MemoryStream(QString path, QMap<QString, QByteArray> *files)
        : m_path(std::move(path))
        , m_files(files)
    {
    }
    ~MemoryStream() override { m_files->insert(m_path, m_data); }

    size_t Read(void *, size_t, size_t) override { return 0; }
    size_t Write(const void *buffer, size_t size, size_t count) override
    {
        const qint64 bytes = qint64(size * count);
        if (m_position + bytes > std::numeric_limits<int>::max())
            return 0;
        if (m_position + bytes > m_data.size())
            m_data.resize(int(m_position + bytes));
        std::memcpy(m_data.data() + m_position, buffer, size_t(bytes));
        m_position += bytes;
        return count;
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        const qint64 base = origin == aiOrigin_SET ? 0
                : origin == aiOrigin_CUR           ? m_position
                                                   : m_data.size();
        const qint64 target = base + qint64(offset);
        if (target < 0 || target > std::numeric_limits<int>::max())
            return aiReturn_FAILURE;
        // Like a file: the GLB writer skips its header first and fills it in at the end.
        if (target > m_data.size())
            m_data.append(QByteArray(int(target - m_data.size()), '\0'));
        m_position = target;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return size_t(m_position); }
    size_t FileSize() const override { return size_t(m_data.size()); }
    void Flush() override { }

private:
    QString m_path;
    QMap<QString, QByteArray> *m_files;
    QByteArray m_data;
    qint64 m_position = 0;
};

// Assimp's exporters open their files through this: nothing touches the disk.
class MemoryFileSystem final : public Assimp::IOSystem
{
public:
    explicit MemoryFileSystem(QMap<QString, QByteArray> *files)
        : m_files(files)
    {
    }

    bool Exists(const char *path) const override
    {
        return m_files->contains(QString::fromUtf8(path));
    }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream *Open(const char *path, const char *mode) override
    {
        if (!mode || (mode[0] != 'w' && mode[0] != 'a'))
            return nullptr;
        return new MemoryStream(QString::fromUtf8(path), m_files);
    }
    void Close(Assimp::IOStream *stream) override { delete stream; }

private:
    QMap<QString, QByteArray> *m_files;
};

float linearFromSrgb(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

// STL stores a normal per facet and Assimp's writer averages the vertex normals it is given:
// for an exact facet normal each triangle gets corners of its own, whose normals are its own.
aiMesh *facetMeshOf(const ExportMesh &part, unsigned materialIndex)
{
    auto *mesh = new aiMesh;
    mesh->mName = aiString(part.name.toStdString());
    mesh->mMaterialIndex = materialIndex;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumFaces = unsigned(part.triangleCount());
    mesh->mNumVertices = mesh->mNumFaces * 3;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const QVector3D a = part.vertices.at(int(part.indices.at(int(f) * 3)));
        const QVector3D b = part.vertices.at(int(part.indices.at(int(f) * 3 + 1)));
        const QVector3D c = part.vertices.at(int(part.indices.at(int(f) * 3 + 2)));
        const QVector3D normal = QVector3D::normal(a, b, c);
        aiFace &face = mesh->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        const QVector3D corners[3] = { a, b, c };
        for (unsigned corner = 0; corner < 3; ++corner) {
            const unsigned v = f * 3 + corner;
            mesh->mVertices[v] =
                    aiVector3D(corners[corner].x(), corners[corner].y(), corners[corner].z());
            mesh->mNormals[v] = aiVector3D(normal.x(), normal.y(), normal.z());
            face.mIndices[corner] = v;
        }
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
    mesh->mNumFaces = unsigned(part.triangleCount());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        aiFace &face = mesh->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        for (int corner = 0; corner < 3; ++corner)
            face.mIndices[corner] = part.indices.at(int(f) * 3 + corner);
    }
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

std::unique_ptr<aiScene> sceneOf(const QVector<ExportMesh> &parts, bool linearColors,
                                 bool facetNormals)
{
    auto scene = std::make_unique<aiScene>();
    const unsigned count = unsigned(parts.size());
    scene->mRootNode = new aiNode("Blockwerk scene");
    scene->mNumMeshes = count;
    scene->mMeshes = new aiMesh *[count];
    scene->mNumMaterials = count;
    scene->mMaterials = new aiMaterial *[count];
    scene->mRootNode->mNumChildren = count;
    scene->mRootNode->mChildren = new aiNode *[count];
    for (unsigned i = 0; i < count; ++i) {
        const ExportMesh &part = parts.at(int(i));
        scene->mMeshes[i] = facetNormals ? facetMeshOf(part, i) : aiMeshOf(part, i);
        scene->mMaterials[i] = aiMaterialOf(part, linearColors);
        auto *node = new aiNode(part.name.toStdString());
        node->mParent = scene->mRootNode;
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1] { i };
        scene->mRootNode->mChildren[i] = node;
    }
    return scene;
}

} // namespace

bool AssimpWriter::write(const QVector<ExportMesh> &meshes, const char *formatId,
                         const QString &path, bool linearColors, QMap<QString, QByteArray> *files,
                         QString *error)
{
    const std::unique_ptr<aiScene> scene =
            sceneOf(meshes, linearColors, qstrcmp(formatId, "stlb") == 0);
    Assimp::Exporter exporter;
    exporter.SetIOHandler(new MemoryFileSystem(files));
    if (exporter.Export(scene.get(), formatId, path.toStdString()) != aiReturn_SUCCESS) {
        *error = QString::fromUtf8(exporter.GetErrorString()).simplified();
        return false;
    }
    return true;
}
