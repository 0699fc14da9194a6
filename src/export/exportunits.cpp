#include "export/exportunits.h"

namespace {

template<typename Map>
QVector<ExportMesh> mapped(QVector<ExportMesh> meshes, Map map)
{
    for (ExportMesh &mesh : meshes) {
        for (QVector3D &vertex : mesh.vertices)
            vertex = map(vertex);
    }
    return meshes;
}

} // namespace

QVector<ExportMesh> ExportUnits::toMillimetresZUp(QVector<ExportMesh> meshes, double mmPerUnit)
{
    const float scale = float(mmPerUnit);
    return mapped(std::move(meshes), [scale](const QVector3D &v) {
        return QVector3D(v.x(), v.y(), v.z() - plateTop) * scale;
    });
}

QVector<ExportMesh> ExportUnits::toMetresYUp(QVector<ExportMesh> meshes, double mmPerUnit)
{
    const float scale = float(mmPerUnit / 1000.0);
    // A quarter turn about X takes Z up to Y up and keeps the handedness, so windings stay.
    return mapped(std::move(meshes), [scale](const QVector3D &v) {
        return QVector3D(v.x(), v.z() - plateTop, -v.y()) * scale;
    });
}
