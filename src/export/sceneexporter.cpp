#include "export/sceneexporter.h"

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>

#include "export/assimpwriter.h"
#include "export/exportunits.h"
#include "export/gltfwriter.h"
#include "export/objwriter.h"
#include "export/threemfwriter.h"

namespace {

using Files = QMap<QString, QByteArray>;

// Opens every file before it writes any, and commits only when all are written: a folder that
// refuses the second file of an OBJ leaves the first one untouched too.
bool commit(const Files &files, QString *error)
{
    std::vector<std::unique_ptr<QSaveFile>> saves;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        auto save = std::make_unique<QSaveFile>(it.key());
        if (!save->open(QIODevice::WriteOnly) || save->write(it.value()) != it.value().size()) {
            *error = QStringLiteral("cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(it.key()), save->errorString());
            return false;
        }
        saves.push_back(std::move(save));
    }
    for (const auto &save : saves) {
        if (!save->commit()) {
            *error = QStringLiteral("cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(save->fileName()), save->errorString());
            return false;
        }
    }
    return true;
}

// Streams one large file through a QSaveFile, beside the small files given whole (an OBJ's MTL):
// all are opened before any is written, and committed only when every one is written.
bool commitStreamed(const QString &path, const std::function<bool(QIODevice *)> &write,
                    const Files &beside, QString *error)
{
    std::vector<std::unique_ptr<QSaveFile>> saves;
    const auto fail = [error](const QSaveFile &file) {
        *error = QStringLiteral("cannot write %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    };
    for (auto it = beside.constBegin(); it != beside.constEnd(); ++it) {
        auto save = std::make_unique<QSaveFile>(it.key());
        if (!save->open(QIODevice::WriteOnly))
            return fail(*save);
        saves.push_back(std::move(save));
    }
    QSaveFile main(path);
    if (!main.open(QIODevice::WriteOnly))
        return fail(main);
    int i = 0;
    for (auto it = beside.constBegin(); it != beside.constEnd(); ++it, ++i) {
        if (saves.at(size_t(i))->write(it.value()) != it.value().size())
            return fail(*saves.at(size_t(i)));
    }
    if (!write(&main))
        return fail(main);
    if (!main.commit())
        return fail(main);
    for (const auto &save : saves) {
        if (!save->commit())
            return fail(*save);
    }
    return true;
}

QString materialPathOf(const QString &objPath)
{
    const QFileInfo info(objPath);
    return objPath.left(objPath.size() - info.suffix().size()) + QStringLiteral("mtl");
}

// Writes the format's files: straight through QSaveFile where the library's output is the file,
// else in memory and committed after. On failure one line in error.
bool writeFormat(const QVector<ExportMesh> &meshes, SceneExporter::Format format,
                 const QString &path, double mmPerUnit, const QString &shown, QString *error)
{
    using Format = SceneExporter::Format;
    QString reason;
    bool fileFailed = false;
    Files files;
    bool done = false;
    switch (format) {
    case Format::Stl:
        done = AssimpWriter::save(ExportUnits::toMillimetresZUp(meshes, mmPerUnit), "stlb", path,
                                  false, &reason, &fileFailed);
        break;
    case Format::Obj: {
        const QVector<ExportMesh> parts = ExportUnits::toMillimetresZUp(meshes, mmPerUnit);
        const QString materialPath = materialPathOf(path);
        return commitStreamed(
                path,
                [&](QIODevice *device) {
                    return ObjWriter::write(parts, QFileInfo(materialPath).fileName(), device);
                },
                { { materialPath, ObjWriter::materials(parts) } }, error);
    }
    case Format::Glb:
    case Format::Gltf: {
        const QVector<ExportMesh> parts = ExportUnits::toMetresYUp(meshes, mmPerUnit);
        const auto form = format == Format::Glb ? GltfWriter::Form::Binary : GltfWriter::Form::Json;
        return commitStreamed(
                path, [&](QIODevice *device) { return GltfWriter::write(parts, form, device); }, {},
                error);
    }
    case Format::ThreeMf: {
        const QByteArray package =
                ThreeMfWriter::write(ExportUnits::toMillimetresZUp(meshes, mmPerUnit), &reason);
        done = !package.isEmpty();
        if (done)
            files.insert(path, package);
        break;
    }
    case Format::None:
        reason = QStringLiteral("unknown format");
        break;
    }
    if (!done) {
        *error = fileFailed ? reason : QStringLiteral("cannot export %1: %2").arg(shown, reason);
        return false;
    }
    return commit(files, error);
}

} // namespace

SceneExporter::Format SceneExporter::formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("stl"))
        return Format::Stl;
    if (suffix == QLatin1String("3mf"))
        return Format::ThreeMf;
    if (suffix == QLatin1String("glb"))
        return Format::Glb;
    if (suffix == QLatin1String("gltf"))
        return Format::Gltf;
    if (suffix == QLatin1String("obj"))
        return Format::Obj;
    return Format::None;
}

QStringList SceneExporter::suffixes()
{
    return { QStringLiteral("stl"), QStringLiteral("3mf"), QStringLiteral("glb"),
             QStringLiteral("gltf"), QStringLiteral("obj") };
}

bool SceneExporter::check(const QString &path, double mmPerUnit, QString *error)
{
    if (formatOf(path) == Format::None) {
        *error =
                QStringLiteral("%1: unknown file type; use one of .%2")
                        .arg(QDir::toNativeSeparators(path), suffixes().join(QLatin1String(", .")));
        return false;
    }
    if (!(mmPerUnit > 0 && mmPerUnit <= maxMmPerUnit)) {
        *error = QStringLiteral("millimetres per unit must be above 0 and at most %1, not %2")
                         .arg(maxMmPerUnit)
                         .arg(mmPerUnit);
        return false;
    }
    return true;
}

bool SceneExporter::write(const QVector<ExportMesh> &meshes, const QString &path, double mmPerUnit,
                          QString *error)
{
    if (!check(path, mmPerUnit, error))
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    const Format format = formatOf(path);
    if (meshes.isEmpty()) {
        *error = QStringLiteral("%1: nothing to export, the scene has no object with a surface")
                         .arg(shown);
        return false;
    }
    return writeFormat(meshes, format, target, mmPerUnit, shown, error);
}
