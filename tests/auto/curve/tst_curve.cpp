/*
 * Checks a curve paint object by comparing the nodes it builds in a Qt 3D scene with a quadratic
 * Bézier computed here independently. The Fixture presses a curve into being and sorts its child
 * entities into control spheres and tube segments. Tests drag with extendTo(), choose a control
 * point by a click and shift it with move(), then verifyTube() compares spheres and segments with
 * the expected points. Since move(), rotate() and position() work on the control point last
 * clicked, the order of clicks and moves matters. The last test puts several curves in one scene
 * to see which parts they share.
 */
#include <memory>

#include <QtGui/QMatrix4x4>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DRender/QObjectPicker>

#include "paintobjects/curve.h"
#include "paintobjecttesting.h"

using PaintObjectTesting::click;
using PaintObjectTesting::componentOf;
using PaintObjectTesting::entityOf;
using PaintObjectTesting::fuzzyEqual;
using Button = Qt3DRender::QPickEvent::Buttons;
using Points = QVector<QVector3D>;

namespace {

// Needs three points and weighs them by u², 2tu and t², so t = 0 gives p[0] and t = 1 gives p[2].
// At t = 0.5 the middle point counts half and each end a quarter, so a bent curve stays short of
// it. With p[1] midway between the ends the sum reduces to u * p[0] + t * p[2], a straight line
// with evenly spaced samples.
QVector3D bezier(const Points &p, float t)
{
    const float u = 1 - t;
    return u * u * p[0] + 2 * t * u * p[1] + t * t * p[2];
}

// The entity must carry a diffuse specular material, because the lookup result is used at once.
// QColor::name() returns "#rrggbb" in lower case, so expected strings have to be lower case as
// well.
QString ambientOf(const Qt3DCore::QEntity *entity)
{
    return componentOf<Qt3DExtras::QDiffuseSpecularMaterial>(entity)->ambient().name();
}

} // namespace

// QtTest runs the private slots as tests, and a slot with a _data partner once for each row, with
// the test function entered afresh. Each run builds its own scene, so no selection or colour
// carries over.
class tst_Curve : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data();
    void construction();
    void dragDrawsAStraightEvenTube_data();
    void dragDrawsAStraightEvenTube();
    void movingTheMiddleControlPointBendsTheTube();
    void clickChoosesTheNearestControlPoint_data();
    void clickChoosesTheNearestControlPoint();
    void everyButtonPicks_data();
    void everyButtonPicks();
    void colorIsTheTubes();
    void parametersAndRotationLeaveThePathAlone();
    void controlSpherePartsOutliveEveryCurveThatShowsThem();

private:
    // A curve under its own scene; the entities are read back from the node tree.
    struct Fixture
    {
        explicit Fixture(const QVector3D &press)
            : curve(std::make_unique<Curve>(&scene, 0, press))
        {
            // The scene is new and holds one curve, so the first direct child entity is the
            // curve's own.
            entity = scene.findChildren<Qt3DCore::QEntity *>(QString(), Qt::FindDirectChildrenOnly)
                             .value(0);
            // The split below relies on child order: the three control spheres come first, in
            // control point order, and the tube segments follow from start to end. Creating them
            // in another order would break the indexes used in the tests.
            const auto children = entity->findChildren<Qt3DCore::QEntity *>(
                    QString(), Qt::FindDirectChildrenOnly);
            spheres = children.mid(0, 3).toVector();
            segments = children.mid(3).toVector();
        }
        // Selects control point i by clicking on it, then moves it.
        void place(int i, const QVector3D &at)
        {
            // The click lands exactly on the sphere's centre, at distance 0, so point i is chosen
            // unless one with a lower index sits at the same place. Spread the control points with
            // a drag before placing them one by one.
            click(curve.get(), Button::LeftButton,
                  componentOf<Qt3DCore::QTransform>(spheres[i])->translation());
            curve->move(at);
        }
        // Declared before the curve because members are built in this order and destroyed in
        // reverse: the scene exists when the curve is attached and is still there when the curve
        // goes.
        Qt3DCore::QEntity scene;
        std::unique_ptr<Curve> curve;
        Qt3DCore::QEntity *entity = nullptr;
        QVector<Qt3DCore::QEntity *> spheres;
        QVector<Qt3DCore::QEntity *> segments;
    };

    // Checks the spheres on the control points and the segments on the sampled curve.
    static void verifyTube(const Fixture &f, const Points &controlPoints);
    static QVector<QMatrix4x4> segmentMatrices(const Fixture &f);
};

// A failed check returns from this helper and marks the test as failed, but the calling test
// carries on after the call.
void tst_Curve::verifyTube(const Fixture &f, const Points &p)
{
    for (int i = 0; i < 3; ++i)
        COMPARE_NEAR(componentOf<Qt3DCore::QTransform>(f.spheres[i])->translation(), p[i]);
    // 39 segments join 40 samples of the curve, so segment k spans t = k/39 to (k + 1)/39. The
    // last one ends at t = 1, on the third control point.
    for (int k = 0; k < 39; ++k) {
        const QVector3D from = bezier(p, k / 39.0f);
        const QVector3D to = bezier(p, (k + 1) / 39.0f);
        const QVector3D chord = to - from;
        // A Qt 3D cylinder is centred on its origin and lies along y. To join two samples it must
        // therefore sit at their midpoint, be as long as the chord and have its y axis turned onto
        // the chord.
        auto *t = componentOf<Qt3DCore::QTransform>(f.segments[k]);
        COMPARE_NEAR(t->translation(), (from + to) / 2);
        QVERIFY2(fuzzyEqual(componentOf<Qt3DExtras::QCylinderMesh>(f.segments[k])->length(),
                            chord.length()),
                 QByteArray::number(k));
        // A chord of almost no length has no usable direction, as when all control points
        // coincide, so its rotation is left unchecked.
        if (chord.length() > 1e-4f)
            COMPARE_NEAR(t->rotation().rotatedVector(QVector3D(0, 1, 0)), chord.normalized());
    }
}

// Takes a copy of the segments' transforms to compare before and after a step. Cylinder lengths
// are not part of it, as they belong to the meshes.
QVector<QMatrix4x4> tst_Curve::segmentMatrices(const Fixture &f)
{
    QVector<QMatrix4x4> matrices;
    for (auto *segment : f.segments)
        matrices.append(componentOf<Qt3DCore::QTransform>(segment)->matrix());
    return matrices;
}

// The two presses differ in height, 0.05 and -0.02, yet the test expects the same start height for
// both.
void tst_Curve::construction_data()
{
    QTest::addColumn<QVector3D>("press");

    QTest::newRow("on the plate") << QVector3D(1, 2, 0.05f);
    QTest::newRow("on the plate's side") << QVector3D(-3, 4.5f, -0.02f);
}

void tst_Curve::construction()
{
    QFETCH(QVector3D, press);
    // The press gives x and y while the height is fixed at 0.21, so a press at (1, 2, 0.05) starts
    // the curve at (1, 2, 0.21).
    const QVector3D start(press.x(), press.y(), 0.21f);

    // WHEN
    Fixture f(press);

    // THEN the curve's own entity carries the picker only, and the geometry hangs below it
    QCOMPARE(f.curve->type(), PaintObject::Type::Curve);
    QCOMPARE(f.curve->property("type").toInt(), 7);
    QCOMPARE(f.entity->components().size(), 1);
    auto *picker = qobject_cast<Qt3DRender::QObjectPicker *>(f.entity->components()[0]);
    QVERIFY(picker);
    // A new curve has its picker switched off but hovering already enabled, so setPickingEnabled()
    // is what brings it to life.
    QVERIFY(!picker->isEnabled());
    QVERIFY(picker->isHoverEnabled());
    QCOMPARE(f.spheres.size(), 3);
    QCOMPARE(f.segments.size(), 39);
    COMPARE_NEAR(f.curve->position(), start);

    auto *sphereMaterial = componentOf<Qt3DExtras::QDiffuseSpecularMaterial>(f.spheres[0]);
    QVERIFY(sphereMaterial);
    QCOMPARE(sphereMaterial->ambient().name(), QStringLiteral("#218e59"));
    for (auto *sphere : qAsConst(f.spheres)) {
        const auto components = sphere->components();
        QCOMPARE(components.size(), 3);
        auto *mesh = qobject_cast<Qt3DExtras::QSphereMesh *>(components[0]);
        auto *transform = qobject_cast<Qt3DCore::QTransform *>(components[1]);
        QVERIFY(mesh && transform);
        QCOMPARE(mesh->radius(), 0.16f);
        COMPARE_NEAR(transform->translation(), start);
        // Compares pointers, not colours: the three spheres must hold one and the same material
        // object.
        QVERIFY(components[2] == sphereMaterial);
    }

    auto *tubeMaterial = componentOf<Qt3DExtras::QDiffuseSpecularMaterial>(f.segments[0]);
    QVERIFY(tubeMaterial && tubeMaterial != sphereMaterial);
    for (auto *material : { tubeMaterial, sphereMaterial }) {
        QCOMPARE(material->specular().value<QColor>(), QColor(Qt::white));
        QCOMPARE(material->shininess(), 15.0f);
    }
    for (auto *segment : qAsConst(f.segments)) {
        const auto components = segment->components();
        QCOMPARE(components.size(), 3);
        auto *mesh = qobject_cast<Qt3DExtras::QCylinderMesh *>(components[0]);
        auto *transform = qobject_cast<Qt3DCore::QTransform *>(components[1]);
        QVERIFY(mesh && transform);
        QCOMPARE(mesh->radius(), 0.05f);
        QCOMPARE(mesh->rings(), 2);
        QCOMPARE(mesh->slices(), 96);
        // Before any drag the cylinders have this preset length and no rotation, although the
        // control points coincide. A drag back onto the pressed point, in contrast, gives length
        // 0.
        QCOMPARE(mesh->length(), 0.75f);
        COMPARE_NEAR(transform->translation(), start);
        QVERIFY(transform->rotation().isIdentity());
        QVERIFY(components[2] == tubeMaterial);
    }

    // A click on the untouched curve finds all three points equally near and takes the first.
    f.curve->setPickingEnabled(true);
    QSignalSpy pickedSpy(f.curve.get(), &PaintObject::picked);
    // The hit is 1 away from each of the three coinciding points, so the tie goes to index 0.
    click(f.curve.get(), Button::LeftButton, start + QVector3D(0, 1, 0));
    QCOMPARE(pickedSpy.count(), 1);
    QVERIFY(f.curve->transform() == componentOf<Qt3DCore::QTransform>(f.spheres[0]));
}

void tst_Curve::dragDrawsAStraightEvenTube_data()
{
    QTest::addColumn<Points>("drag");
    QTest::addColumn<Points>("controlPoints");

    // The middle control point is the mean of the ends: (1 + 4) / 2 = 2.5 and (2 + 6) / 2 = 4.
    // Drag points are given at height 0.05 and still end up at 0.21.
    const Points straight { { 1, 2, 0.21f }, { 2.5f, 4, 0.21f }, { 4, 6, 0.21f } };
    QTest::newRow("one drag point") << Points { { 4, 6, 0.05f } } << straight;
    QTest::newRow("only the last drag point counts")
            << Points { { 9, -3, 0.05f }, { 0, 0, 0.05f }, { 4, 6, 0.05f } } << straight;
    QTest::newRow("back on the pressed point")
            << Points { { 4, 6, 0.05f }, { 1, 2, 0.05f } }
            << Points { { 1, 2, 0.21f }, { 1, 2, 0.21f }, { 1, 2, 0.21f } };
}

void tst_Curve::dragDrawsAStraightEvenTube()
{
    QFETCH(Points, drag);
    QFETCH(Points, controlPoints);

    // GIVEN
    Fixture f(QVector3D(1, 2, 0.05f));
    // Keeps the node pointers, in order, to show at the end that dragging moves existing nodes
    // instead of creating or deleting them.
    const auto nodes = f.scene.findChildren<Qt3DCore::QNode *>();

    // WHEN
    for (const QVector3D &point : drag)
        f.curve->extendTo(point);

    // THEN the segments are even and horizontal, from the pressed point to the last drag point
    verifyTube(f, controlPoints);
    // From (1, 2) to (4, 6) the distance is 5, so each segment is 5 / 39, about 0.128. In the row
    // that returns to the pressed point it is 0.
    const float length = (controlPoints[2] - controlPoints[0]).length() / 39;
    for (auto *segment : qAsConst(f.segments)) {
        QVERIFY(fuzzyEqual(componentOf<Qt3DExtras::QCylinderMesh>(segment)->length(), length));
        auto *t = componentOf<Qt3DCore::QTransform>(segment);
        QVERIFY(fuzzyEqual(t->translation().z(), 0.21f));
        if (length > 0)
            QVERIFY(fuzzyEqual(t->rotation().rotatedVector(QVector3D(0, 1, 0)).z(), 0));
    }
    // No click has chosen another point, so position() still gives the pressed one after the drag.
    COMPARE_NEAR(f.curve->position(), controlPoints[0]);
    QCOMPARE(f.scene.findChildren<Qt3DCore::QNode *>(), nodes);
}

void tst_Curve::movingTheMiddleControlPointBendsTheTube()
{
    // GIVEN a drawn curve, clicked nearer its middle than its ends
    Fixture f(QVector3D(1, 2, 0.05f));
    f.curve->extendTo(QVector3D(4, 6, 0.05f));
    const auto nodes = f.scene.findChildren<Qt3DCore::QNode *>();
    // The hit is about 0.58 from the middle point, 1.92 from the start and 3.08 from the end, so
    // the middle one is chosen without being hit exactly.
    click(f.curve.get(), Button::LeftButton, QVector3D(2.2f, 3.5f, 0.25f));
    COMPARE_NEAR(f.curve->position(), QVector3D(2.5f, 4, 0.21f));

    // WHEN the middle point is moved 3 up
    QVERIFY(QMetaObject::invokeMethod(f.curve.get(), "move",
                                      Q_ARG(QVector3D, QVector3D(2.5f, 4, 3.21f))));

    // THEN the tube bows upwards between fixed ends
    const Points bent { { 1, 2, 0.21f }, { 2.5f, 4, 3.21f }, { 4, 6, 0.21f } };
    verifyTube(f, bent);
    COMPARE_NEAR(f.curve->position(), bent[1]);
    auto *first = componentOf<Qt3DCore::QTransform>(f.segments.first());
    auto *last = componentOf<Qt3DCore::QTransform>(f.segments.last());
    const float firstHalf =
            componentOf<Qt3DExtras::QCylinderMesh>(f.segments.first())->length() / 2;
    const float lastHalf = componentOf<Qt3DExtras::QCylinderMesh>(f.segments.last())->length() / 2;
    // Half a length back from the first segment's centre must meet the start, and half a length on
    // from the last one's centre the end. This also fixes the direction of the cylinders' y axes,
    // from start to end.
    COMPARE_NEAR(first->translation() - first->rotation().rotatedVector({ 0, firstHalf, 0 }),
                 bent[0]);
    COMPARE_NEAR(last->translation() + last->rotation().rotatedVector({ 0, lastHalf, 0 }), bent[2]);
    // Segment 19 is the middle one. At t = 19/39 the height is 0.21 + 2 * t * u * 3, about 1.71,
    // although the control point itself is at 3.21.
    QVERIFY(componentOf<Qt3DCore::QTransform>(f.segments[19])->translation().z() > 1.6f);

    // WHEN the end point is then moved
    f.place(2, QVector3D(8, 0, 1));

    // THEN that end follows and the middle stays
    verifyTube(f, { bent[0], bent[1], QVector3D(8, 0, 1) });
    // Both moves must have reused the nodes as well.
    QCOMPARE(f.scene.findChildren<Qt3DCore::QNode *>(), nodes);
}

void tst_Curve::clickChoosesTheNearestControlPoint_data()
{
    QTest::addColumn<QVector3D>("hit");
    QTest::addColumn<int>("chosen");

    // Control points (0, 0), (2, 5) and (4, 0), all at height 0.21.
    QTest::newRow("near the start") << QVector3D(0.5f, 0.2f, 0.21f) << 0;
    // The hit is about 1 from the middle point and 4.5 from either end.
    QTest::newRow("near the middle") << QVector3D(2, 4, 0.3f) << 1;
    QTest::newRow("near the end") << QVector3D(3.5f, 1, 0.21f) << 2;
    // Distance has no upper limit: even a hit this far away chooses the nearest point.
    QTest::newRow("far beyond the end") << QVector3D(100, -50, 7) << 2;
    // The hit is √5 from both ends and 6 from the middle; the lower index wins.
    QTest::newRow("start and end tie") << QVector3D(2, -1, 0.21f) << 0;
    // Both differences are (1, 2.5), so the distances are equal and index 1 wins over 2.
    QTest::newRow("middle and end tie") << QVector3D(3, 2.5f, 0.21f) << 1;
}

void tst_Curve::clickChoosesTheNearestControlPoint()
{
    QFETCH(QVector3D, hit);
    QFETCH(int, chosen);

    // GIVEN a bent curve with exactly placed control points
    Fixture f(QVector3D(0, 0, 0.05f));
    f.curve->extendTo(QVector3D(4, 0, 0.05f));
    const Points p { { 0, 0, 0.21f }, { 2, 5, 0.21f }, { 4, 0, 0.21f } };
    f.place(0, p[0]);
    // The ties in the data need exact coordinates, so each point is set by move() instead of
    // relying on what the drag computed. The drag has already spread the points, which lets
    // place() reach each one.
    f.place(2, p[2]);
    f.place(1, p[1]);
    verifyTube(f, p);
    f.curve->setPickingEnabled(true);
    // Created after the placing clicks, so that the count covers the tested click alone.
    QSignalSpy pickedSpy(f.curve.get(), &PaintObject::picked);

    // WHEN
    f.curve->setId(6);
    click(f.curve.get(), Button::LeftButton, hit);

    // THEN the chosen point is the one the documents now see and move
    QCOMPARE(pickedSpy.count(), 1);
    QCOMPARE(pickedSpy.at(0).at(0).toUInt(), 6u);
    // transform() must be the chosen sphere's own transform object. Point 1 was placed last and is
    // selected before the click, so rows expecting 0 or 2 show that a click replaces the
    // selection.
    QVERIFY(f.curve->transform() == componentOf<Qt3DCore::QTransform>(f.spheres[chosen]));
    COMPARE_NEAR(f.curve->property("position").value<QVector3D>(), p[chosen]);
}

void tst_Curve::everyButtonPicks_data()
{
    QTest::addColumn<Button>("button");

    QTest::newRow("left") << Button::LeftButton;
    QTest::newRow("right") << Button::RightButton;
    QTest::newRow("middle") << Button::MiddleButton;
}

// The button must not change the outcome: each one chooses the nearest point and reports the
// curve's id once.
void tst_Curve::everyButtonPicks()
{
    QFETCH(Button, button);

    // GIVEN
    Fixture f(QVector3D(1, 2, 0.05f));
    f.curve->extendTo(QVector3D(4, 6, 0.05f));
    f.curve->setId(2);
    f.curve->setPickingEnabled(true);
    QSignalSpy pickedSpy(f.curve.get(), &PaintObject::picked);

    // WHEN
    click(f.curve.get(), button, QVector3D(4, 6, 0.2f));

    // THEN
    QCOMPARE(pickedSpy.count(), 1);
    QCOMPARE(pickedSpy.at(0).at(0).toUInt(), 2u);
    COMPARE_NEAR(f.curve->position(), QVector3D(4, 6, 0.21f));
}

// The colour goes in with upper-case digits and is read back in lower case. It reaches the
// segments, while the control spheres keep their own.
void tst_Curve::colorIsTheTubes()
{
    // GIVEN
    Fixture f(QVector3D(1, 2, 0.05f));

    // WHEN
    f.curve->setColor(QStringLiteral("#3CB371"));

    // THEN
    QCOMPARE(f.curve->color(), QStringLiteral("#3cb371"));
    QCOMPARE(f.curve->property("color").toString(), QStringLiteral("#3cb371"));
    for (auto *segment : qAsConst(f.segments))
        QCOMPARE(ambientOf(segment), QStringLiteral("#3cb371"));
    for (auto *sphere : qAsConst(f.spheres))
        QCOMPARE(ambientOf(sphere), QStringLiteral("#218e59"));
}

void tst_Curve::parametersAndRotationLeaveThePathAlone()
{
    // GIVEN a drawn curve with its end point selected
    Fixture f(QVector3D(1, 2, 0.05f));
    f.curve->extendTo(QVector3D(4, 6, 0.05f));
    click(f.curve.get(), Button::LeftButton, QVector3D(4, 6, 0.21f));
    // Taken after the click, so that a difference later on can come only from update() or
    // rotate().
    const auto segments = segmentMatrices(f);

    // THEN it has no parameters
    QVERIFY(f.curve->parameters().isEmpty());
    QVERIFY(f.curve->property("parameters").value<QVector<qreal>>().isEmpty());

    // WHEN
    QVERIFY(QMetaObject::invokeMethod(f.curve.get(), "update",
                                      Q_ARG(QVector<qreal>, QVector<qreal>({ 1, 2, 3 }))));
    // Point 2 is selected, so its sphere alone takes the 30 degrees about z. It turns about its
    // own centre, which leaves position() as it was.
    f.curve->rotate(QVector3D(0, 0, 30));

    // THEN only the selected sphere turned
    QCOMPARE(segmentMatrices(f), segments);
    QVERIFY(f.curve->parameters().isEmpty());
    QVERIFY(qFuzzyCompare(componentOf<Qt3DCore::QTransform>(f.spheres[2])->rotationZ(), 30.0f));
    QVERIFY(componentOf<Qt3DCore::QTransform>(f.spheres[0])->rotation().isIdentity());
    QVERIFY(componentOf<Qt3DCore::QTransform>(f.spheres[1])->rotation().isIdentity());
    COMPARE_NEAR(f.curve->position(), QVector3D(4, 6, 0.21f));
}

// This only defines main(), which finds the tests through the meta-object, so the test defined
// below it runs too.
QTEST_MAIN(tst_Curve)
void tst_Curve::controlSpherePartsOutliveEveryCurveThatShowsThem()
{
    // GIVEN two curves of one scene
    Qt3DCore::QEntity scene;
    // Held by pointer so that it can be destroyed while the second curve lives on. An entity takes
    // ownership of a parentless component added to it, so a shared mesh or material needs an owner
    // that outlasts the first curve.
    auto first = std::make_unique<Curve>(&scene, 0, QVector3D(1, 2, 0.05f));
    Curve second(&scene, 1, QVector3D(-3, 4, 0.05f));
    auto childrenOf = [](const Curve &curve) {
        return entityOf(&curve)->findChildren<Qt3DCore::QEntity *>(QString(),
                                                                   Qt::FindDirectChildrenOnly);
    };
    const auto secondChildren = childrenOf(second);
    auto *mesh = componentOf<Qt3DExtras::QSphereMesh>(secondChildren[0]);
    auto *material = componentOf<Qt3DExtras::QDiffuseSpecularMaterial>(secondChildren[0]);
    QVERIFY(mesh && material);

    // WHEN the first curve goes
    first.reset();

    // THEN the second's spheres keep their mesh and material, which a new curve's spheres share,
    // while each tube keeps a material of its own
    for (int i = 0; i < 3; ++i) {
        // A destroyed component drops out of its entity, so the count would fall below 3 if the
        // first curve had taken the mesh or material with it.
        QCOMPARE(secondChildren[i]->components().size(), 3);
        QCOMPARE(componentOf<Qt3DExtras::QSphereMesh>(secondChildren[i]), mesh);
        QCOMPARE(componentOf<Qt3DExtras::QDiffuseSpecularMaterial>(secondChildren[i]), material);
    }
    QCOMPARE(mesh->radius(), 0.16f);
    QCOMPARE(material->ambient().name(), QStringLiteral("#218e59"));
    Curve third(&scene, 1, QVector3D(5, 5, 0.05f));
    const auto thirdChildren = childrenOf(third);
    QCOMPARE(componentOf<Qt3DExtras::QSphereMesh>(thirdChildren[2]), mesh);
    QCOMPARE(componentOf<Qt3DExtras::QDiffuseSpecularMaterial>(thirdChildren[2]), material);
    // Index 3 is the first tube segment, after the three spheres. Two different colours show that
    // neither tube recolours the other, nor the shared sphere material.
    second.setColor(QStringLiteral("#b22222"));
    third.setColor(QStringLiteral("#3cb371"));
    QCOMPARE(ambientOf(thirdChildren[3]), QStringLiteral("#3cb371"));
    QCOMPARE(ambientOf(secondChildren[3]), QStringLiteral("#b22222"));
    QCOMPARE(material->ambient().name(), QStringLiteral("#218e59"));
}

#include "tst_curve.moc"
