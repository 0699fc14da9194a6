// Cost of exporting a scene: rebuilding the objects' geometry, welding it and writing each
// format, for 1000 mixed solids and for 100 curves (--objects=N and --curves=N change the
// counts). Each figure is one whole export as File ▸ Export… runs it; the counters give the
// triangles written, the file's size and the peak resident memory the export added.

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <cstdlib>
#include <malloc.h>
#include <cstring>
#include <string>

#include "document/objectstate.h"
#include "export/exportcommand.h"
#include "export/meshcollector.h"
#include "export/sceneexporter.h"

namespace {

int mixedObjects = 1000;
int curveObjects = 100;

ObjectState stateOf(PaintObject::Type type, QVector3D at, QVector<qreal> values)
{
    ObjectState state;
    state.type = type;
    state.color = QStringLiteral("#4682b4");
    state.translation = at;
    state.rotation = QVector3D(0, 0, 15);
    state.shapeValues = std::move(values);
    return state;
}

// Solids of every kind but the curve, in turn, on a grid over the plate.
QVector<ObjectState> mixedScene(int count)
{
    QVector<ObjectState> states;
    for (int i = 0; i < count; ++i) {
        const QVector3D at(-16 + (i % 32), -11 + (i / 32) % 22, 1);
        switch (i % 6) {
        case 0:
            states << stateOf(PaintObject::Type::Cuboid, at, { 0.8, 0.6, 1 });
            break;
        case 1:
            states << stateOf(PaintObject::Type::Sphere, at, { 0.4 });
            break;
        case 2:
            states << stateOf(PaintObject::Type::Cone, at, { 1, 0.4, 0.05 });
            break;
        case 3:
            states << stateOf(PaintObject::Type::Cylinder, at, { 1, 0.3 });
            break;
        case 4:
            states << stateOf(PaintObject::Type::Torus, at, { 0.1, 0.35 });
            break;
        default: {
            ObjectState text = stateOf(PaintObject::Type::ExtrudedText, at, { 0.3 });
            text.scale = QVector3D(0.3f, 0.3f, 0.3f);
            text.text = QStringLiteral("Ab%1").arg(i);
            states << text;
        }
        }
    }
    return states;
}

QVector<ObjectState> curveScene(int count)
{
    QVector<ObjectState> states;
    for (int i = 0; i < count; ++i) {
        ObjectState curve = stateOf(PaintObject::Type::Curve, {}, {});
        curve.translation = QVector3D();
        curve.rotation = QVector3D();
        const float y = -11 + 0.22f * i;
        curve.controlPoints = { { -14, y, 0.21f }, { 0, y + 3, 0.37f }, { 14, y, 0.21f } };
        states << curve;
    }
    return states;
}

// A field of /proc/self/status (resident memory now, the peak since the last reset) or of
// /proc/meminfo, in KiB (Linux).
qint64 statusKiB(const char *field, const QString &file = QStringLiteral("/proc/self/status"))
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Gives freed heap back to the system first, so that the peak counts this export's memory and
// not pages an earlier one left resident.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Peak memory an export took per triangle written, with a margin over the most of the formats
// measured here (STL through Assimp, about 350 bytes).
constexpr qint64 peakBytesPerTriangle = 480;

// Whether the machine has the memory the export would take; the triangles are counted on the
// first object, as the others are of its kind.
bool fitsInMemory(benchmark::State &state, const QVector<ObjectState> &scene)
{
    const QVector<ExportMesh> first = MeshCollector::collect(scene.mid(0, 1));
    const qint64 triangles =
            first.isEmpty() ? 0 : qint64(first.first().triangleCount()) * scene.size();
    const qint64 needed = triangles * peakBytesPerTriangle;
    const qint64 available = statusKiB("MemAvailable:", QStringLiteral("/proc/meminfo")) * 1024;
    if (available > 0 && needed > available) {
        const std::string message = "needs about " + std::to_string(needed >> 30) + " GiB for "
                + std::to_string(triangles) + " triangles, " + std::to_string(available >> 30)
                + " GiB available";
        state.SkipWithError(message.c_str());
        return false;
    }
    return true;
}

void exportScene(benchmark::State &state, const QVector<ObjectState> &scene, const char *suffix)
{
    if (!fitsInMemory(state, scene))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.") + QLatin1String(suffix));
    int triangles = 0;
    double peakMiB = 0;
    for (auto _ : state) {
        resetPeak();
        const qint64 before = statusKiB("VmRSS:");
        const QVector<ExportMesh> meshes = MeshCollector::collect(scene);
        QString error;
        if (!SceneExporter::write(meshes, path, SceneExporter::defaultMmPerUnit, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        peakMiB = std::max(peakMiB, (statusKiB("VmHWM:") - before) / 1024.0);
        triangles = 0;
        for (const ExportMesh &mesh : meshes)
            triangles += mesh.triangleCount();
    }
    state.counters["triangles"] = triangles;
    state.counters["file_MiB"] = QFileInfo(path).size() / 1048576.0;
    state.counters["peak_MiB"] = peakMiB;
}

void collectOnly(benchmark::State &state, const QVector<ObjectState> &scene)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshCollector::collect(scene));
}

void registerAll()
{
    const QVector<ObjectState> mixed = mixedScene(mixedObjects);
    const QVector<ObjectState> curves = curveScene(curveObjects);
    const std::string mixedName = std::to_string(mixedObjects) + "_mixed";
    const std::string curvesName = std::to_string(curveObjects) + "_curves";
    benchmark::RegisterBenchmark(("BM_Collect/" + mixedName).c_str(), collectOnly, mixed)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Collect/" + curvesName).c_str(), collectOnly, curves)
            ->Unit(benchmark::kMillisecond);
    for (const char *suffix : { "stl", "3mf", "glb", "gltf", "obj" }) {
        benchmark::RegisterBenchmark(("BM_Export/" + mixedName + "/" + suffix).c_str(), exportScene,
                                     mixed, suffix)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Export/" + curvesName + "/" + suffix).c_str(),
                                     exportScene, curves, suffix)
                ->Unit(benchmark::kMillisecond);
    }
}

// Takes --objects=N and --curves=N out of the arguments before the benchmark library sees them.
void takeCounts(int *argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--objects=", 10) == 0)
            mixedObjects = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--curves=", 9) == 0)
            curveObjects = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
}

} // namespace

int main(int argc, char *argv[])
{
    // The export's own setting: the geometry is built the same on any platform.
    qputenv("QT_QPA_PLATFORM", ExportCommand::headlessPlatform);
    QGuiApplication application(argc, argv);
    takeCounts(&argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
