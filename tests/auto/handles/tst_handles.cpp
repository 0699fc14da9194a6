#include <cmath>

#include <QtTest/QTest>

#include "geometry/units.h"
#include "view/handlegeometry.h"

using HandleGeometry::Handle;
using Type = PaintObject::Type;

Q_DECLARE_METATYPE(QVector<qreal>)
Q_DECLARE_METATYPE(PaintObject::Type)

// The handles on a selected object: where they stand and how big they are drawn, which one a
// press takes, and what a drag of each asks of the object.
class tst_Handles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeHandleGivesTheKindsValue_data();
    void sizeHandleGivesTheKindsValue();
    void reshapeShownByScaleOnlyWhereItIsOne_data();
    void reshapeShownByScaleOnlyWhereItIsOne();
    void sizeDragSnapsAndKeepsTheOppositeSide();
    void handlesKeepTheirSizeOnScreen();
    void eachKindHasItsHandles_data();
    void eachKindHasItsHandles();
    void turnAndLiftFollowThePointer();

private:
    // A camera in front of the plate and above it, as the program starts, 800 × 600 pixels.
    static HandleGeometry::Camera startCamera(const QVector3D &eye = QVector3D(0, -25, 25));
};

HandleGeometry::Camera tst_Handles::startCamera(const QVector3D &eye)
{
    HandleGeometry::Camera camera;
    QMatrix4x4 projection;
    projection.perspective(45, 800.f / 600.f, 0.1f, 100);
    QMatrix4x4 view;
    view.lookAt(eye, QVector3D(), QVector3D(0, 0, 1));
    camera.viewProjection = projection * view;
    camera.eye = eye;
    camera.viewSize = QSizeF(800, 600);
    return camera;
}

void tst_Handles::sizeHandleGivesTheKindsValue_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<QVector<qreal>>("parameters");
    QTest::addColumn<QQuaternion>("rotation");
    QTest::addColumn<QVector3D>("startSize");
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<QVector<qreal>>("expected");

    const QQuaternion none;
    const QQuaternion standing = QQuaternion::fromAxisAndAngle(1, 0, 0, 90);
    const QQuaternion quarterAboutZ = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    // Every row drags one side of the box to 40 mm (4 units).
    QTest::newRow("cuboid, top") << Type::Cuboid << QVector<qreal> { 2, 3, 1 } << none
                                 << QVector3D(2, 3, 1) << QVector3D(2, 3, 4)
                                 << QVector<qreal> { 2, 3, 4 };
    QTest::newRow("cuboid turned a quarter, width")
            << Type::Cuboid << QVector<qreal> { 2, 3, 1 } << quarterAboutZ << QVector3D(3, 2, 1)
            << QVector3D(4, 2, 1) << QVector<qreal> { 2, 4, 1 };
    QTest::newRow("sphere grows evenly")
            << Type::Sphere << QVector<qreal> { 1 } << none << QVector3D(2, 2, 2)
            << QVector3D(4, 2, 2) << QVector<qreal> { 2 };
    QTest::newRow("cylinder, top: its length")
            << Type::Cylinder << QVector<qreal> { 1, 0.5, 0 } << standing << QVector3D(1, 1, 1)
            << QVector3D(1, 1, 4) << QVector<qreal> { 4, 0.5, 0 };
    QTest::newRow("cylinder, side: its radius")
            << Type::Cylinder << QVector<qreal> { 1, 0.5, 0 } << standing << QVector3D(1, 1, 1)
            << QVector3D(4, 1, 1) << QVector<qreal> { 1, 2, 0 };
    QTest::newRow("cone, side: both radii")
            << Type::Cone << QVector<qreal> { 3, 1, 0.5 } << standing << QVector3D(2, 2, 3)
            << QVector3D(2, 4, 3) << QVector<qreal> { 3, 2, 1 };
    QTest::newRow("torus, side: outer radius")
            << Type::Torus << QVector<qreal> { 0.25, 0.75, 0 } << none << QVector3D(2, 2, 0.5)
            << QVector3D(4, 2, 0.5) << QVector<qreal> { 0.25, 1.75, 0 };
    QTest::newRow("torus, top: its tube")
            << Type::Torus << QVector<qreal> { 0.25, 0.75, 0 } << none << QVector3D(2, 2, 0.5)
            << QVector3D(2, 2, 4) << QVector<qreal> { 2, 0.05 * 2, 0 };
    QTest::newRow("text, width: its scale")
            << Type::ExtrudedText << QVector<qreal> { 0.5 } << none << QVector3D(5, 1, 0.2)
            << QVector3D(4, 1, 0.2) << QVector<qreal> { 0.4 };
}

void tst_Handles::sizeHandleGivesTheKindsValue()
{
    QFETCH(Type, type);
    QFETCH(QVector<qreal>, parameters);
    QFETCH(QQuaternion, rotation);
    QFETCH(QVector3D, startSize);
    QFETCH(QVector3D, size);
    QFETCH(QVector<qreal>, expected);

    const QVector<qreal> values =
            HandleGeometry::reshaped(type, parameters, rotation, startSize, size);
    QCOMPARE(values.size(), expected.size());
    for (int i = 0; i < values.size(); ++i)
        QVERIFY2(std::abs(values.at(i) - expected.at(i)) < 1e-5,
                 qPrintable(QStringLiteral("value %1: %2").arg(i).arg(values.at(i))));
}

void tst_Handles::reshapeShownByScaleOnlyWhereItIsOne_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<QVector<qreal>>("start");
    QTest::addColumn<QVector<qreal>>("values");
    QTest::addColumn<bool>("byScale");
    // Along each of the object's own axes; nothing where it is not a scale.
    QTest::addColumn<QVector3D>("scale");

    QTest::newRow("cuboid, each extent")
            << Type::Cuboid << QVector<qreal> { 2, 3, 1 } << QVector<qreal> { 2, 6, 0.5 } << true
            << QVector3D(1, 2, 0.5f);
    QTest::newRow("sphere, evenly")
            << Type::Sphere << QVector<qreal> { 1 } << QVector<qreal> { 1.5 } << true
            << QVector3D(1.5f, 1.5f, 1.5f);
    QTest::newRow("cylinder: length along its Y, radius across")
            << Type::Cylinder << QVector<qreal> { 1, 0.5, 0 } << QVector<qreal> { 3, 1, 0 } << true
            << QVector3D(2, 3, 2);
    QTest::newRow("cone, both radii in proportion")
            << Type::Cone << QVector<qreal> { 3, 1, 0.5 } << QVector<qreal> { 3, 2, 1 } << true
            << QVector3D(2, 1, 2);
    QTest::newRow("pointed cone") << Type::Cone << QVector<qreal> { 3, 0, 0.5 }
                                  << QVector<qreal> { 3, 0, 1.5 } << true << QVector3D(3, 1, 3);
    QTest::newRow("cone, radii not in proportion")
            << Type::Cone << QVector<qreal> { 3, 1, 0.5 } << QVector<qreal> { 3, 2, 0.5 } << false
            << QVector3D();
    QTest::newRow("torus: shaped anew") << Type::Torus << QVector<qreal> { 0.25, 0.75, 0 }
                                        << QVector<qreal> { 0.5, 1.5, 0 } << false << QVector3D();
    QTest::newRow("text: its depth stays") << Type::ExtrudedText << QVector<qreal> { 0.5 }
                                           << QVector<qreal> { 1 } << false << QVector3D();
    QTest::newRow("curve: no size handles")
            << Type::Curve << QVector<qreal> {} << QVector<qreal> {} << false << QVector3D();
}

void tst_Handles::reshapeShownByScaleOnlyWhereItIsOne()
{
    QFETCH(Type, type);
    QFETCH(QVector<qreal>, start);
    QFETCH(QVector<qreal>, values);
    QFETCH(bool, byScale);
    QFETCH(QVector3D, scale);

    QVector3D shown;
    QCOMPARE(HandleGeometry::scaleOfReshape(type, start, values, &shown), byScale);
    if (byScale)
        QVERIFY2((shown - scale).length() < 1e-5f,
                 qPrintable(
                         QStringLiteral("%1 %2 %3").arg(shown.x()).arg(shown.y()).arg(shown.z())));
}

void tst_Handles::sizeDragSnapsAndKeepsTheOppositeSide()
{
    // GIVEN a 20 × 30 × 10 mm box and its +X side's handle, seen from the start pose
    const AxisBox box = AxisBox::between(QVector3D(-1, -1.5f, 0.05f), QVector3D(1, 1.5f, 1.05f));
    const HandleGeometry::Camera camera = startCamera();
    const QVector3D grip(1, 0, box.centre().z());
    const QSizeF view = camera.viewSize;
    const auto rayTo = [&](const QVector3D &point) {
        return Ray::through(camera.toView(point), view, camera.viewProjection);
    };
    const Ray press = rayTo(grip);

    // WHEN it is dragged 13.4 mm outwards with a 1 mm step
    QVector3D size = HandleGeometry::draggedSize(box.size(), QVector3D(1, 0, 0), grip, press,
                                                 rayTo(grip + QVector3D(1.34f, 0, 0)), 1, false);
    // THEN the width snaps to 33 mm, and the -X side stays where it was
    QVERIFY2(std::abs(size.x() - 3.3f) < 1e-5f, QByteArray::number(size.x()));
    QCOMPARE(size.y(), box.size().y());
    QVector3D centre = HandleGeometry::reshapedCentre(box, QVector3D(1, 0, 0), size);
    QVERIFY(std::abs(centre.x() - size.x() / 2 - box.min.x()) < 1e-5f);
    QVERIFY(std::abs(centre.z() - size.z() / 2 - box.min.z()) < 1e-5f);

    // WHEN the -Y side is dragged out 10 mm with Shift: every side grows by its factor, the
    // bottom stays on the plate and the +Y side stays
    const QVector3D front(0, -1.5f, box.centre().z());
    size = HandleGeometry::draggedSize(box.size(), QVector3D(0, -1, 0), front, rayTo(front),
                                       rayTo(front + QVector3D(0, -1, 0)), 1, true);
    const float factor = 4.f / 3.f;
    QVERIFY2((size - box.size() * factor).length() < 1e-4f, QByteArray::number(size.x()));
    centre = HandleGeometry::reshapedCentre(box, QVector3D(0, -1, 0), size);
    QVERIFY(std::abs(centre.y() + size.y() / 2 - box.max.y()) < 1e-5f);
    QVERIFY(std::abs(centre.x() - box.centre().x()) < 1e-5f);
    QVERIFY(std::abs(centre.z() - size.z() / 2 - box.min.z()) < 1e-5f);

    // WHEN the side is dragged through the opposite one, THEN the box keeps a smallest size
    size = HandleGeometry::draggedSize(box.size(), QVector3D(1, 0, 0), grip, press,
                                       rayTo(grip - QVector3D(5, 0, 0)), 1, false);
    QVERIFY2(size.x() > 0 && std::abs(size.x() - 0.1f) < 1e-5f, QByteArray::number(size.x()));
}

void tst_Handles::handlesKeepTheirSizeOnScreen()
{
    // GIVEN the same box seen from near and from twice as far
    const AxisBox box = AxisBox::between(QVector3D(-1, -1, 0.05f), QVector3D(1, 1, 2.05f));
    const HandleGeometry::Camera near = startCamera(QVector3D(0, -10, 10));
    const HandleGeometry::Camera far = startCamera(QVector3D(0, -20, 20));
    const QVector<Handle> nearHandles = HandleGeometry::layout(box, Type::Cuboid, near);
    const QVector<Handle> farHandles = HandleGeometry::layout(box, Type::Cuboid, far);
    QCOMPARE(nearHandles.size(), farHandles.size());

    for (int i = 0; i < nearHandles.size(); ++i) {
        // THEN each handle is drawn the same number of pixels across from both
        for (const auto &[camera, handle] :
             { std::make_pair(near, nearHandles.at(i)), std::make_pair(far, farHandles.at(i)) }) {
            const float pixels = handle.scale / camera.unitsPerPixel(handle.point);
            QVERIFY2(std::abs(pixels - HandleGeometry::handlePixels) < 0.5f,
                     QByteArray::number(pixels));
        }
        // AND a press on its drawn centre takes it
        QCOMPARE(HandleGeometry::hitAt(nearHandles, near.toView(nearHandles.at(i).point), near), i);
    }
    // AND a press well away from every handle takes none
    QCOMPARE(HandleGeometry::hitAt(nearHandles, QPointF(5, 5), near), -1);
}

void tst_Handles::eachKindHasItsHandles_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<int>("sizes");
    QTest::addColumn<int>("turns");
    // Eight around the plan (sides and corners) and one on top.
    QTest::newRow("cuboid") << Type::Cuboid << 9 << 3;
    QTest::newRow("text") << Type::ExtrudedText << 9 << 3;
    QTest::newRow("group: no one shape to size") << Type::Group << 0 << 3;
    QTest::newRow("curve: its control spheres shape it") << Type::Curve << 0 << 0;
}

void tst_Handles::eachKindHasItsHandles()
{
    QFETCH(Type, type);
    QFETCH(int, sizes);
    QFETCH(int, turns);

    const AxisBox box = AxisBox::between(QVector3D(-1, -1, 0.05f), QVector3D(1, 1, 1.05f));
    int sizeCount = 0;
    int turnCount = 0;
    int liftCount = 0;
    for (const Handle &handle : HandleGeometry::layout(box, type, startCamera())) {
        sizeCount += handle.kind == Handle::Kind::Size;
        turnCount += handle.kind == Handle::Kind::Turn;
        if (handle.kind == Handle::Kind::Lift) {
            ++liftCount;
            // Above the top, never inside the box.
            QVERIFY(handle.point.z() > box.max.z());
        }
    }
    QCOMPARE(sizeCount, sizes);
    QCOMPARE(turnCount, turns);
    QCOMPARE(liftCount, 1);
    // AND the middle of the top, where a drag to move begins, is no turn or lift handle's
    const HandleGeometry::Camera camera = startCamera();
    const QVector<Handle> handles = HandleGeometry::layout(box, type, camera);
    const QVector3D topMiddle(box.centre().x(), box.centre().y(), box.max.z());
    for (const QVector3D &pressed : { topMiddle, box.centre() }) {
        const int hit = HandleGeometry::hitAt(handles, camera.toView(pressed), camera);
        QVERIFY2(hit < 0 || handles.at(hit).kind == Handle::Kind::Size, QByteArray::number(hit));
    }
    QVERIFY(HandleGeometry::layout(AxisBox(), type, startCamera()).isEmpty());
}

void tst_Handles::turnAndLiftFollowThePointer()
{
    const HandleGeometry::Camera camera = startCamera();
    const auto rayTo = [&](const QVector3D &point) {
        return Ray::through(camera.toView(point), camera.viewSize, camera.viewProjection);
    };
    const QVector3D centre(1, 2, 0.55f);

    // A turn about Z: the pointer goes a quarter round the centre, anticlockwise from above.
    const QVector3D grip = centre + QVector3D(1, 0, 0);
    const QVector3D quarter = centre + QVector3D(0, 1, 0);
    double angle = HandleGeometry::turnAngle(2, centre, rayTo(grip), rayTo(quarter), camera,
                                             camera.toView(grip), camera.toView(quarter), grip);
    QVERIFY2(std::abs(angle - 90) < 0.5, QByteArray::number(angle));
    // About X, seen edge on from the front at the start pose: the pointer's way along the
    // handle's path on the screen turns it, back the other way too.
    const QVector3D xGrip = centre + QVector3D(0, -0.7f, 0.7f);
    const QVector3D along = centre + QVector3D(0, -0.7f, 0.7f) + QVector3D(0, -0.1f, -0.1f);
    angle = HandleGeometry::turnAngle(0, centre, rayTo(xGrip), rayTo(along), camera,
                                      camera.toView(xGrip), camera.toView(along), xGrip);
    const double backAngle =
            HandleGeometry::turnAngle(0, centre, rayTo(along), rayTo(xGrip), camera,
                                      camera.toView(along), camera.toView(xGrip), xGrip);
    QVERIFY2(angle > 5 && std::abs(angle + backAngle) < 1, QByteArray::number(angle));

    // A lift of 13.4 mm at a 1 mm step raises by 13 mm; with no step by all of it.
    const QVector3D top(1, 2, 1.5f);
    const Ray press = rayTo(top);
    const Ray raised = rayTo(top + QVector3D(0, 0, 1.34f));
    QVERIFY(std::abs(HandleGeometry::liftHeight(top, press, raised, 1) - 1.3f) < 1e-5f);
    QVERIFY(std::abs(HandleGeometry::liftHeight(top, press, raised, 0) - 1.34f) < 1e-3f);
}

QTEST_MAIN(tst_Handles)
#include "tst_handles.moc"
