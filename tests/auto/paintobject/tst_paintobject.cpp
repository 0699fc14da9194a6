/*
 * Runs Qt Test cases on paint objects that are each built alone in a small scene. Data functions
 * supply rows, usually naming a kind, and the matching test asks create() for a fixture of that
 * kind, drives the object through its methods or its properties, and compares the state and
 * signals that result. No fixture is shared, so the tests do not depend on one another's order.
 * Animations, picks and hole outlines are watched through signal spies or retrying checks, because
 * part of their effect arrives only once the event loop has run.
 */
#include <memory>

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QObjectPicker>

#include "paintobjects/cone.h"
#include "paintobjects/cuboid.h"
#include "paintobjects/cylinder.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/solidmaterial.h"
#include "paintobjects/sphere.h"
#include "paintobjects/torus.h"
#include "paintobjecttesting.h"

using PaintObjectTesting::click;
using PaintObjectTesting::pickerOf;
using Button = Qt3DRender::QPickEvent::Buttons;

// The behaviour every kind takes from the base, checked through the kinds with a single mesh.
class tst_PaintObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorStartsBlackAndReadsLowerCase_data();
    void colorStartsBlackAndReadsLowerCase();
    void moveIsAbsoluteAndRotateRelative();
    void pulseIgnoresASecondRequestAndReturnsToItsStartScale_data();
    void pulseIgnoresASecondRequestAndReturnsToItsStartScale();
    void deletionSwitchesPickingOffAndReportsTheCurrentId();
    void onlyTheLeftButtonPicks_data();
    void onlyTheLeftButtonPicks();
    void writingTheTypeChangesOnlyTheReportedKind();
    void aHoleIsOutlinedByItsCreasesAndRims_data();
    void aHoleIsOutlinedByItsCreasesAndRims();

private:
    // The order of the members matters: they are destroyed in reverse, so the object goes before
    // the scene that create() hands it as parent. A QObject parent deletes the children it still
    // has, so with the order swapped the unique_ptr could be left to delete an object that is
    // already gone.
    struct Fixture
    {
        Qt3DCore::QEntity scene;
        std::unique_ptr<PaintObject> object;
    };
    static void addKindColumn();
    static std::unique_ptr<Fixture> create(const QString &kind, uint id = 0);
};

void tst_PaintObject::addKindColumn()
{
    // The column name has to match the variable in QFETCH(QString, kind), because the lookup is
    // done by name at run time.
    QTest::addColumn<QString>("kind");
}

// Builds one object of the named kind at a fixed position. A name that matches no branch leaves
// the object null, and the tests use it without checking, so a new kind needs a branch here before
// it appears in any row.
std::unique_ptr<tst_PaintObject::Fixture> tst_PaintObject::create(const QString &kind, uint id)
{
    auto fixture = std::make_unique<Fixture>();
    Qt3DCore::QEntity *parent = &fixture->scene;
    // Tests that extend an object rely on this starting point, as their expected sizes are
    // measured from it.
    const QVector3D at(1, 2, 0.05f);
    if (kind == QLatin1String("cuboid"))
        fixture->object = std::make_unique<Cuboid>(parent, id, at);
    else if (kind == QLatin1String("sphere"))
        fixture->object = std::make_unique<Sphere>(parent, id, at);
    else if (kind == QLatin1String("cone"))
        fixture->object = std::make_unique<Cone>(parent, id, at);
    else if (kind == QLatin1String("cylinder"))
        fixture->object = std::make_unique<Cylinder>(parent, id, at);
    else if (kind == QLatin1String("torus"))
        fixture->object = std::make_unique<Torus>(parent, id, at);
    else if (kind == QLatin1String("text"))
        fixture->object = std::make_unique<ExtrudedText>(parent, id, at);
    return fixture;
}

// Each name serves both as a row label and as the key that create() compares, so the spelling must
// agree with the branches there.
static const char *const singleMeshKinds[] = { "cuboid",   "sphere", "cone",
                                               "cylinder", "torus",  "text" };

void tst_PaintObject::colorStartsBlackAndReadsLowerCase_data()
{
    addKindColumn();
    for (const char *kind : singleMeshKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_PaintObject::colorStartsBlackAndReadsLowerCase()
{
    QFETCH(QString, kind);

    // GIVEN
    auto f = create(kind);
    auto *material = f->object->material();
    // QVERIFY returns from the test on failure, so a null material ends the run here instead of
    // being dereferenced below.
    QVERIFY(material);

    // THEN the default material
    QCOMPARE(f->object->color(), QStringLiteral("#000000"));
    QCOMPARE(material->specular().value<QColor>(), QColor(Qt::white));
    QCOMPARE(material->shininess(), 4.0f);
    // Read again by name, since the property goes through the meta-object and could be wired
    // differently from the getter.
    QCOMPARE(f->object->property("color").toString(), QStringLiteral("#000000"));

    // WHEN
    f->object->setColor(QStringLiteral("#B22222"));

    // THEN
    QCOMPARE(f->object->color(), QStringLiteral("#b22222"));
    QCOMPARE(f->object->property("color").toString(), QStringLiteral("#b22222"));

    // WHEN a colour keyword is given
    f->object->setColor(QStringLiteral("seagreen"));

    // THEN
    QCOMPARE(f->object->color(), QStringLiteral("#2e8b57"));
}

void tst_PaintObject::moveIsAbsoluteAndRotateRelative()
{
    // GIVEN a cone, which starts turned about x
    auto f = create(QStringLiteral("cone"));
    PaintObject *object = f->object.get();

    // WHEN
    object->move(QVector3D(1, 2, 3));
    // The second move shows that positions replace each other: adding them up would give (-3, 7,
    // 9) rather than (-4, 5, 6).
    object->move(QVector3D(-4, 5, 6));

    // THEN
    QCOMPARE(object->position(), QVector3D(-4, 5, 6));
    QCOMPARE(object->property("position").value<QVector3D>(), QVector3D(-4, 5, 6));

    // WHEN
    object->rotate(QVector3D(0, 0, 30));
    // Two equal turns tell relative from absolute: 30 + 30 gives 60 about z, where an absolute
    // call would leave 30.
    object->rotate(QVector3D(0, 0, 30));

    // THEN
    QVERIFY(qFuzzyCompare(object->transform()->rotationZ(), 60.0f));
    // The quarter turn the cone starts with must survive, so turning about z may not reset the
    // other axes.
    QVERIFY(qFuzzyCompare(object->transform()->rotationX(), 90.0f));
    // The expected value is zero, for which qFuzzyCompare is unsuitable because its tolerance
    // scales with the operands.
    QVERIFY(qFuzzyIsNull(object->transform()->rotationY()));
    QCOMPARE(object->position(), QVector3D(-4, 5, 6));

    // WHEN rotating through the meta-object, as the documents do
    QVERIFY(QMetaObject::invokeMethod(object, "rotate", Q_ARG(QVector3D, QVector3D(0, 15, 0))));

    // THEN
    QVERIFY(qFuzzyCompare(object->transform()->rotationY(), 15.0f));
}

void tst_PaintObject::pulseIgnoresASecondRequestAndReturnsToItsStartScale_data()
{
    QTest::addColumn<QVector3D>("startScale");
    QTest::addColumn<bool>("secondRequest");

    QTest::newRow("unit scale") << QVector3D(1, 1, 1) << false;
    QTest::newRow("unit scale, second request while playing") << QVector3D(1, 1, 1) << true;
    QTest::newRow("scale 2") << QVector3D(2, 2, 2) << false;
    QTest::newRow("scale 2, second request while playing") << QVector3D(2, 2, 2) << true;
}

void tst_PaintObject::pulseIgnoresASecondRequestAndReturnsToItsStartScale()
{
    QFETCH(QVector3D, startScale);
    QFETCH(bool, secondRequest);

    // GIVEN
    auto f = create(QStringLiteral("sphere"));
    auto *transform = f->object->transform();
    // Set before the connection below, so this change is not recorded as part of the pulse and the
    // handler never reads the clock before it is started.
    transform->setScale3D(startScale);
    QVector3D peak = startScale;
    QElapsedTimer clock;
    qint64 lastChange = 0;
    // Keeps the largest scale seen and the time of the latest change. Comparing x alone is enough
    // to find the peak because the scales used here are uniform.
    connect(transform, &Qt3DCore::QTransform::scale3DChanged, this, [&](const QVector3D &scale) {
        if (scale.x() > peak.x())
            peak = scale;
        lastChange = clock.elapsed();
    });

    // WHEN
    clock.start();
    f->object->animatePicked();
    if (secondRequest) {
        // Waits until growth is visible, so that the second request really lands in mid-pulse.
        // From scale 2 that means beyond 2.1.
        QTRY_VERIFY(transform->scale3D().x() > startScale.x() * 1.05f);
        f->object->animatePicked();
    }

    // THEN it grows by 15 % and comes back, once, in 250 ms
    QTRY_VERIFY(transform->scale3D().x() > startScale.x() * 1.1f);
    QTRY_VERIFY(PaintObjectTesting::fuzzyEqual(transform->scale3D(), startScale, 1e-5f));
    // The peak is relative to the start scale, so a start of 2 should reach 2.3, not 2.15.
    COMPARE_NEAR(peak, startScale * 1.15f);
    // A restarted pulse would end on the scale it had when it was restarted, not the start scale.
    QVERIFY2(lastChange >= 240, QByteArray::number(lastChange));
}

void tst_PaintObject::deletionSwitchesPickingOffAndReportsTheCurrentId()
{
    // GIVEN an object that can be picked
    auto f = create(QStringLiteral("torus"), 4);
    PaintObject *object = f->object.get();
    // Picking is switched on and proved with one click first, so that finding it off later is a
    // result of the deletion.
    object->setPickingEnabled(true);
    QSignalSpy pickedSpy(object, &PaintObject::picked);
    QSignalSpy deletionSpy(object, &PaintObject::readyForDeletion);
    click(object);
    QCOMPARE(pickedSpy.count(), 1);
    QCOMPARE(pickedSpy.at(0).at(0).toUInt(), 4u);

    // WHEN it is deleted, and renumbered while it shrinks
    object->animateDeletion();
    // The id changes from 4 to 2 while the animation runs, which tells an id read at the end from
    // one captured at the start.
    object->setId(2);

    // THEN picking is off at once, and the end reports the new id once
    QVERIFY(!pickerOf(object)->isEnabled());
    // Nothing may be reported synchronously; the signal belongs to the end of the shrinking, which
    // needs the event loop.
    QCOMPARE(deletionSpy.count(), 0);
    QVERIFY(deletionSpy.wait());
    QCOMPARE(deletionSpy.count(), 1);
    QCOMPARE(deletionSpy.at(0).at(0).toUInt(), 2u);
    QCOMPARE(object->transform()->scale3D(), QVector3D(0, 0, 0));
    QVERIFY(!pickerOf(object)->isEnabled());
    // Leaves the event loop running a little longer, so that a repeated report would show up in
    // the count.
    QTest::qWait(60);
    QCOMPARE(deletionSpy.count(), 1);
    QCOMPARE(pickedSpy.count(), 1);
}

void tst_PaintObject::onlyTheLeftButtonPicks_data()
{
    addKindColumn();
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("picks");

    const struct
    {
        const char *name;
        Button button;
        int picks;
    } buttons[] = { { "left", Button::LeftButton, 1 },
                    { "right", Button::RightButton, 0 },
                    { "middle", Button::MiddleButton, 0 },
                    { "back", Button::BackButton, 0 } };
    // Crosses the six kinds with the four buttons, giving 24 rows labelled like "cone, right".
    for (const char *kind : singleMeshKinds) {
        for (const auto &b : buttons) {
            QTest::addRow("%s, %s", kind, b.name)
                    << QString::fromLatin1(kind) << b.button << b.picks;
        }
    }
}

void tst_PaintObject::onlyTheLeftButtonPicks()
{
    QFETCH(QString, kind);
    QFETCH(Button, button);
    QFETCH(int, picks);

    // GIVEN
    auto f = create(kind, 3);
    f->object->setPickingEnabled(true);
    // Makes sure the picker is on, so that a count of zero below is due to the button and not to a
    // disabled picker.
    QVERIFY(pickerOf(f->object.get())->isEnabled());
    QSignalSpy pickedSpy(f->object.get(), &PaintObject::picked);

    // WHEN
    click(f->object.get(), button);

    // THEN
    QCOMPARE(pickedSpy.count(), picks);
    // The signal's argument exists only when a pick was counted; reading it from an empty spy
    // would be out of range.
    if (picks)
        QCOMPARE(pickedSpy.at(0).at(0).toUInt(), 3u);
}

void tst_PaintObject::writingTheTypeChangesOnlyTheReportedKind()
{
    // GIVEN a sphere
    auto f = create(QStringLiteral("sphere"));
    PaintObject *object = f->object.get();
    QCOMPARE(object->property("type").value<PaintObject::Type>(), PaintObject::Type::Sphere);

    // WHEN its type is written through the property, as a number the way QML writes enums
    QVERIFY(object->setProperty("type", 7));

    // THEN it reports the new kind but stays a sphere
    QCOMPARE(object->type(), PaintObject::Type::Curve);
    QCOMPARE(object->property("type").toInt(), 7);
    // The radius still comes from sphere behaviour: from the start (1, 2, 0.05) to (4, 6, 0.05)
    // the offset is (3, 4, 0), whose length is 5.
    object->extendTo(QVector3D(4, 6, 0.05f));
    QCOMPARE(object->parameters(), QVector<qreal>({ 5.0 }));
    object->update({ 2.0 });
    QCOMPARE(object->parameters(), QVector<qreal>({ 2.0 }));
    object->setPickingEnabled(true);
    QSignalSpy pickedSpy(object, &PaintObject::picked);
    click(object, Button::RightButton);
    QCOMPARE(pickedSpy.count(), 0);
}

void tst_PaintObject::aHoleIsOutlinedByItsCreasesAndRims_data()
{
    addKindColumn();
    QTest::addColumn<QVector<qreal>>("shape");
    // The outline's points lie where this says, in the object's own frame.
    QTest::addColumn<int>("minimumLines");
    QTest::newRow("a cuboid: its twelve edges") << "cuboid" << QVector<qreal> { 4, 2, 1 } << 12;
    // A cylinder's length runs along its own Y axis.
    QTest::newRow("a cylinder: its two rims, no seam of its side")
            << "cylinder" << QVector<qreal> { 2, 1, 0 } << 16;
}

// Follows one object from solid to hole, through a change of shape, and back to solid. The points
// are checked in the object's own frame, so the move and the turn must leave them unaffected.
void tst_PaintObject::aHoleIsOutlinedByItsCreasesAndRims()
{
    QFETCH(QString, kind);
    QFETCH(QVector<qreal>, shape);
    QFETCH(int, minimumLines);
    const auto fixture = create(kind);
    PaintObject *object = fixture->object.get();
    object->update(shape);
    // Moved and turned: the outline hangs under the object and keeps its own frame.
    object->move(QVector3D(5, -3, 1));
    object->rotate(QVector3D(0, 0, 30));
    QVERIFY(object->holeOutline().isEmpty());

    // WHEN it becomes a hole, THEN once the event loop has come back its outline is drawn
    object->setHole(true);
    QTRY_VERIFY(!object->holeOutline().isEmpty());
    // Takes the shape values as an argument so that the same check serves both the first shape and
    // the enlarged one.
    const auto onTheOutline = [&](const QVector<QVector3D> &points, const QVector<qreal> &values) {
        for (const QVector3D &point : points) {
            // A cuboid point must lie at half the extent on all three axes, which means at a
            // corner: for { 4, 2, 1 } that is (±2, ±1, ±0.5). A cylinder point must lie at half
            // the length along y and at the radius from the axis: for { 2, 1, 0 }, |y| = 1 and
            // hypot(x, z) = 1.
            const bool onEdge = kind == QLatin1String("cuboid")
                    ? int(std::abs(std::abs(point.x()) - values[0] / 2) < 1e-4)
                                    + int(std::abs(std::abs(point.y()) - values[1] / 2) < 1e-4)
                                    + int(std::abs(std::abs(point.z()) - values[2] / 2) < 1e-4)
                            == 3
                    : std::abs(std::abs(point.y()) - values[0] / 2) < 1e-4
                            && std::abs(std::hypot(point.x(), point.z()) - values[1]) < 1e-3;
            if (!onEdge) {
                qWarning() << "off the outline:" << point;
                return false;
            }
        }
        return true;
    };
    QVector<QVector3D> outline = object->holeOutline();
    // Two points make one line, so an odd count would leave a line without its end.
    QCOMPARE(outline.size() % 2, 0);
    QVERIFY(outline.size() / 2 >= minimumLines);
    // For the cuboid the minimum is also the exact count: 24 points for 12 edges, leaving no room
    // for diagonals across its faces.
    if (kind == QLatin1String("cuboid"))
        QCOMPARE(outline.size() / 2, minimumLines);
    QVERIFY(onTheOutline(outline, shape));

    // WHEN it is reshaped, THEN the outline follows
    QVector<qreal> grown = shape;
    // Only the first value doubles, so the cuboid's corners move to x = ±4 and the cylinder's rims
    // to y = ±2.
    grown[0] *= 2;
    object->update(grown);
    // Waits for the points to differ from the saved copy, since checking straight after update()
    // could still meet the old outline.
    QTRY_VERIFY(object->holeOutline() != outline);
    QVERIFY(onTheOutline(object->holeOutline(), grown));

    // WHEN it is a solid again, THEN no outline is left
    object->setHole(false);
    // Checked without retrying, so the outline must be gone as soon as setHole(false) returns.
    QVERIFY(object->holeOutline().isEmpty());
    // An empty point list is not enough: the search covers the whole scene tree, so an entity left
    // behind under that name would be found.
    QCOMPARE(fixture->scene.findChildren<Qt3DCore::QEntity *>(QStringLiteral("holeOutline")).size(),
             0);
}

// Supplies main() with the application object and event loop that the waits need. The moc output
// is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(tst_PaintObject)
#include "tst_paintobject.moc"
