#include "export/sceneexporter.h"

#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>

#include "document/outputfile.h"
#include "export/assimpwriter.h"
#include "export/exportunits.h"
#include "export/threemfwriter.h"

namespace {

using Files = QMap<QString, QByteArray>;

// Assimp's glTF exporter always puts the buffer in a file of its own: take it into the JSON as
// a data URI, so that the one .gltf file is the whole asset.
bool embedBuffers(const QString &gltfPath, Files *files, QString *error)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(files->value(gltfPath), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("the glTF writer gave no JSON: %1").arg(parseError.errorString());
        return false;
    }
    QJsonObject root = document.object();
    QJsonArray buffers = root.value(QStringLiteral("buffers")).toArray();
    const QDir folder = QFileInfo(gltfPath).absoluteDir();
    for (int i = 0; i < buffers.size(); ++i) {
        QJsonObject buffer = buffers.at(i).toObject();
        const QString uri = buffer.value(QStringLiteral("uri")).toString();
        if (uri.isEmpty() || uri.startsWith(QLatin1String("data:")))
            continue;
        const QString bufferPath = folder.absoluteFilePath(uri);
        if (!files->contains(bufferPath)) {
            *error = QStringLiteral("the glTF writer left out its buffer %1").arg(uri);
            return false;
        }
        buffer.insert(QStringLiteral("uri"),
                      QString::fromLatin1("data:application/octet-stream;base64,"
                                          + files->take(bufferPath).toBase64()));
        buffers.replace(i, buffer);
    }
    root.insert(QStringLiteral("buffers"), buffers);
    files->insert(gltfPath, QJsonDocument(root).toJson(QJsonDocument::Compact));
    return true;
}

// Writes every file before it commits any, and commits them together: a disk that refuses the
// second file of an OBJ leaves the first one untouched too.
bool commit(const Files &files, QString *error)
{
    std::vector<std::unique_ptr<OutputFile>> outputs;
    std::vector<OutputFile *> all;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        outputs.push_back(std::make_unique<OutputFile>(it.key()));
        OutputFile *output = outputs.back().get();
        all.push_back(output);
        if (!output->open() || !output->write(it.value())) {
            *error = QStringLiteral("cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(it.key()), output->errorString());
            return false;
        }
    }
    OutputFile *failed = nullptr;
    if (!OutputFile::commitAll(all, &failed)) {
        *error = QStringLiteral("cannot write %1: %2")
                         .arg(QDir::toNativeSeparators(failed->fileName()), failed->errorString());
        return false;
    }
    return true;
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
    case Format::Obj:
        done = AssimpWriter::save(ExportUnits::toMillimetresZUp(meshes, mmPerUnit), "obj", path,
                                  false, &reason, &fileFailed);
        break;
    case Format::Glb:
        done = AssimpWriter::save(ExportUnits::toMetresYUp(meshes, mmPerUnit), "glb2", path, true,
                                  &reason, &fileFailed);
        break;
    case Format::Gltf:
        done = AssimpWriter::write(ExportUnits::toMetresYUp(meshes, mmPerUnit), "gltf2", path, true,
                                   &files, &reason)
                && embedBuffers(path, &files, &reason);
        break;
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
        // Assimp catches an allocation that failed inside it and says nothing.
        if (reason.isEmpty())
            reason = QStringLiteral("the exporter failed without a reason, most likely out of "
                                    "memory");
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
    // A device or a pipe behind the name is refused before any work is done for it.
    QStringList targets { path };
    if (formatOf(path) == Format::Obj)
        targets.append(QFileInfo(path).path() + QLatin1Char('/')
                       + QFileInfo(path).completeBaseName() + QStringLiteral(".mtl"));
    for (const QString &target : qAsConst(targets)) {
        QString reason;
        if (!OutputFile::checkTarget(target, &reason)) {
            *error = QStringLiteral("cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(target), reason);
            return false;
        }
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

QString SceneExporter::withLeftOut(const QString &error, const QStringList &leftOut)
{
    if (leftOut.isEmpty() || !error.contains(QLatin1String("nothing to export")))
        return error;
    return error + QStringLiteral(" (") + leftOut.join(QStringLiteral("; ")) + QLatin1Char(')');
}

QString SceneExporter::outOfMemory(const QString &path)
{
    return QStringLiteral("cannot export %1: out of memory; export fewer objects at a time")
            .arg(QDir::toNativeSeparators(path));
}
