#include "export/threemfwriter.h"

#include <limits>
#include <memory>
#include <vector>
#include <utility>

#include <Model/COM/NMR_DLLInterfaces.h>

namespace {

using namespace NMR;

// Releases a lib3mf handle when it goes out of scope.
class Handle
{
public:
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (m_pointer)
            lib3mf_release(m_pointer);
    }
    PLib3MFBase *get() const { return m_pointer; }
    PLib3MFBase **out() { return &m_pointer; }

private:
    PLib3MFBase *m_pointer = nullptr;
};

// Keeps the first failure's text: every later call is skipped once one has failed.
class Calls
{
public:
    explicit Calls(QString *error)
        : m_error(error)
    {
    }
    bool ok() const { return m_ok; }
    void check(LIB3MFRESULT result, PLib3MFBase *instance, const char *what)
    {
        if (!m_ok || result == LIB3MF_OK)
            return;
        m_ok = false;
        DWORD code = 0;
        LPCSTR message = nullptr;
        if (instance)
            lib3mf_getlasterror(instance, &code, &message);
        *m_error = QStringLiteral("%1 failed: %2")
                           .arg(QLatin1String(what),
                                message ? QString::fromUtf8(message)
                                        : QStringLiteral("error %1").arg(result, 0, 16));
    }

private:
    QString *m_error;
    bool m_ok = true;
};

// Adds the part's mesh object; a part of its own is placed on the plate, a group's member is
// handed back in member to go into its group's components object.
void addPart(PLib3MFModel *model, PLib3MFModelBaseMaterial *materials, DWORD materialGroup,
             const ExportMesh &part, Calls &calls, Handle *member = nullptr)
{
    const QByteArray name = part.name.toUtf8();
    DWORD materialIndex = 0;
    calls.check(lib3mf_basematerial_addmaterialutf8(
                        materials, name.constData(), BYTE(part.color.red()),
                        BYTE(part.color.green()), BYTE(part.color.blue()), &materialIndex),
                materials, "adding a material");
    if (calls.ok())
        calls.check(lib3mf_basematerial_setdisplaycolorrgba(
                            materials, materialIndex, BYTE(part.color.red()),
                            BYTE(part.color.green()), BYTE(part.color.blue()), 255),
                    materials, "colouring a material");

    Handle object;
    if (calls.ok())
        calls.check(lib3mf_model_addmeshobject(model, object.out()), model, "adding a mesh");
    if (!calls.ok())
        return;
    calls.check(lib3mf_object_setnameutf8(object.get(), name.constData()), object.get(),
                "naming a mesh");

    QVector<MODELMESHVERTEX> vertices(part.vertices.size());
    for (int i = 0; i < vertices.size(); ++i) {
        const QVector3D &v = part.vertices.at(i);
        vertices[i] = { { v.x(), v.y(), v.z() } };
    }
    QVector<MODELMESHTRIANGLE> triangles(part.triangleCount());
    for (int t = 0; t < triangles.size(); ++t)
        triangles[t] = { { part.indices.at(3 * t), part.indices.at(3 * t + 1),
                           part.indices.at(3 * t + 2) } };
    if (calls.ok())
        calls.check(lib3mf_meshobject_setgeometry(object.get(), vertices.data(),
                                                  DWORD(vertices.size()), triangles.data(),
                                                  DWORD(triangles.size())),
                    object.get(), "storing a mesh");

    // The colour on the object (its pid and pindex) and on every triangle: readers that look
    // only at triangles find it too.
    Handle objectProperties;
    if (calls.ok())
        calls.check(
                lib3mf_object_createdefaultpropertyhandler(object.get(), objectProperties.out()),
                object.get(), "colouring a mesh");
    if (calls.ok())
        calls.check(lib3mf_defaultpropertyhandler_setbasematerial(objectProperties.get(),
                                                                  materialGroup, materialIndex),
                    objectProperties.get(), "colouring a mesh");
    Handle triangleProperties;
    if (calls.ok())
        calls.check(lib3mf_meshobject_createpropertyhandler(object.get(), triangleProperties.out()),
                    object.get(), "colouring triangles");
    QVector<ModelResourceID> groups(triangles.size(), materialGroup);
    QVector<DWORD> indices(triangles.size(), materialIndex);
    if (calls.ok() && !triangles.isEmpty())
        calls.check(lib3mf_propertyhandler_setbasematerialarray(triangleProperties.get(),
                                                                groups.data(), indices.data()),
                    triangleProperties.get(), "colouring triangles");

    if (member) {
        std::swap(*member->out(), *object.out());
        return;
    }
    Handle item;
    if (calls.ok())
        calls.check(lib3mf_model_addbuilditem(model, object.get(), nullptr, item.out()), model,
                    "placing a mesh");
}

// A group is one named components object holding its members' meshes, placed as one item. The
// meshes come first: a 3MF resource may only refer to resources before it.
void addGroup(PLib3MFModel *model, PLib3MFModelBaseMaterial *materials, DWORD materialGroup,
              const QVector<const ExportMesh *> &members, Calls &calls)
{
    std::vector<std::unique_ptr<Handle>> meshes;
    for (const ExportMesh *part : members) {
        meshes.push_back(std::make_unique<Handle>());
        addPart(model, materials, materialGroup, *part, calls, meshes.back().get());
    }
    Handle group;
    if (calls.ok())
        calls.check(lib3mf_model_addcomponentsobject(model, group.out()), model, "adding a group");
    const QByteArray name = members.first()->group.toUtf8();
    if (calls.ok())
        calls.check(lib3mf_object_setnameutf8(group.get(), name.constData()), group.get(),
                    "naming a group");
    for (const auto &mesh : meshes) {
        Handle component;
        if (calls.ok())
            calls.check(lib3mf_componentsobject_addcomponent(group.get(), mesh->get(), nullptr,
                                                             component.out()),
                        group.get(), "adding a member to a group");
    }
    Handle item;
    if (calls.ok())
        calls.check(lib3mf_model_addbuilditem(model, group.get(), nullptr, item.out()), model,
                    "placing a group");
}

} // namespace

QByteArray ThreeMfWriter::write(const QVector<ExportMesh> &meshes, QString *error)
{
    Calls calls(error);
    Handle model;
    calls.check(lib3mf_createmodel(model.out()), nullptr, "creating a 3MF model");
    if (calls.ok())
        calls.check(lib3mf_model_setunit(model.get(), MODELUNIT_MILLIMETER), model.get(),
                    "setting the unit");
    Handle materials;
    if (calls.ok())
        calls.check(lib3mf_model_addbasematerialgroup(model.get(), materials.out()), model.get(),
                    "adding the materials");
    DWORD materialGroup = 0;
    if (calls.ok())
        calls.check(lib3mf_basematerial_getresourceid(materials.get(), &materialGroup),
                    materials.get(), "adding the materials");
    for (int i = 0; i < meshes.size() && calls.ok();) {
        const ExportMesh &part = meshes.at(i);
        if (part.group.isEmpty()) {
            addPart(model.get(), materials.get(), materialGroup, part, calls);
            ++i;
            continue;
        }
        // A group's members come one after another.
        QVector<const ExportMesh *> members;
        for (; i < meshes.size() && meshes.at(i).group == part.group; ++i)
            members.append(&meshes.at(i));
        addGroup(model.get(), materials.get(), materialGroup, members, calls);
    }

    Handle writer;
    if (calls.ok())
        calls.check(lib3mf_model_querywriter(model.get(), "3mf", writer.out()), model.get(),
                    "creating the 3MF writer");
    ULONG64 size = 0;
    if (calls.ok())
        calls.check(lib3mf_writer_getstreamsize(writer.get(), &size), writer.get(),
                    "measuring the 3MF package");
    if (calls.ok() && size > ULONG64(std::numeric_limits<int>::max()))
        calls.check(LIB3MF_FAIL, nullptr, "a 3MF package over 2 GB");
    QByteArray bytes;
    if (calls.ok()) {
        bytes.resize(int(size));
        calls.check(lib3mf_writer_writetobuffer(writer.get(),
                                                reinterpret_cast<BYTE *>(bytes.data()), size),
                    writer.get(), "writing the 3MF package");
    }
    return calls.ok() ? bytes : QByteArray();
}
