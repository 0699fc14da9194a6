#include <cmath>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "solids/solidjobs.h"

namespace {

ObjectState cuboid(QVector3D centre, QVector3D extents, bool hole = false)
{
    ObjectState state;
    state.type = PaintObject::Type::Cuboid;
    state.color = QStringLiteral("#b22222");
    state.translation = centre;
    state.shapeValues = { extents.x(), extents.y(), extents.z() };
    state.hole = hole;
    return state;
}

// A plate 4 x 2 x 1 with a square hole of the given side through it.
QVector<ObjectState> plateWithHole(float side)
{
    return { cuboid({ 0, 0, 1 }, { 4, 2, 1 }), cuboid({ 0, 0, 1 }, { side, side, 2 }, true) };
}

const QStringList names { QStringLiteral("Cuboid 1"), QStringLiteral("Cuboid 2") };

double volumeOf(const ExportMesh &mesh)
{
    double volume = 0;
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices.at(int(mesh.indices.at(t)));
        const QVector3D b = mesh.vertices.at(int(mesh.indices.at(t + 1)));
        const QVector3D c = mesh.vertices.at(int(mesh.indices.at(t + 2)));
        volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c))) / 6;
    }
    return volume;
}

SolidResult resultAt(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(1).value<SolidResult>();
}

} // namespace

class tst_SolidJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversTheCutOnTheGuiThread();
    void dropsResultsThatANewerRequestMadeStale();
    void groupsAreCutIndependently();
    void aForgottenGroupGetsNoResult();
    void holesAloneLeaveNothing();
    void aFailureNamesTheMember();
};

void tst_SolidJobs::deliversTheCutOnTheGuiThread()
{
    SolidJobs jobs;
    QSignalSpy spy(&jobs, &SolidJobs::finished);
    QThread *deliveredOn = nullptr;
    connect(&jobs, &SolidJobs::finished, this, [&]() { deliveredOn = QThread::currentThread(); });

    jobs.request(7, plateWithHole(1), names);
    QVERIFY(jobs.isBusy(7));

    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 7u);
    QCOMPARE(deliveredOn, QThread::currentThread());
    QVERIFY(!jobs.isBusy(7));
    const SolidResult result = resultAt(spy, 0);
    QVERIFY2(!result.failed(), qPrintable(result.message()));
    QVERIFY(std::abs(volumeOf(result.mesh) - (8 - 1)) < 1e-4);
}

// Three edits in a row while the first cut runs: the first's result and the second request
// are stale; only the last edit's cut arrives.
void tst_SolidJobs::dropsResultsThatANewerRequestMadeStale()
{
    SolidJobs jobs;
    QSignalSpy spy(&jobs, &SolidJobs::finished);

    jobs.request(1, plateWithHole(1), names);
    jobs.request(1, plateWithHole(0.5f), names);
    jobs.request(1, plateWithHole(1.5f), names);

    QTRY_VERIFY(!jobs.isBusy(1));
    QCOMPARE(spy.count(), 1);
    QVERIFY(std::abs(volumeOf(resultAt(spy, 0).mesh) - (8 - 1.5 * 1.5)) < 1e-4);
    // Nothing else was waiting: no result comes later.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
}

void tst_SolidJobs::groupsAreCutIndependently()
{
    SolidJobs jobs;
    QSignalSpy spy(&jobs, &SolidJobs::finished);

    jobs.request(1, plateWithHole(1), names);
    jobs.request(2, plateWithHole(0.5f), names);

    QTRY_COMPARE(spy.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const double hole = spy.at(i).at(0).toUInt() == 1 ? 1 : 0.25;
        QVERIFY(std::abs(volumeOf(resultAt(spy, i).mesh) - (8 - hole)) < 1e-4);
    }
}

void tst_SolidJobs::aForgottenGroupGetsNoResult()
{
    SolidJobs jobs;
    QSignalSpy spy(&jobs, &SolidJobs::finished);

    jobs.request(1, plateWithHole(1), names);
    jobs.forget(1);
    QVERIFY(!jobs.isBusy(1));
    // A new group under the same number later gets its own cut, not the forgotten one.
    jobs.request(2, plateWithHole(1), names);

    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 2u);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
}

void tst_SolidJobs::holesAloneLeaveNothing()
{
    const SolidResult result =
            SolidJobs::compute({ cuboid({ 0, 0, 1 }, { 1, 1, 1 }, true) }, { names.at(0) });

    QVERIFY(!result.failed());
    QVERIFY(result.mesh.isEmpty());
}

void tst_SolidJobs::aFailureNamesTheMember()
{
    // Two solids that meet along one edge only: their union is no solid.
    const QVector<ObjectState> members { cuboid({ 0, 0, 1 }, { 2, 2, 1 }),
                                         cuboid({ 2, 2, 1 }, { 2, 2, 1 }) };

    const SolidResult result =
            SolidJobs::compute(members, { QStringLiteral("Base"), QStringLiteral("Corner block") });

    QVERIFY(result.failed());
    QCOMPARE(result.failedMember, QStringLiteral("Corner block"));
}

QTEST_MAIN(tst_SolidJobs)
#include "tst_solidjobs.moc"
