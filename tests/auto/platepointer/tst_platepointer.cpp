/*
 * Checks a pointer that turns a position in a view into a point on a plate, by running the camera
 * forwards and the pointer backwards. Each test picks a world point, projects it to view
 * coordinates with the camera's own matrices, hands that position to the pointer as a query or a
 * mouse press, and compares the point that comes back with the one it started from. View, camera
 * and pointer are shared members, set up afresh before each row.
 */
#include <QtCore/QPointF>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtGui/QMatrix4x4>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>
#include <Qt3DRender/QCamera>

#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "scene/platepointer.h"

// Where the pointer's ray meets the plate, against the point that the camera shows there.
class tst_PlatePointer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void findsThePointTheCameraShows_data();
    void findsThePointTheCameraShows();
    void needsAViewAndACamera();
    void thePlateIsFirstOnlyWhereNoObjectStandsBeforeIt_data();
    void thePlateIsFirstOnlyWhereNoObjectStandsBeforeIt();
    void pressPointSnapsToTheStep_data();
    void pressPointSnapsToTheStep();

private:
    QPointF toView(const QVector3D &world) const;

    // The program's plate and its 3D view's camera, in a view of the program's default size.
    const QVector3D m_plateSize { 35, 25, 0.1f };
    QQuickItem m_view;
    Qt3DRender::QCamera m_camera;
    // Declared last, so it is destroyed before the view and the camera whose addresses it was
    // given.
    PlatePointer m_pointer;
};

// QTest calls this before each data row, so an eye position, view size or camera changed by one
// row does not reach the next. The scene and the snap step are not set here.
void tst_PlatePointer::init()
{
    m_view.setSize(QSizeF(800, 560));
    // The aspect ratio is taken from the view, so its size has to be set first.
    m_camera.lens()->setPerspectiveProjection(45, float(m_view.width() / m_view.height()), 0.1f,
                                              100);
    m_camera.setPosition(QVector3D(0, -25, 25));
    m_camera.setUpVector(QVector3D(0, 0, 1));
    m_camera.setViewCenter(QVector3D(0, 0, 0));
    m_pointer.setView(&m_view);
    m_pointer.setCamera(&m_camera);
    m_pointer.setPlateSize(m_plateSize);
}

QPointF tst_PlatePointer::toView(const QVector3D &world) const
{
    // map() also divides by w, so a visible point comes out with x and y between -1 and 1.
    const QVector3D ndc = (m_camera.projectionMatrix() * m_camera.viewMatrix()).map(world);
    // View y grows downwards while the projected y grows upwards, hence the flip: (0, 0) gives
    // (400, 280) in the 800 by 560 view, and y = 1 gives the top edge, 0.
    return QPointF((ndc.x() + 1) / 2 * m_view.width(), (1 - ndc.y()) / 2 * m_view.height());
}

void tst_PlatePointer::findsThePointTheCameraShows_data()
{
    QTest::addColumn<QVector3D>("eye");
    QTest::addColumn<QVector3D>("aimedAt");
    QTest::addColumn<bool>("onPlate");

    const QVector3D front(0, -25, 25);
    QTest::newRow("top, middle") << front << QVector3D(0, 0, 0.05f) << true;
    // The plate is centred on the origin and reaches 17.5 in x and 12.5 in y, so both corner rows
    // aim 0.1 inside its edges.
    QTest::newRow("top, near left corner") << front << QVector3D(-17.4f, -12.4f, 0.05f) << true;
    QTest::newRow("top, far right corner") << front << QVector3D(17.4f, 12.4f, 0.05f) << true;
    // Seen from the front, the pointer below the plate's front edge is on its front face.
    QTest::newRow("front face") << front << QVector3D(3, -12.5f, -0.02f) << true;
    QTest::newRow("beyond the far edge") << front << QVector3D(0, 16, 0.05f) << false;
    QTest::newRow("beside the right edge") << front << QVector3D(19, 0, 0.05f) << false;
    // The eye is 0.01 off the vertical because a view direction parallel to the up vector (0, 0,
    // 1) would leave the camera without a sideways axis.
    QTest::newRow("from straight above")
            << QVector3D(0, 0.01f, 35) << QVector3D(-9, 6, 0.05f) << true;
    // The camera may be turned below the plate: the ray meets its bottom face first.
    QTest::newRow("bottom, from below")
            << QVector3D(0, -25, -25) << QVector3D(4, 2, -0.05f) << true;
}

void tst_PlatePointer::findsThePointTheCameraShows()
{
    QFETCH(QVector3D, eye);
    QFETCH(QVector3D, aimedAt);
    QFETCH(bool, onPlate);
    // Only the eye moves; the camera still looks at the origin. The pointer got this camera in
    // init(), so it has to use the position as it is now.
    m_camera.setPosition(eye);

    // A value no hit can have, so that a miss is also shown to leave the output untouched.
    QVector3D hit(-99, -99, -99);
    const bool found = m_pointer.plateHitAt(toView(aimedAt), &hit);

    QCOMPARE(found, onPlate);
    if (onPlate)
        QVERIFY2(
                (hit - aimedAt).length() < 1e-3f,
                qPrintable(
                        QStringLiteral("hit (%1, %2, %3)").arg(hit.x()).arg(hit.y()).arg(hit.z())));
    else
        QCOMPARE(hit, QVector3D(-99, -99, -99));
}

void tst_PlatePointer::needsAViewAndACamera()
{
    // Worked out while the view still has its size, since toView() scales by it.
    const QPointF middle = toView(QVector3D(0, 0, 0.05f));
    QVector3D hit;
    QVERIFY(m_pointer.plateHitAt(middle, &hit));

    m_view.setSize(QSizeF(0, 0));
    QVERIFY(!m_pointer.plateHitAt(middle, &hit));

    // The size is put back so that the missing camera alone can make the next query fail.
    m_view.setSize(QSizeF(800, 560));
    m_pointer.setCamera(nullptr);
    QVERIFY(!m_pointer.plateHitAt(middle, &hit));
}

void tst_PlatePointer::thePlateIsFirstOnlyWhereNoObjectStandsBeforeIt_data()
{
    QTest::addColumn<QVector3D>("aimedAt");
    QTest::addColumn<bool>("plateFirst");

    // A cuboid over x -3..1 and y -2..2 of the plate, seen from the front.
    QTest::newRow("bare plate beside it") << QVector3D(8, 0, 0.05f) << true;
    QTest::newRow("bare plate in front of it") << QVector3D(-1, -4, 0.05f) << true;
    QTest::newRow("its top") << QVector3D(-1, 0, 1.05f) << false;
    // The ray to this point crosses the cuboid's back side, y = 2, about 0.32 above z = 0, so the
    // cuboid is met before the plate.
    QTest::newRow("plate hidden behind it") << QVector3D(-1, 2.3f, 0.05f) << false;
    QTest::newRow("off the plate") << QVector3D(19, 0, 0.05f) << false;
}

void tst_PlatePointer::thePlateIsFirstOnlyWhereNoObjectStandsBeforeIt()
{
    QFETCH(QVector3D, aimedAt);
    QFETCH(bool, plateFirst);
    PaintEntity scene;
    scene.setActiveTool(PaintEntity::ToolType::Cuboid);
    scene.onBasePlaneMousePressed(QVector3D(-3, -2, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(1, 2, 0.05f));
    scene.finishPaint();
    // Without this object the rows that expect a bare plate would pass and prove nothing.
    QCOMPARE(scene.paintObjects().size(), 1);
    m_pointer.setScene(&scene);

    QVector3D hit;
    QCOMPARE(m_pointer.plateFirstHitAt(toView(aimedAt), &hit), plateFirst);
    if (plateFirst)
        QVERIFY((hit - aimedAt).length() < 1e-3f);
    // Without a scene, nothing stands before the plate.
    m_pointer.setScene(nullptr);
    QCOMPARE(m_pointer.plateFirstHitAt(toView(aimedAt), &hit),
             m_pointer.plateHitAt(toView(aimedAt), &hit));
}

void tst_PlatePointer::pressPointSnapsToTheStep_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QVector3D>("expected");

    // The press aims at (12.34, -5.67) mm on the plate's top.
    QTest::newRow("1 mm") << 1.0 << Qt::KeyboardModifiers() << QVector3D(1.2f, -0.6f, 0.05f);
    // Steps are in millimetres and a world unit is 10 mm: 12.34 goes to the nearest multiple of 5,
    // 10 mm or 1.0, and -5.67 to -5 mm or -0.5.
    QTest::newRow("5 mm") << 5.0 << Qt::KeyboardModifiers() << QVector3D(1.0f, -0.5f, 0.05f);
    QTest::newRow("off") << 0.0 << Qt::KeyboardModifiers() << QVector3D(1.234f, -0.567f, 0.05f);
    QTest::newRow("Alt: free") << 5.0 << Qt::KeyboardModifiers(Qt::AltModifier)
                               << QVector3D(1.234f, -0.567f, 0.05f);
}

void tst_PlatePointer::pressPointSnapsToTheStep()
{
    QFETCH(double, step);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QVector3D, expected);

    m_pointer.setSnapStep(step);
    QSignalSpy pressed(&m_pointer, &PlatePointer::pressed);
    const QPointF at = toView(QVector3D(1.234f, -0.567f, 0.05f));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    // The press goes to the view, not to the pointer, and is handled before sendEvent() returns,
    // so the spy can be read at once.
    QCoreApplication::sendEvent(&m_view, &press);

    QCOMPARE(pressed.count(), 1);
    QVERIFY(pressed.at(0).at(0).toBool());
    const QVector3D point = pressed.at(0).at(1).value<QVector3D>();
    // Unsnapped, the point is where the pixel's ray meets the plate: near, not exact.
    const float tolerance = step > 0 && !(modifiers & Qt::AltModifier) ? 1e-5f : 0.02f;
    // The free point lies about 0.047 from the 1 mm result, so even the wider tolerance of 0.02
    // tells a snapped point from an unsnapped one.
    QVERIFY2((point - expected).length() <= tolerance,
             qPrintable(QStringLiteral("%1, %2, %3").arg(point.x()).arg(point.y()).arg(point.z())));
}

QTEST_MAIN(tst_PlatePointer)
#include "tst_platepointer.moc"
