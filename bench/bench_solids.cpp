// Cost of a group's cut: the union of its solids minus its holes, as a job computes it when an
// edit changed the group. The figures are for one job on the thread it runs on; run the
// benchmark under `taskset -c 0` for what one core gives. The counters give the triangles that
// go in (every member, welded) and the triangles of the solid that comes out.

#include <benchmark/benchmark.h>

#include <QtCore/QEventLoop>
#include <QtGui/QGuiApplication>

#include "export/meshcollector.h"
#include "solids/solidboolean.h"
#include "solids/solidjobs.h"

namespace {

ObjectState stateOf(PaintObject::Type type, QVector3D at, QVector3D rotation, QVector<qreal> values,
                    bool hole = false)
{
    ObjectState state;
    state.type = type;
    state.color = QStringLiteral("#4682b4");
    state.translation = at;
    state.rotation = rotation;
    state.shapeValues = std::move(values);
    state.hole = hole;
    return state;
}

// Ten primitives of every kind but text and curve, overlapping one another on a base, at the
// kinds' own tessellation, and two holes through them: a round one through the base and a
// box-shaped one through a tower. `dx` moves the whole group along X.
QVector<ObjectState> groupOfTwelve(float dx = 0)
{
    using Type = PaintObject::Type;
    const QVector3D along(dx, 0, 0);
    return {
        stateOf(Type::Cuboid, along + QVector3D(0, 0, 0.2f), {}, { 6, 3, 0.4 }),
        stateOf(Type::Cylinder, along + QVector3D(-2, 0, 0.9f), { 90, 0, 0 }, { 1.4, 0.8 }),
        stateOf(Type::Sphere, along + QVector3D(-2, 0, 1.6f), {}, { 0.7 }),
        stateOf(Type::Cone, along + QVector3D(0, 0.6f, 1.2f), { 90, 0, 0 }, { 1.8, 0.9, 0.1 }),
        stateOf(Type::Torus, along + QVector3D(0, -0.6f, 0.45f), {}, { 0.2, 0.8 }),
        stateOf(Type::Cuboid, along + QVector3D(2, 0, 1), { 0, 0, 20 }, { 1.5, 1.5, 1.6 }),
        stateOf(Type::Sphere, along + QVector3D(2, 0, 1.9f), {}, { 0.6 }),
        stateOf(Type::Cylinder, along + QVector3D(1, 1, 0.7f), { 90, 0, 0 }, { 1, 0.5 }),
        stateOf(Type::Cone, along + QVector3D(-1, -1, 0.7f), { 90, 0, 0 }, { 1, 0.6, 0.2 }),
        stateOf(Type::Torus, along + QVector3D(2, 0, 1.8f), { 90, 0, 0 }, { 0.15, 0.7 }),
        stateOf(Type::Cylinder, along + QVector3D(-0.9f, 0.9f, 0.2f), { 90, 0, 0 }, { 1, 0.3 },
                true),
        stateOf(Type::Cuboid, along + QVector3D(2, 0, 1), { 0, 0, 45 }, { 0.6, 0.6, 3 }, true),
    };
}

QStringList namesOf(const QVector<ObjectState> &members)
{
    QStringList names;
    for (int i = 0; i < members.size(); ++i)
        names << MeshCollector::partName(members.at(i).type, i + 1);
    return names;
}

int trianglesIn(const QVector<ObjectState> &members)
{
    QVector<ObjectState> solid = members;
    for (ObjectState &state : solid)
        state.hole = false;
    int triangles = 0;
    for (const ExportMesh &part : MeshCollector::collect(solid))
        triangles += part.triangleCount();
    return triangles;
}

// The job's whole work from the members' states: their meshes, then the cut. With 0, every
// member is checked anew (the first cut of a group); with 1, one hole moved a little since the
// last cut, as a drag or a typed value moves it, and only it is checked again.
void BM_GroupCutJob(benchmark::State &state)
{
    const bool afterAnEdit = state.range(0) == 1;
    QVector<ObjectState> members = groupOfTwelve();
    const QStringList names = namesOf(members);
    const QVector3D holeAt = members.constLast().translation;
    SolidJobs::compute(members, names);
    SolidResult result;
    int edits = 0;
    for (auto _ : state) {
        if (afterAnEdit) {
            state.PauseTiming();
            // A new place every time, never one a cut has seen.
            members.last().translation = holeAt + QVector3D(0.001f * float(++edits % 100), 0, 0);
            state.ResumeTiming();
        } else {
            SolidBoolean::forgetCheckedMembers();
        }
        result = SolidJobs::compute(members, names);
        benchmark::DoNotOptimize(result.mesh.vertices.data());
    }
    if (result.failed())
        state.SkipWithError(qPrintable(result.message()));
    state.counters["triangles_in"] = trianglesIn(members);
    state.counters["triangles_out"] = result.mesh.triangleCount();
}
BENCHMARK(BM_GroupCutJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From the request on the GUI thread to the result there, through a worker thread: what an
// edit waits for before the view can show the new cut.
void BM_GroupCutRequestToResult(benchmark::State &state)
{
    const QVector<ObjectState> members = groupOfTwelve();
    const QStringList names = namesOf(members);
    SolidJobs jobs;
    QEventLoop loop;
    QObject::connect(&jobs, &SolidJobs::finished, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        // As a first cut: every member checked.
        SolidBoolean::forgetCheckedMembers();
        jobs.request(1, members, names);
        loop.exec();
    }
}
BENCHMARK(BM_GroupCutRequestToResult)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cut alone against the number of triangles: 1, 2, 4 and 8 groups of twelve side by side
// in one group, their meshes collected beforehand.
void BM_CutAgainstTriangles(benchmark::State &state)
{
    QVector<ExportMesh> solids;
    QVector<ExportMesh> holes;
    for (int copy = 0; copy < state.range(0); ++copy) {
        for (ObjectState member : groupOfTwelve(7.0f * copy)) {
            const bool hole = member.hole;
            member.hole = false;
            const QVector<ExportMesh> parts = MeshCollector::collect({ member });
            (hole ? holes : solids) << parts.constFirst();
        }
    }
    int triangles = 0;
    for (const ExportMesh &part : qAsConst(solids) + holes)
        triangles += part.triangleCount();
    SolidResult result;
    for (auto _ : state) {
        SolidBoolean::forgetCheckedMembers();
        result = SolidBoolean::combine(solids, holes);
        benchmark::DoNotOptimize(result.mesh.vertices.data());
    }
    if (result.failed())
        state.SkipWithError(qPrintable(result.message()));
    state.counters["triangles_in"] = triangles;
    state.counters["triangles_out"] = result.mesh.triangleCount();
    state.counters["us_per_triangle_in"] = benchmark::Counter(
            triangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CutAgainstTriangles)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
