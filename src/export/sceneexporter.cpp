/*
 * Turns collected meshes into files of the format that the path's suffix names. write() repeats
 * the checks, makes the path absolute and calls writeFormat(), which converts units and axes for
 * the format and passes the parts to its writer. OBJ, glTF and 3MF are streamed into output files
 * that are committed together once all are filled, whereas STL goes to AssimpWriter with the path.
 * No state is kept between calls: a failure travels back as false with one line in error, which
 * the caller should pass in empty.
 */
#include "export/sceneexporter.h"

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>

#include "document/outputfile.h"
#include "export/assimpwriter.h"
#include "export/exportunits.h"
#include "export/gltfwriter.h"
#include "export/objwriter.h"
#include "export/threemfwriter.h"

namespace {

using Files = QMap<QString, QByteArray>;

// Writes every file before it commits any, and commits them together: a disk that refuses the
// second file of an OBJ leaves the first one untouched too.
bool commit(const Files &files, QString *error)
{
    // The first vector owns the files and the second lends them to commitAll() as plain pointers.
    // An early return destroys the files without committing them.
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

// Streams one large file beside the small files given whole (an OBJ's MTL): every one is written
// before any is committed, and they are committed together.
bool commitStreamed(const QString &path, const std::function<bool(OutputFile *)> &write,
                    const Files &beside, QString *error)
{
    // The pointers in all stay valid while outputs grows, because each file is allocated on its
    // own and only its unique_ptr moves.
    std::vector<std::unique_ptr<OutputFile>> outputs;
    std::vector<OutputFile *> all;
    const auto fail = [error](const OutputFile &file) {
        *error = QStringLiteral("cannot write %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    };
    // The small files go first, so if one cannot be opened or written, the large one is never
    // started.
    for (auto it = beside.constBegin(); it != beside.constEnd(); ++it) {
        outputs.push_back(std::make_unique<OutputFile>(it.key()));
        all.push_back(outputs.back().get());
        if (!all.back()->open() || !all.back()->write(it.value()))
            return fail(*all.back());
    }
    outputs.push_back(std::make_unique<OutputFile>(path));
    OutputFile *main = outputs.back().get();
    all.push_back(main);
    if (!main->open() || main->hasFailed())
        return fail(*main);
    // The file's own error is reported ahead of the writer's, since a failed disk write can be
    // what stopped the writer. The fallback text is used only when error is still empty, so text
    // left in it from before would be taken for the writer's reason.
    if (!write(main) || main->hasFailed()) {
        if (main->hasFailed())
            return fail(*main);
        // A writer that fails on its own (a scene too large for the format) says why itself.
        if (error->isEmpty())
            *error = QStringLiteral("cannot export %1: too large for the format")
                             .arg(QDir::toNativeSeparators(path));
        return false;
    }
    OutputFile *failed = nullptr;
    if (!OutputFile::commitAll(all, &failed))
        return fail(*failed);
    return true;
}

QString materialPathOf(const QString &objPath)
{
    // completeBaseName() drops only the last suffix: "/tmp/cube.v2.obj" gives "/tmp/cube.v2.mtl".
    // check() builds the same name by itself, so the two must change together, or a different file
    // would be checked than is written.
    const QFileInfo info(objPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mtl");
}

// Writes the format's files: streamed into the file where the writer is ours or the library's
// output is the file, else in memory and committed after. On failure one line in error.
bool writeFormat(const QVector<ExportMesh> &meshes, SceneExporter::Format format,
                 const QString &path, double mmPerUnit, const QString &shown, QString *error)
{
    using Format = SceneExporter::Format;
    QString reason;
    bool fileFailed = false;
    Files files;
    bool done = false;
    // The OBJ, glTF and 3MF cases return straight from commitStreamed(); only STL and the unknown
    // format go on to the code after the switch.
    switch (format) {
    case Format::Stl:
        done = AssimpWriter::save(ExportUnits::toMillimetresZUp(meshes, mmPerUnit), "stlb", path,
                                  false, &reason, &fileFailed);
        break;
    case Format::Obj: {
        const QVector<ExportMesh> parts = ExportUnits::toMillimetresZUp(meshes, mmPerUnit);
        const QString materialPath = materialPathOf(path);
        // The OBJ writer is given the MTL's bare file name without its folder. The lambda borrows
        // parts and materialPath, which is sound because commitStreamed() calls it before
        // returning.
        return commitStreamed(
                path,
                [&](OutputFile *file) {
                    return ObjWriter::write(parts, QFileInfo(materialPath).fileName(), file);
                },
                { { materialPath, ObjWriter::materials(parts) } }, error);
    }
    case Format::Glb:
    case Format::Gltf: {
        // Both glTF forms share the same converted parts and differ only in the form passed to the
        // writer.
        const QVector<ExportMesh> parts = ExportUnits::toMetresYUp(meshes, mmPerUnit);
        const auto form = format == Format::Glb ? GltfWriter::Form::Binary : GltfWriter::Form::Json;
        return commitStreamed(
                path, [&](OutputFile *file) { return GltfWriter::write(parts, form, file); }, {},
                error);
    }
    case Format::ThreeMf: {
        const QVector<ExportMesh> parts = ExportUnits::toMillimetresZUp(meshes, mmPerUnit);
        // This writer also receives error and fills in its own reason, such as too many vertices,
        // which commitStreamed() then keeps unless the file itself failed.
        return commitStreamed(
                path, [&](OutputFile *file) { return ThreeMfWriter::write(parts, file, error); },
                {}, error);
    }
    case Format::None:
        reason = QStringLiteral("unknown format");
        break;
    }
    // When fileFailed is set, the reason is passed on as it stands; otherwise the path is put in
    // front of it.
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
    // Only the text after the last dot counts: "Model.STL" is STL, while "model.stl.bak" is no
    // known format. A new format needs an entry here, in suffixes() and in the switch of
    // writeFormat().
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
    // The dot before %2 and the ", ." separator together give ".stl, .3mf, .glb, .gltf, .obj".
    if (formatOf(path) == Format::None) {
        *error =
                QStringLiteral("%1: unknown file type; use one of .%2")
                        .arg(QDir::toNativeSeparators(path), suffixes().join(QLatin1String(", .")));
        return false;
    }
    // Written as a negation so that NaN, which fails both comparisons, is refused too. The maximum
    // itself is accepted.
    if (!(mmPerUnit > 0 && mmPerUnit <= maxMmPerUnit)) {
        *error = QStringLiteral("millimetres per unit must be above 0 and at most %1, not %2")
                         .arg(maxMmPerUnit)
                         .arg(mmPerUnit);
        return false;
    }
    // A device or a pipe behind the name is refused before any work is done for it.
    QStringList targets { path };
    // An OBJ export writes two files, so the MTL's path has to pass the same test as the OBJ's.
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
    // withLeftOut() recognises this failure by the words "nothing to export", so they must stay
    // the same in both places.
    if (meshes.isEmpty()) {
        *error = QStringLiteral("%1: nothing to export, the scene has no object with a surface")
                         .arg(shown);
        return false;
    }
    return writeFormat(meshes, format, target, mmPerUnit, shown, error);
}

QString SceneExporter::withLeftOut(const QString &error, const QStringList &leftOut)
{
    // Other failures are returned unchanged, because the objects left out did not cause them. With
    // two entries "A" and "B" left out, the line ends in " (A; B)".
    if (leftOut.isEmpty() || !error.contains(QLatin1String("nothing to export")))
        return error;
    return error + QStringLiteral(" (") + leftOut.join(QStringLiteral("; ")) + QLatin1Char(')');
}

QString SceneExporter::outOfMemory(const QString &path)
{
    return QStringLiteral("cannot export %1: out of memory; export fewer objects at a time")
            .arg(QDir::toNativeSeparators(path));
}
