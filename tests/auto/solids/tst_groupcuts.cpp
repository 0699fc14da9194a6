#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>

#include "document/objectstate.h"
#include "paintobjects/group.h"
#include "scene/paintentity.h"
#include "solids/groupcuts.h"
#include "solidscenes.h"

namespace {

using SolidScenes::cuboid;

ObjectState group(const QVector<ObjectState> &members)
{
    ObjectState state;
    state.type = PaintObject::Type::Group;
    state.members = members;
    return state;
}

// A scene whose groups with holes are cut as they change.
struct CutScene
{
    CutScene() { cuts.setScene(&scene); }

    // Inserts the group of the members at the index.
    Group *insertGroup(int index, const QVector<ObjectState> &members)
    {
        return qobject_cast<Group *>(scene.insertPaintObject(index, group(members)));
    }

    PaintEntity scene;
    GroupCuts cuts;
};

bool shown(const PaintObject *object)
{
    return object->solidEntities().constFirst()->isEnabled();
}

} // namespace

class tst_GroupCuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aGroupWithHolesIsDrawnAsItsCut();
    void anEditRecomputesAndUngroupGivesTheMembersBack();
    void aMemberEditedOnItsOwnRecomputesTheCut_data();
    void aMemberEditedOnItsOwnRecomputesTheCut();
    void theWholeGroupsMoveCarriesItsCutAlong_data();
    void theWholeGroupsMoveCarriesItsCutAlong();
    void aFailedCutLeavesTheGroupUncutAndSaysWhy();
};

void tst_GroupCuts::aGroupWithHolesIsDrawnAsItsCut()
{
    // GIVEN a scene with a plate with a hole, grouped, and a lone cuboid
    CutScene fixture;
    auto &[scene, cuts] = fixture;
    Group *holed = fixture.insertGroup(0, SolidScenes::plateWithHole(1));
    scene.insertPaintObject(1, cuboid({ 5, 5, 1 }, { 1, 1, 1 }));
    QVERIFY(holed);

    // WHEN the cut is done
    QTRY_VERIFY(!cuts.isBusy());

    // THEN the plate is drawn as the cut, the hole translucent where it is, the cuboid as it was
    QVERIFY(cuts.shownTriangles(holed) > 12);
    QVERIFY(!shown(holed->members().at(0)));
    QVERIFY(shown(holed->members().at(1)));
    QVERIFY(holed->members().at(1)->isHole());
    QVERIFY(shown(scene.paintObjects().at(1)));
    QCOMPARE(cuts.problem(), QString());
}

void tst_GroupCuts::anEditRecomputesAndUngroupGivesTheMembersBack()
{
    CutScene fixture;
    auto &[scene, cuts] = fixture;
    Group *holed = fixture.insertGroup(0, SolidScenes::plateWithHole(1));
    QVERIFY(holed);
    QTRY_VERIFY(!cuts.isBusy());
    const int before = cuts.shownTriangles(holed);

    // WHEN the hole is moved to the plate's end, so that it notches it
    holed->setMembers({ cuboid({ 0, 0, 1 }, { 4, 2, 1 }), cuboid({ 2, 0, 1 }, { 1, 1, 2 }, true) });

    // THEN the last cut stays drawn until the new one comes, and the plate stays hidden
    QVERIFY(cuts.shownTriangles(holed) == before);
    QVERIFY(!shown(holed->members().at(0)));
    QTRY_VERIFY(!cuts.isBusy());
    QVERIFY(cuts.shownTriangles(holed) > 0);
    QVERIFY(cuts.shownTriangles(holed) != before);

    // WHEN the hole becomes a solid, THEN the group is drawn member by member, uncut
    holed->members().at(1)->setHole(false);
    QTRY_VERIFY(!cuts.isBusy());
    QCOMPARE(cuts.shownTriangles(holed), 0);
    QVERIFY(shown(holed->members().at(0)));

    // WHEN it is a hole again and the group is taken out of the scene (as Ungroup does), THEN
    // nothing of the cut is left
    holed->members().at(1)->setHole(true);
    QTRY_VERIFY(cuts.shownTriangles(holed) > 0);
    scene.removePaintObjectAt(0);
    QTRY_VERIFY(!cuts.isBusy());
    QVERIFY(scene.findChildren<Qt3DCore::QEntity *>(QStringLiteral("groupCut")).isEmpty());
}

void tst_GroupCuts::aMemberEditedOnItsOwnRecomputesTheCut_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<bool>("reshape");
    QTest::addColumn<float>("expectedRight");
    // The plate reaches to x = 2; its hole is a 1 x 1 square in its middle.
    QTest::newRow("the plate made longer") << 0 << true << 3.0f;
    QTest::newRow("the hole moved to notch the plate's end") << 1 << false << 2.0f;
}

void tst_GroupCuts::aMemberEditedOnItsOwnRecomputesTheCut()
{
    QFETCH(int, member);
    QFETCH(bool, reshape);
    QFETCH(float, expectedRight);
    CutScene fixture;
    GroupCuts &cuts = fixture.cuts;
    Group *holed = fixture.insertGroup(0, SolidScenes::plateWithHole(1));
    QVERIFY(holed);
    QTRY_VERIFY(!cuts.isBusy());
    const int triangles = cuts.shownTriangles(holed);

    // WHEN one member is edited by itself, as the object list edits it
    PaintObject *edited = holed->members().at(member);
    if (reshape)
        edited->update({ 6, 2, 1 });
    else
        edited->move(QVector3D(2, 0, 1));

    // THEN a new cut comes, drawn to the plate's new end, with other faces than before
    QVERIFY(cuts.isBusy());
    QTRY_VERIFY(!cuts.isBusy());
    QCOMPARE(cuts.shownBounds(holed).max.x(), expectedRight);
    QVERIFY(cuts.shownTriangles(holed) != triangles);
}

void tst_GroupCuts::theWholeGroupsMoveCarriesItsCutAlong_data()
{
    QTest::addColumn<QVector3D>("shift");
    QTest::addColumn<float>("turn");
    QTest::addColumn<QVector3D>("expectedMin");
    QTest::addColumn<QVector3D>("expectedMax");
    // The plate is 4 x 2 x 1 around (0, 0, 1); its hole goes through it.
    QTest::newRow("shifted") << QVector3D(3, -1, 2) << 0.0f << QVector3D(1, -2, 2.5f)
                             << QVector3D(5, 0, 3.5f);
    QTest::newRow("turned a quarter")
            << QVector3D() << 90.0f << QVector3D(-1, -2, 0.5f) << QVector3D(1, 2, 1.5f);
}

void tst_GroupCuts::theWholeGroupsMoveCarriesItsCutAlong()
{
    QFETCH(QVector3D, shift);
    QFETCH(float, turn);
    QFETCH(QVector3D, expectedMin);
    QFETCH(QVector3D, expectedMax);
    CutScene fixture;
    GroupCuts &cuts = fixture.cuts;
    Group *holed = fixture.insertGroup(0, SolidScenes::plateWithHole(1));
    QVERIFY(holed);
    QTRY_VERIFY(!cuts.isBusy());
    const int triangles = cuts.shownTriangles(holed);

    // WHEN the whole group moves or turns, as a drag or the turn buttons do
    Qt3DCore::QTransform *t = holed->transform();
    t->setTranslation(t->translation() + shift);
    t->setRotationZ(turn);

    // THEN the cut goes with it at once, made anew from nothing, and the plate stays hidden
    QVERIFY(!cuts.isBusy());
    QCOMPARE(cuts.shownTriangles(holed), triangles);
    QVERIFY(!shown(holed->members().at(0)));
    const AxisBox drawn = cuts.shownBounds(holed);
    const float slack = 1e-4f;
    QVERIFY2((drawn.min - expectedMin).length() < slack
                     && (drawn.max - expectedMax).length() < slack,
             qPrintable(QStringLiteral("drawn from (%1 %2 %3) to (%4 %5 %6)")
                                .arg(drawn.min.x())
                                .arg(drawn.min.y())
                                .arg(drawn.min.z())
                                .arg(drawn.max.x())
                                .arg(drawn.max.y())
                                .arg(drawn.max.z())));
}

void tst_GroupCuts::aFailedCutLeavesTheGroupUncutAndSaysWhy()
{
    CutScene fixture;
    GroupCuts &cuts = fixture.cuts;
    QSignalSpy problem(&cuts, &GroupCuts::problemChanged);
    // Two solids whose union is no solid, and a hole through the first.
    QVector<ObjectState> members = SolidScenes::touchingAlongAnEdge();
    members.append(cuboid({ 0, 0, 1 }, { 0.5f, 0.5f, 2 }, true));
    Group *bad = fixture.insertGroup(0, members);
    QVERIFY(bad);

    QTRY_VERIFY(!cuts.isBusy());

    QCOMPARE(cuts.shownTriangles(bad), 0);
    QVERIFY(shown(bad->members().at(0)) && shown(bad->members().at(1)));
    QCOMPARE(problem.count(), 1);
    QCOMPARE(cuts.problem(),
             QStringLiteral("Group 1 is shown uncut: Group 1/Cuboid 2 touches the others only "
                            "along an edge or at a point"));

    // AND a warning mark frames the group where it is, and follows it when it moves
    QVERIFY(cuts.isWarned(bad));
    const auto framesTheGroup = [&cuts, bad] {
        const OrientedBox frame = cuts.warningFrame(bad);
        const OrientedBox box = bad->boundingBox();
        return (frame.centre - box.centre).length() < 1e-4f && frame.size.x() > box.size.x()
                && frame.size.y() > box.size.y() && frame.size.z() > box.size.z();
    };
    QVERIFY(framesTheGroup());
    bad->transform()->setTranslation(QVector3D(3, 0, 0));
    QVERIFY(framesTheGroup());

    // WHEN the second solid is pushed into the first, so that the cut can be made
    bad->setMembers({ cuboid({ 0, 0, 1 }, { 2, 2, 1 }), cuboid({ 1.5f, 1.5f, 1 }, { 2, 2, 1 }),
                      cuboid({ 0, 0, 1 }, { 0.5f, 0.5f, 2 }, true) });
    QTRY_VERIFY(!cuts.isBusy());

    // THEN the cut is drawn and neither the mark nor the message is left
    QVERIFY(cuts.shownTriangles(bad) > 0);
    QVERIFY(!cuts.isWarned(bad));
    QCOMPARE(cuts.problem(), QString());
}

QTEST_MAIN(tst_GroupCuts)
#include "tst_groupcuts.moc"
