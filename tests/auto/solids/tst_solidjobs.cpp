/*
 * Runs cuts of small scenes through SolidJobs and checks what comes back. Most tests queue a
 * request under a group number, let the event loop run until the finished signal has been
 * recorded, then compare the mesh volume with a value worked out by hand. The last two call
 * compute directly and need no waiting. Each test makes its own SolidJobs, so no group number
 * carries over from one to the next.
 */
#include <cmath>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "solids/solidjobs.h"
#include "solidscenes.h"

using SolidScenes::cuboid;
using SolidScenes::plateWithHole;
using SolidScenes::volumeOf;

namespace {

const QStringList names { QStringLiteral("Cuboid 1"), QStringLiteral("Cuboid 2") };

// Argument 0 of the signal is the group number and argument 1 the result. Check the spy's count
// first, since the index must exist.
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
    // The uncut plate has volume 8 and the hole takes 1 out of it, so 7 is left.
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

    // Waiting for idle rather than for the first signal lets every queued cut finish before the
    // count is checked.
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
    // The two results may arrive in either order, so the expected volume follows the group number:
    // 7 for group 1 and 7.75 for group 2.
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
    // The group counts as idle at once, before the event loop has run.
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
    // Having nothing left is a valid result: the mesh is empty, but no failure is reported.
    const SolidResult result =
            SolidJobs::compute({ cuboid({ 0, 0, 1 }, { 1, 1, 1 }, true) }, { names.at(0) });

    QVERIFY(!result.failed());
    QVERIFY(result.mesh.isEmpty());
}

void tst_SolidJobs::aFailureNamesTheMember()
{
    // Two names are passed, and the failure must carry the second.
    const SolidResult result =
            SolidJobs::compute(SolidScenes::touchingAlongAnEdge(),
                               { QStringLiteral("Base"), QStringLiteral("Corner block") });

    QVERIFY(result.failed());
    QCOMPARE(result.failedMember, QStringLiteral("Corner block"));
}

QTEST_MAIN(tst_SolidJobs)
#include "tst_solidjobs.moc"
