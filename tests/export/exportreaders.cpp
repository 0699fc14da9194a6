#include "exportreaders.h"

#include <algorithm>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <Model/COM/NMR_DLLInterfaces.h>

namespace {

void grow(ReadScene &scene, const QVector3D &point, bool first)
{
    if (first) {
        scene.low = scene.high = point;
        return;
    }
    scene.low = QVector3D(std::min(scene.low.x(), point.x()), std::min(scene.low.y(), point.y()),
                          std::min(scene.low.z(), point.z()));
    scene.high = QVector3D(std::max(scene.high.x(), point.x()), std::max(scene.high.y(), point.y()),
                           std::max(scene.high.z(), point.z()));
}

QColor colorOf(const aiMaterial *material)
{
    aiColor4D color;
    if (material->Get(AI_MATKEY_BASE_COLOR, color) != aiReturn_SUCCESS
        && material->Get(AI_MATKEY_COLOR_DIFFUSE, color) != aiReturn_SUCCESS)
        return QColor();
    return QColor::fromRgbF(color.r, color.g, color.b);
}

void readNode(const aiScene *scene, const aiNode *node, aiMatrix4x4 parent, ReadScene &result,
              bool &first)
{
    const aiMatrix4x4 world = parent * node->mTransformation;
    for (unsigned m = 0; m < node->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[node->mMeshes[m]];
        ReadPart part;
        part.name = QString::fromUtf8(node->mName.C_Str());
        part.color = colorOf(scene->mMaterials[mesh->mMaterialIndex]);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            part.triangles += mesh->mFaces[f].mNumIndices == 3 ? 1 : 0;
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
    const aiScene *scene = importer.ReadFile(path.toStdString(), 0);
    if (!scene || !scene->mRootNode) {
        result.error = QString::fromUtf8(importer.GetErrorString());
        return result;
    }
    bool first = true;
    readNode(scene, scene->mRootNode, aiMatrix4x4(), result, first);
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
    if (lib3mf_createmodel(&model) != LIB3MF_OK
        || lib3mf_model_queryreader(model, "3mf", &reader) != LIB3MF_OK
        || lib3mf_reader_readfromfileutf8(reader, path.toUtf8().constData()) != LIB3MF_OK) {
        result.error = QStringLiteral("lib3mf cannot read %1").arg(path);
    }
    PLib3MFModelResourceIterator *objects = nullptr;
    BOOL hasNext = false;
    bool first = true;
    if (result.error.isEmpty() && lib3mf_model_getmeshobjects(model, &objects) == LIB3MF_OK) {
        while (lib3mf_resourceiterator_movenext(objects, &hasNext) == LIB3MF_OK && hasNext) {
            PLib3MFModelResource *object = nullptr;
            lib3mf_resourceiterator_getcurrent(objects, &object);
            ReadPart part;
            char name[256] = {};
            ULONG needed = 0;
            lib3mf_object_getnameutf8(object, name, sizeof name, &needed);
            part.name = QString::fromUtf8(name);
            DWORD vertexCount = 0;
            DWORD triangleCount = 0;
            lib3mf_meshobject_getvertexcount(object, &vertexCount);
            lib3mf_meshobject_gettrianglecount(object, &triangleCount);
            part.triangles = int(triangleCount);
            QVector<MODELMESHVERTEX> vertices;
            vertices.resize(int(vertexCount));
            lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr);
            for (const MODELMESHVERTEX &v : qAsConst(vertices)) {
                grow(result, QVector3D(v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]),
                     first);
                first = false;
            }
            PLib3MFDefaultPropertyHandler *properties = nullptr;
            DWORD group = 0;
            DWORD index = 0;
            if (lib3mf_object_createdefaultpropertyhandler(object, &properties) == LIB3MF_OK
                && lib3mf_defaultpropertyhandler_getbasematerial(properties, &group, &index)
                        == LIB3MF_OK) {
                PLib3MFModelBaseMaterial *materials = nullptr;
                BYTE r = 0, g = 0, b = 0, a = 0;
                if (lib3mf_model_getbasematerialbyid(model, group, &materials) == LIB3MF_OK
                    && lib3mf_basematerial_getdisplaycolor(materials, index, &r, &g, &b, &a)
                            == LIB3MF_OK)
                    part.color = QColor(r, g, b, a);
                if (materials)
                    lib3mf_release(materials);
            }
            if (properties)
                lib3mf_release(properties);
            lib3mf_release(object);
            result.triangles += part.triangles;
            result.parts.append(part);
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
            DWORD count = 1;
            if (isGroup)
                lib3mf_componentsobject_getcomponentcount(object, &count);
            result.itemMeshes.append(int(count));
            lib3mf_release(object);
            lib3mf_release(item);
        }
        lib3mf_release(items);
    }
    if (reader)
        lib3mf_release(reader);
    if (model)
        lib3mf_release(model);
    return result;
}
