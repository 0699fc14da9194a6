#include <cmath>

#include <QtTest/QTest>
#include <Qt3DCore/QTransform>

#include "geometry/featureedges.h"
#include "geometry/framing.h"
#include "geometry/gridlines.h"
#include "geometry/objectbounds.h"
#include "geometry/placement.h"
#include "geometry/ray.h"
#include "geometry/shapebounds.h"
#include "geometry/units.h"
#include "paintobjects/curve.h"
#include "scenetesting.h"

Q_DECLARE_METATYPE(AxisBox)

// The geometry behind what the user reads and where things stand: the boxes around turned round
// shapes, the positions in millimetres measured from the plate, and the height a dropped object
// rests at.
class tst_Geometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void featureEdgesAreCreasesAndOpenEdges_data();
    void featureEdgesAreCreasesAndOpenEdges();
    void turnedShapesHaveTheirExactBoxes_data();
    void turnedShapesHaveTheirExactBoxes();
    void curveTubeBoxFollowsItsBend();
    void positionsReadFromThePlate();
    void typedZeroPutsEveryKindOnThePlate_data();
    void typedZeroPutsEveryKindOnThePlate();
    void typedPositionIsReadBack_data();
    void typedPositionIsReadBack();
    void pulseDoesNotChangeTheMeasure();
    void droppedObjectRestsOnTheHighestThingBelow_data();
    void droppedObjectRestsOnTheHighestThingBelow();
    void gridLinesRunFromThePlatesCentre();
    void raysMeetTurnedBoxesAndSpheres();
    void fitAllShowsTheWholeBoxAndFillsTheView_data();
    void fitAllShowsTheWholeBoxAndFillsTheView();
};

namespace {

bool near(const QVector3D &a, const QVector3D &b, float tolerance = 1e-4f)
{
    return (a - b).length() <= tolerance;
}

QByteArray describe(const AxisBox &box)
{
    return QByteArray("min (") + QByteArray::number(box.min.x()) + ", "
            + QByteArray::number(box.min.y()) + ", " + QByteArray::number(box.min.z()) + ") max ("
            + QByteArray::number(box.max.x()) + ", " + QByteArray::number(box.max.y()) + ", "
            + QByteArray::number(box.max.z()) + ")";
}

} // namespace

void tst_Geometry::turnedShapesHaveTheirExactBoxes_data()
{
    QTest::addColumn<AxisBox>("box");
    QTest::addColumn<QVector3D>("min");
    QTest::addColumn<QVector3D>("max");

    const float s = std::sqrt(0.5f);
    QTest::newRow("cylinder standing") << ShapeBounds::ofFrustum({ 0, 0, 0 }, 1, { 0, 0, 4 }, 1)
                                       << QVector3D(-1, -1, 0) << QVector3D(1, 1, 4);
    QTest::newRow("cylinder lying along x")
            << ShapeBounds::ofFrustum({ -2, 0, 1 }, 1, { 2, 0, 1 }, 1) << QVector3D(-2, -1, 0)
            << QVector3D(2, 1, 2);
    // Half the length and the radius, each times the sine of 45°: the rim, not a box corner.
    QTest::newRow("cylinder at 45°")
            << ShapeBounds::ofFrustum({ 0, -2 * s, -2 * s }, 1, { 0, 2 * s, 2 * s }, 1)
            << QVector3D(-1, -3 * s, -3 * s) << QVector3D(1, 3 * s, 3 * s);
    QTest::newRow("cone with its point down")
            << ShapeBounds::ofFrustum({ 0, 0, 5 }, 2, { 0, 0, 0 }, 0) << QVector3D(-2, -2, 0)
            << QVector3D(2, 2, 5);
    QTest::newRow("torus lying") << ShapeBounds::ofTorus({ 0, 0, 1 }, { 0, 0, 1 }, 3, 0.5f)
                                 << QVector3D(-3.5f, -3.5f, 0.5f) << QVector3D(3.5f, 3.5f, 1.5f);
    QTest::newRow("torus standing")
            << ShapeBounds::ofTorus({ 0, 0, 0 }, { 0, 1, 0 }, 3, 0.5f)
            << QVector3D(-3.5f, -0.5f, -3.5f) << QVector3D(3.5f, 0.5f, 3.5f);
    QTest::newRow("sphere") << ShapeBounds::ofSphere({ 1, 2, 3 }, 2) << QVector3D(-1, 0, 1)
                            << QVector3D(3, 4, 5);
    OrientedBox turned;
    turned.size = QVector3D(2, 2, 2);
    turned.orientation = QQuaternion::fromAxisAndAngle(0, 0, 1, 45);
    QTest::newRow("cube turned 45° about z")
            << ShapeBounds::ofBox(turned) << QVector3D(-2 * s, -2 * s, -1)
            << QVector3D(2 * s, 2 * s, 1);
}

void tst_Geometry::turnedShapesHaveTheirExactBoxes()
{
    QFETCH(AxisBox, box);
    QFETCH(QVector3D, min);
    QFETCH(QVector3D, max);
    QVERIFY2(near(box.min, min) && near(box.max, max), describe(box));
}

void tst_Geometry::curveTubeBoxFollowsItsBend()
{
    // The curve's middle point pulls it halfway up: the tube's top is below the control point.
    const AxisBox box = ShapeBounds::ofCurveTube({ { -4, 0, 0 }, { 0, 0, 2 }, { 4, 0, 0 } }, 0.05f,
                                                 Curve::curvePointCount);
    QVERIFY2(near(box.min, QVector3D(-4.05f, -0.05f, -0.05f), 1e-3f), describe(box));
    QVERIFY2(std::abs(box.max.z() - 1.05f) < 2e-3f, describe(box));
    QVERIFY(ShapeBounds::ofCurveTube({ { 0, 0, 0 } }, 0.05f, 40).empty);
}

void tst_Geometry::positionsReadFromThePlate()
{
    // A 20 × 20 × 10 mm block standing on the plate, 30 mm right of and 15 mm behind its centre.
    const AxisBox block =
            AxisBox::between({ 2, 0.5f, Units::plateTop }, { 4, 2.5f, Units::plateTop + 1 });
    QVERIFY(near(Placement::shownPosition(block), QVector3D(30, 15, 0)));
    QVERIFY(near(block.size() * float(Units::mmPerUnit), QVector3D(20, 20, 10)));
    // Typing a height of 10 mm lifts it by one unit, whatever its translation's origin is.
    const QVector3D translation(3, 1.5f, 0.6f);
    QVERIFY(near(Placement::translationFor(translation, block, QVector3D(30, 15, 10)),
                 QVector3D(3, 1.5f, 1.6f)));
}

void tst_Geometry::typedZeroPutsEveryKindOnThePlate_data()
{
    SceneTesting::addKindRows();
}

void tst_Geometry::typedZeroPutsEveryKindOnThePlate()
{
    QFETCH(PaintEntity::ToolType, tool);
    PaintEntity scene;
    // Painted, moved up, turned and reshaped: its lowest point is anywhere.
    PaintObject *object = SceneTesting::paintEdited(scene, tool);
    const QVector3D shown = Placement::shownPosition(ObjectBounds::ofMovedPart(*object));
    const QVector3D wanted(shown.x(), shown.y(), 0);
    object->move(Placement::translationFor(object->position(), ObjectBounds::ofMovedPart(*object),
                                           wanted));
    const AxisBox after = ObjectBounds::ofMovedPart(*object);
    QVERIFY2(std::abs(after.min.z() - Units::plateTop) < 1e-4f, describe(after));
    // Only the height changed.
    QVERIFY(near(Placement::shownPosition(after), wanted, 1e-3f));
}

void tst_Geometry::typedPositionIsReadBack_data()
{
    SceneTesting::addKindRows();
}

void tst_Geometry::typedPositionIsReadBack()
{
    QFETCH(PaintEntity::ToolType, tool);
    PaintEntity scene;
    PaintObject *object = SceneTesting::paintEdited(scene, tool);
    // Stacked on a 23 mm tall object, 12.5 mm left of the centre and 40 mm in front of it.
    const QVector3D wanted(-12.5f, -40, 23);
    object->move(Placement::translationFor(object->position(), ObjectBounds::ofMovedPart(*object),
                                           wanted));
    QVERIFY(near(Placement::shownPosition(ObjectBounds::ofMovedPart(*object)), wanted, 1e-3f));
}

void tst_Geometry::pulseDoesNotChangeTheMeasure()
{
    PaintEntity scene;
    PaintObject *object = SceneTesting::paintEdited(scene, PaintEntity::ToolType::Cuboid);
    const AxisBox atRest = ObjectBounds::of(*object);
    // The selection's pulse grows the object for a moment.
    object->animatePicked();
    QTRY_VERIFY(object->transform()->scale3D() != object->restScale());
    const AxisBox pulsing = ObjectBounds::of(*object);
    QVERIFY2(near(pulsing.min, atRest.min, 1e-3f) && near(pulsing.max, atRest.max, 1e-3f),
             describe(pulsing));
}

void tst_Geometry::droppedObjectRestsOnTheHighestThingBelow_data()
{
    QTest::addColumn<QVector<AxisBox>>("others");
    QTest::addColumn<float>("height");

    const float top = Units::plateTop;
    // The dropped object spans x and y from 0 to 2 and floats from z 3 to 4.
    const AxisBox below = AxisBox::between({ -1, -1, top }, { 1, 1, top + 1 });
    const AxisBox taller = AxisBox::between({ 1, 1, top }, { 3, 3, top + 2 });
    const AxisBox aside = AxisBox::between({ 5, 5, top }, { 6, 6, top + 2.5f });
    const AxisBox touching = AxisBox::between({ 2, 0, top }, { 3, 2, top + 2.5f });
    const AxisBox above = AxisBox::between({ 0, 0, 5 }, { 2, 2, 6 });
    QTest::newRow("empty plate") << QVector<AxisBox>() << top;
    QTest::newRow("one below") << QVector<AxisBox> { below } << top + 1;
    QTest::newRow("the highest of two") << QVector<AxisBox> { below, taller } << top + 2;
    QTest::newRow("one beside") << QVector<AxisBox> { aside } << top;
    QTest::newRow("one touching its side") << QVector<AxisBox> { touching } << top;
    QTest::newRow("one above") << QVector<AxisBox> { above, below } << top + 1;
}

void tst_Geometry::droppedObjectRestsOnTheHighestThingBelow()
{
    QFETCH(QVector<AxisBox>, others);
    QFETCH(float, height);
    const AxisBox moved = AxisBox::between({ 0, 0, 3 }, { 2, 2, 4 });
    QCOMPARE(Placement::restingHeight(moved, others), height);
}

void tst_Geometry::gridLinesRunFromThePlatesCentre()
{
    // The 350 × 250 mm plate with a line every 10 mm and a strong one every 50 mm.
    const GridLines grid = GridLines::on(QSizeF(35, 25), 1, 5);
    QCOMPARE(grid.strongX, QVector<float>({ -15, -10, -5, 0, 5, 10, 15 }));
    QCOMPARE(grid.strongY, QVector<float>({ -10, -5, 0, 5, 10 }));
    // From -17 to 17 without the strong ones, and none on the rim at ±17.5.
    QCOMPARE(grid.thinX.size(), 35 - 7);
    QCOMPARE(grid.thinX.constFirst(), -17.0f);
    QCOMPARE(grid.thinX.constLast(), 17.0f);
    QCOMPARE(grid.thinY.size(), 25 - 5);
    // A plate an exact number of lines wide has none on its rim either.
    const GridLines exact = GridLines::on(QSizeF(10, 10), 1, 5);
    QCOMPARE(exact.strongX, QVector<float>({ 0 }));
    QCOMPARE(exact.thinX.constFirst(), -4.0f);
}

void tst_Geometry::raysMeetTurnedBoxesAndSpheres()
{
    // Straight down onto a unit cube's top, and onto a sphere's.
    const Ray down { QVector3D(0.2f, 0.1f, 10), QVector3D(0, 0, -1) };
    OrientedBox cube;
    cube.size = QVector3D(1, 1, 1);
    Ray::Hit hit = down.against(cube);
    QVERIFY(hit.hit);
    QVERIFY(near(hit.point, QVector3D(0.2f, 0.1f, 0.5f)));
    QVERIFY(near(hit.normal, QVector3D(0, 0, 1)));
    hit = down.againstSphere(QVector3D(0.2f, 0.1f, 1), 2);
    QVERIFY(hit.hit && near(hit.point, QVector3D(0.2f, 0.1f, 3))
            && near(hit.normal, QVector3D(0, 0, 1)));
    // A cube turned 45° about X shows an edge on top, at the half diagonal.
    cube.orientation = QQuaternion::fromAxisAndAngle(1, 0, 0, 45);
    const Ray overEdge { QVector3D(0, 0, 10), QVector3D(0, 0, -1) };
    hit = overEdge.against(cube);
    QVERIFY(hit.hit && std::abs(hit.point.z() - std::sqrt(0.5f)) < 1e-4f);
    // Missed, and behind the ray's origin.
    const Ray aside { QVector3D(3, 0, 10), QVector3D(0, 0, -1) };
    QVERIFY(!aside.against(cube).hit);
    const Ray up { QVector3D(0, 0, 10), QVector3D(0, 0, 1) };
    QVERIFY(!up.againstSphere(QVector3D(0, 0, 0), 1).hit);
    // The level plane through a pressed point, seen from above at a slant.
    const Ray slant { QVector3D(0, -10, 10), QVector3D(0, 1, -1) };
    hit = slant.atHeight(2);
    QVERIFY(hit.hit && near(hit.point, QVector3D(0, -2, 2)));
}

void tst_Geometry::featureEdgesAreCreasesAndOpenEdges_data()
{
    QTest::addColumn<QVector<QVector3D>>("vertices");
    QTest::addColumn<QVector<quint32>>("indices");
    QTest::addColumn<int>("lines");
    const QVector<QVector3D> square { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
    QTest::newRow("a flat square: its four sides, not its diagonal")
            << square << QVector<quint32> { 0, 1, 2, 0, 2, 3 } << 4;
    // The same square folded along its diagonal, by a little and by a right angle.
    QVector<QVector3D> slightly = square;
    slightly[3].setZ(0.1f);
    QTest::newRow("folded by 8 degrees: no crease")
            << slightly << QVector<quint32> { 0, 1, 2, 0, 2, 3 } << 4;
    QVector<QVector3D> sharply = square;
    sharply[3] = QVector3D(0.5f, 0.5f, 0.7071f);
    QTest::newRow("folded by 90 degrees: a crease")
            << sharply << QVector<quint32> { 0, 1, 2, 0, 2, 3 } << 5;
    QTest::newRow("an index out of range is passed over")
            << square << QVector<quint32> { 0, 1, 2, 0, 2, 9 } << 3;
}

void tst_Geometry::featureEdgesAreCreasesAndOpenEdges()
{
    QFETCH(QVector<QVector3D>, vertices);
    QFETCH(QVector<quint32>, indices);
    QFETCH(int, lines);
    const QVector<QVector3D> points = featureEdges(vertices, indices);
    QCOMPARE(points.size(), 2 * lines);
}

void tst_Geometry::fitAllShowsTheWholeBoxAndFillsTheView_data()
{
    QTest::addColumn<AxisBox>("box");
    QTest::addColumn<float>("aspect");
    QTest::addColumn<QVector3D>("direction");

    const AxisBox flat = AxisBox::between(QVector3D(-10, -10, 0), QVector3D(10, 10, 0.1f));
    const AxisBox tower = AxisBox::between(QVector3D(3, 4, 0), QVector3D(4, 5, 12));
    const AxisBox dot = AxisBox::between(QVector3D(1, 1, 1), QVector3D(1, 1, 1));
    QTest::newRow("plate, wide view, from the front") << flat << 1.6f << QVector3D(0, 1, -1);
    QTest::newRow("plate, tall view, from above") << flat << 0.5f << QVector3D(0, 0.01f, -1);
    QTest::newRow("tower, wide view, from the side") << tower << 1.6f << QVector3D(-1, 0, 0);
    QTest::newRow("a point still gets a view") << dot << 1.0f << QVector3D(1, 1, -1);
}

void tst_Geometry::fitAllShowsTheWholeBoxAndFillsTheView()
{
    QFETCH(AxisBox, box);
    QFETCH(float, aspect);
    QFETCH(QVector3D, direction);
    constexpr float fov = 45;

    const float distance = Framing::distanceToFit(box, fov, aspect);
    const QVector3D eye = box.centre() - direction.normalized() * distance;
    QMatrix4x4 view;
    view.lookAt(eye, box.centre(), QVector3D(0, 0, 1));
    QMatrix4x4 projection;
    projection.perspective(fov, aspect, 0.1f, 1000);
    // Every corner is in the picture, and the box is not a speck in the middle of it.
    float widest = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D point((corner & 1) ? box.max.x() : box.min.x(),
                              (corner & 2) ? box.max.y() : box.min.y(),
                              (corner & 4) ? box.max.z() : box.min.z());
        const QVector3D shown = (projection * view).map(point);
        QVERIFY2(std::abs(shown.x()) <= 1 && std::abs(shown.y()) <= 1,
                 QByteArray::number(shown.x()) + ", " + QByteArray::number(shown.y()));
        widest = std::max({ widest, std::abs(shown.x()), std::abs(shown.y()) });
    }
    if (box.size().length() > 1)
        QVERIFY2(widest > 0.4f, QByteArray::number(widest));
}

QTEST_MAIN(tst_Geometry)
#include "tst_geometry.moc"
