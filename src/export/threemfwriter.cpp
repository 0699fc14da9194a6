#include "export/threemfwriter.h"

#include <limits>

#include <QtCore/QXmlStreamWriter>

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

// Where the slicer looks for the names and ranges of an object's parts.
const char sliceConfigPath[] = "/Metadata/Slic3r_PE_model.config";
const char sliceConfigRelationship[] = "http://schemas.slic3r.org/3mf/2017/06/model-config";

// One named part of the print: a range of the mesh's triangles, first and last included. A
// group, several parts under one name, is one range over its parts' triangles, which follow
// one another.
struct Volume
{
    QString name;
    int firstTriangle = 0;
    int lastTriangle = 0;
};

QVector<Volume> volumesOf(const QVector<ExportMesh> &parts)
{
    QVector<Volume> volumes;
    int first = 0;
    for (const ExportMesh &part : parts) {
        const int last = first + part.triangleCount() - 1;
        // A group's members come one after another: their ranges make the group's one range.
        if (!part.group.isEmpty() && !volumes.isEmpty() && volumes.last().name == part.group
            && volumes.last().lastTriangle == first - 1)
            volumes.last().lastTriangle = last;
        else
            volumes.append({ part.group.isEmpty() ? part.name : part.group, first, last });
        first += part.triangleCount();
    }
    return volumes;
}

// The slicer's model description: the one object, and each part as a volume of it under its
// name. Without it the slicer still prints the object as it is, but as one unnamed part.
QByteArray sliceConfigOf(DWORD objectId, const QString &objectName, const QVector<Volume> &volumes)
{
    QByteArray config;
    QXmlStreamWriter xml(&config);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("config"));
    xml.writeStartElement(QStringLiteral("object"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(objectId));
    xml.writeAttribute(QStringLiteral("instances_count"), QStringLiteral("1"));
    const auto metadata = [&xml](const QString &type, const QString &key, const QString &value) {
        xml.writeEmptyElement(QStringLiteral("metadata"));
        xml.writeAttribute(QStringLiteral("type"), type);
        xml.writeAttribute(QStringLiteral("key"), key);
        xml.writeAttribute(QStringLiteral("value"), value);
    };
    metadata(QStringLiteral("object"), QStringLiteral("name"), objectName);
    for (const Volume &volume : volumes) {
        xml.writeStartElement(QStringLiteral("volume"));
        xml.writeAttribute(QStringLiteral("firstid"), QString::number(volume.firstTriangle));
        xml.writeAttribute(QStringLiteral("lastid"), QString::number(volume.lastTriangle));
        metadata(QStringLiteral("volume"), QStringLiteral("name"), volume.name);
        metadata(QStringLiteral("volume"), QStringLiteral("volume_type"),
                 QStringLiteral("ModelPart"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return config;
}

DWORD addMaterial(PLib3MFModelBaseMaterial *materials, const ExportMesh &part, Calls &calls)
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
    return materialIndex;
}

// Every part's triangles in the one mesh object, each triangle with its part's base material.
void fillPrint(PLib3MFModelMeshObject *object, DWORD materialGroup,
               const QVector<ExportMesh> &parts, const QVector<DWORD> &materialOfPart, Calls &calls)
{
    int vertexCount = 0;
    int triangleCount = 0;
    for (const ExportMesh &part : parts) {
        vertexCount += part.vertices.size();
        triangleCount += part.triangleCount();
    }
    QVector<MODELMESHVERTEX> vertices(vertexCount);
    QVector<MODELMESHTRIANGLE> triangles(triangleCount);
    QVector<DWORD> materialIndices(triangleCount);
    MODELMESHVERTEX *vertex = vertices.data();
    MODELMESHTRIANGLE *triangle = triangles.data();
    DWORD *material = materialIndices.data();
    quint32 base = 0;
    for (int p = 0; p < parts.size(); ++p) {
        const ExportMesh &part = parts.at(p);
        for (const QVector3D &v : part.vertices)
            *vertex++ = { { v.x(), v.y(), v.z() } };
        const quint32 *corner = part.indices.constData();
        for (int t = 0; t < part.triangleCount(); ++t, corner += 3) {
            *triangle++ = { { base + corner[0], base + corner[1], base + corner[2] } };
            *material++ = materialOfPart.at(p);
        }
        base += quint32(part.vertices.size());
    }
    calls.check(lib3mf_meshobject_setgeometry(object, vertices.data(), DWORD(vertices.size()),
                                              triangles.data(), DWORD(triangles.size())),
                object, "storing the mesh");

    // The first part's colour on the object too (its pid and pindex), which the format asks of
    // an object whose triangles carry materials.
    Handle objectProperties;
    if (calls.ok())
        calls.check(lib3mf_object_createdefaultpropertyhandler(object, objectProperties.out()),
                    object, "colouring the mesh");
    if (calls.ok())
        calls.check(lib3mf_defaultpropertyhandler_setbasematerial(
                            objectProperties.get(), materialGroup, materialOfPart.value(0)),
                    objectProperties.get(), "colouring the mesh");
    Handle triangleProperties;
    if (calls.ok())
        calls.check(lib3mf_meshobject_createpropertyhandler(object, triangleProperties.out()),
                    object, "colouring triangles");
    QVector<ModelResourceID> groups(triangleCount, materialGroup);
    if (calls.ok() && triangleCount > 0)
        calls.check(lib3mf_propertyhandler_setbasematerialarray(
                            triangleProperties.get(), groups.data(), materialIndices.data()),
                    triangleProperties.get(), "colouring triangles");
}

void attachSliceConfig(PLib3MFModel *model, const QByteArray &config, Calls &calls)
{
    Handle attachment;
    QByteArray path(sliceConfigPath);
    QByteArray relationship(sliceConfigRelationship);
    calls.check(lib3mf_model_addattachmentutf8(model, path.data(), relationship.data(),
                                               attachment.out()),
                model, "adding the slicer's model description");
    QByteArray bytes = config;
    if (calls.ok())
        calls.check(lib3mf_attachment_readfrombuffer(attachment.get(),
                                                     reinterpret_cast<BYTE *>(bytes.data()),
                                                     ULONG64(bytes.size())),
                    attachment.get(), "adding the slicer's model description");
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
    QVector<DWORD> materialOfPart;
    for (const ExportMesh &part : meshes) {
        if (!calls.ok())
            break;
        materialOfPart.append(addMaterial(materials.get(), part, calls));
    }
    // A slicer lays every object of a package on the bed on its own, and splits an object made
    // of components into objects as well: only one mesh keeps the parts where the scene has
    // them, and overlapping parts as one print.
    Handle object;
    if (calls.ok())
        calls.check(lib3mf_model_addmeshobject(model.get(), object.out()), model.get(),
                    "adding the mesh");
    const QString objectName = meshes.size() == 1 ? meshes.first().name : QStringLiteral("Scene");
    if (calls.ok())
        calls.check(lib3mf_object_setnameutf8(object.get(), objectName.toUtf8().constData()),
                    object.get(), "naming the mesh");
    if (calls.ok())
        fillPrint(object.get(), materialGroup, meshes, materialOfPart, calls);
    DWORD objectId = 0;
    if (calls.ok())
        calls.check(lib3mf_resource_getresourceid(object.get(), &objectId), object.get(),
                    "naming the mesh");
    Handle item;
    if (calls.ok())
        calls.check(lib3mf_model_addbuilditem(model.get(), object.get(), nullptr, item.out()),
                    model.get(), "placing the mesh");
    if (calls.ok())
        attachSliceConfig(model.get(), sliceConfigOf(objectId, objectName, volumesOf(meshes)),
                          calls);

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
