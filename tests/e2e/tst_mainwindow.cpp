#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "geometry/units.h"
#include "mainwindowtest.h"
#include "paintobjects/curve.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

using ToolType = PaintEntity::ToolType;

// The real main document in a real window, driven by mouse events on the window.
class tst_MainWindow : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void leftDragPaintsCuboid();
    void pressWithOtherButtonsCreatesNothing_data();
    void pressWithOtherButtonsCreatesNothing();
    void selectToolSelectsAndShowsPanels();
    void colourFollowsPanelAndSelection();
    void deleteToolRemovesAndRenumbers();
    void rightDragOrbitsByEveryMove_data();
    void rightDragOrbitsByEveryMove();
    void wheelZoomStopsAtTheLimit();
    void viewButtonsFlyTheCamera_data();
    void viewButtonsFlyTheCamera();
    void pressAfterDragFromObjectStillPaints();
    void releaseOverObjectEndsPaintDrag();
    void clickPlacesAtDefaultSize_data();
    void clickPlacesAtDefaultSize();
    void rightButtonJoiningAPaintDragPans_data();
    void rightButtonJoiningAPaintDragPans();
    void paintDragSizesAtEachMouseEvent_data();
    void paintDragSizesAtEachMouseEvent();
    void paintDragOffThePlateKeepsTheLastSize();

private:
    QVector3D markerPosition() const;
    void dragTo(const QVector3D &from, const QVector3D &to, int steps);
    // Drags across the view with the right button, the left one joining after the press when
    // `pan`, and waits until the camera has moved.
    void moveCamera(bool pan, const QPoint &delta);
    void compareCuboid(PaintObject *object, const QVector3D &from, const QVector3D &to);
    // Whether the object, painted from `from`, is sized to reach `to` now; no wait.
    static bool reaches(const PaintObject *object, const QVector3D &from, const QVector3D &to);
};

void tst_MainWindow::init()
{
    openWindow();
}

void tst_MainWindow::cleanup()
{
    closeWindowCleanly();
}

QVector3D tst_MainWindow::markerPosition() const
{
    return m_markerTransform->translation();
}

void tst_MainWindow::dragTo(const QVector3D &from, const QVector3D &to, int steps)
{
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(m_window, toWindow(from + (to - from) * (float(i) / steps)));
        waitFrames(1);
    }
}

void tst_MainWindow::compareCuboid(PaintObject *object, const QVector3D &from, const QVector3D &to)
{
    QVERIFY(object);
    QCOMPARE(object->type(), PaintObject::Type::Cuboid);
    QTRY_VERIFY2(fuzzyNear(object->position(),
                           QVector3D((from.x() + to.x()) / 2, (from.y() + to.y()) / 2,
                                     object->position().z()),
                           pixelTolerance),
                 describe(object->position()));
    const QVector<qreal> extents = object->parameters();
    QVERIFY2(qAbs(extents.at(0) - qAbs(to.x() - from.x())) <= 2 * pixelTolerance,
             QByteArray::number(extents.at(0)));
    QVERIFY2(qAbs(extents.at(1) - qAbs(to.y() - from.y())) <= 2 * pixelTolerance,
             QByteArray::number(extents.at(1)));
}

void tst_MainWindow::leftDragPaintsCuboid()
{
    // GIVEN the start-up tool, Cuboid
    QVector<QVector3D> pressedAt;
    connect(m_platePicker, &Qt3DRender::QObjectPicker::pressed, this,
            [&pressedAt](Qt3DRender::QPickEvent *pick) {
                pressedAt.append(pick->worldIntersection());
            });
    const QVector3D from = onPlate(-6, -3);
    const QVector3D to = onPlate(4, 2.5);

    // WHEN the left button drags across the plate
    paint(from, to);

    // THEN one cuboid spans the pressed and released points, in the start colour
    QCOMPARE(pressedAt.size(), 1);
    QVERIFY2(fuzzyNear(pressedAt.constFirst(), from, pixelTolerance),
             describe(pressedAt.constFirst()));
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    compareCuboid(cuboid, from, to);
    QCOMPARE(cuboid->color(), QStringLiteral("#b22222"));

    // WHEN the pointer moves on without a button
    const QVector<qreal> extents = cuboid->parameters();
    hoverTo(onPlate(10, -8));

    // THEN only the marker follows it, flat above the plate
    QCOMPARE(cuboid->parameters(), extents);
    QCOMPARE(markerPosition().z(), 0.11f);
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
}

void tst_MainWindow::pressWithOtherButtonsCreatesNothing_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("button");

    QTest::newRow("cuboid, right button") << int(ToolType::Cuboid) << int(Qt::RightButton);
    QTest::newRow("cuboid, middle button") << int(ToolType::Cuboid) << int(Qt::MiddleButton);
    QTest::newRow("select, left button") << int(ToolType::Select) << int(Qt::LeftButton);
    QTest::newRow("delete, left button") << int(ToolType::Delete) << int(Qt::LeftButton);
}

void tst_MainWindow::pressWithOtherButtonsCreatesNothing()
{
    QFETCH(int, tool);
    QFETCH(int, button);
    if (ToolType(tool) != m_paintEntity->activeTool())
        chooseTool(ToolType(tool));
    QSignalSpy platePresses(m_platePicker.data(), &Qt3DRender::QObjectPicker::pressed);
    const QVector3D from = onPlate(-2, 1);
    const QVector3D to = onPlate(3, -2);

    hoverTo(from);
    QTest::mousePress(m_window, Qt::MouseButton(button), Qt::NoModifier, toWindow(from));
    QTRY_COMPARE(platePresses.count(), 1);
    QTest::mouseMove(m_window, toWindow(to));
    QTest::mouseRelease(m_window, Qt::MouseButton(button), Qt::NoModifier, toWindow(to));
    // A later plain hover proves that the events above have all been handled.
    hoverTo(onPlate(5, 5));

    QVERIFY(m_paintEntity->paintObjects().isEmpty());
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
}

void tst_MainWindow::selectToolSelectsAndShowsPanels()
{
    // GIVEN two cuboids and the Select tool
    paint(onPlate(-8, -4), onPlate(-4, 0));
    paint(onPlate(2, -1), onPlate(7, 3));
    chooseTool(ToolType::Select);
    QQuickItem *transformPanel = panel("transformPanel");
    QQuickItem *commonObjectPanel = panel("commonObjectPanel");
    QQuickItem *extrudedTextPanel = panel("extrudedTextPanel");
    QVERIFY(transformPanel && commonObjectPanel && extrudedTextPanel);
    QVERIFY(!transformPanel->isVisible());
    QVERIFY(!commonObjectPanel->isVisible());

    // WHEN the second one is clicked on its top face
    PaintObject *second = m_paintEntity->paintObjects().at(1);
    const QVector3D top = second->position() + QVector3D(0, 0, second->parameters().at(2) / 2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));

    // THEN it is selected and its transform and shape panels are shown, not the text field
    QTRY_COMPARE(m_paintEntity->activePaintObject(), second);
    QVERIFY(transformPanel->isVisible());
    QVERIFY(commonObjectPanel->isVisible());
    QVERIFY(!extrudedTextPanel->isVisible());
    const QVariantList model = commonObjectPanel->property("controlsModel").toList();
    QCOMPARE(model.size(), 3);
    // In millimetres.
    QCOMPARE(model.at(0).toMap().value(QStringLiteral("sliderCurrent")).toReal(),
             Units::toMm(second->parameters().at(0)));

    // WHEN the X extent slider is clicked in its middle
    const QList<QQuickItem *> sliders = itemsOfClass(commonObjectPanel, "QQuickSlider");
    QCOMPARE(sliders.size(), 3);
    const qreal yExtent = second->parameters().at(1);
    // Straight after a click in the 3D view, a press with no move before it missed the slider.
    QTest::mouseMove(m_window, centreOf(sliders.at(0)));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(sliders.at(0)));

    // THEN the cuboid takes the slider's value and keeps its other extents
    QTRY_VERIFY2(qAbs(second->parameters().at(0)
                      - Units::toUnits(sliders.at(0)->property("value").toReal()))
                                 < 1e-6
                         && qAbs(second->parameters().at(0) - 17.5) < 1,
                 QByteArray::number(second->parameters().at(0)));
    QCOMPARE(second->parameters().at(1), yExtent);

    // WHEN the tool changes to Cuboid
    chooseTool(ToolType::Cuboid);

    // THEN the selection and its panels stay
    QCOMPARE(m_paintEntity->activePaintObject(), second);
    QVERIFY(transformPanel->isVisible());
}

void tst_MainWindow::colourFollowsPanelAndSelection()
{
    // GIVEN a cuboid in the start colour
    paint(onPlate(-8, -4), onPlate(-4, 0));
    PaintObject *red = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(red->color(), QStringLiteral("#b22222"));

    // WHEN the colour panel's second entry becomes current
    QQuickItem *colorPanel = panel("colorPanel");
    QVERIFY(colorPanel);
    const QList<QQuickItem *> boxes = itemsOfClass(colorPanel, "QQuickComboBox");
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.constFirst()->setProperty("currentIndex", 1));

    // THEN new objects take that colour, and the existing one keeps its own
    QCOMPARE(m_paintEntity->activeColor(), QStringLiteral("#3cb371"));
    paint(onPlate(2, -1), onPlate(7, 3));
    QCOMPARE(m_paintEntity->paintObjects().at(1)->color(), QStringLiteral("#3cb371"));
    QCOMPARE(red->color(), QStringLiteral("#b22222"));

    // WHEN the red one is selected
    chooseTool(ToolType::Select);
    const QVector3D top = red->position() + QVector3D(0, 0, red->parameters().at(2) / 2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));

    // THEN the panel shows its colour again, and that is the colour for new objects
    QTRY_COMPARE(m_paintEntity->activePaintObject(), red);
    QCOMPARE(boxes.constFirst()->property("currentIndex").toInt(), 0);
    QCOMPARE(m_paintEntity->activeColor(), QStringLiteral("#b22222"));
}

void tst_MainWindow::deleteToolRemovesAndRenumbers()
{
    // GIVEN three cuboids, the first one selected
    paint(onPlate(-12, -8), onPlate(-8, -4));
    paint(onPlate(-3, -2), onPlate(1, 2));
    paint(onPlate(6, 2), onPlate(10, 6));
    const QVector<PaintObject *> objects = m_paintEntity->paintObjects();
    const auto topOf = [](PaintObject *object) {
        return object->position() + QVector3D(0, 0, object->parameters().at(2) / 2);
    };
    chooseTool(ToolType::Select);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(topOf(objects.at(0))));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), objects.at(0));
    QQuickItem *transformPanel = panel("transformPanel");
    QVERIFY(transformPanel->isVisible());
    QPointer<PaintObject> middle = objects.at(1);

    // WHEN the middle one is clicked with the Delete tool
    chooseTool(ToolType::Delete);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(topOf(objects.at(1))));

    // THEN it goes, the last one moves up to id 1, and the selection stays
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 2);
    QCOMPARE(m_paintEntity->paintObjects(),
             (QVector<PaintObject *> { objects.at(0), objects.at(2) }));
    QCOMPARE(objects.at(2)->id(), 1u);
    QTRY_VERIFY(middle.isNull());
    QCOMPARE(m_paintEntity->activePaintObject(), objects.at(0));
    QVERIFY(transformPanel->isVisible());

    // WHEN the selected one is deleted
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(topOf(objects.at(0))));

    // THEN the selection is cleared and the editing panels are hidden
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(m_paintEntity->paintObjects().constFirst()->id(), 0u);
    QCOMPARE(m_paintEntity->activePaintObject(), nullptr);
    QVERIFY(!transformPanel->isVisible());
    QVERIFY(!panel("commonObjectPanel")->isVisible());
}

void tst_MainWindow::moveCamera(bool pan, const QPoint &delta)
{
    const QVector3D position = m_camera->position();
    const QPoint from = centreOf(m_scene3D);
    constexpr int steps = 4;
    QTest::mousePress(m_window, Qt::RightButton, Qt::NoModifier, from);
    if (pan)
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(m_window, from + delta * i / steps);
        waitFrames(1);
    }
    if (pan)
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, from + delta);
    QTest::mouseRelease(m_window, Qt::RightButton, Qt::NoModifier, from + delta);
    QTRY_VERIFY2(!fuzzyNear(m_camera->position(), position, 0.1f), describe(position));
}

void tst_MainWindow::rightDragOrbitsByEveryMove_data()
{
    QTest::addColumn<QVector<int>>("steps");

    // Sideways offsets from the press, 60 pixels in all.
    QTest::newRow("even") << QVector<int> { 15, 30, 45, 60 };
    QTest::newRow("uneven") << QVector<int> { 2, 30, 41, 60 };
}

void tst_MainWindow::rightDragOrbitsByEveryMove()
{
    QFETCH(QVector<int>, steps);
    // The window's controller turns 35 × 0.001 degrees per pixel.
    constexpr float degreesPerPixel = 0.035f;
    Qt3DRender::QCamera reference;
    reference.setPosition(m_camera->position());
    reference.setUpVector(m_camera->upVector());
    reference.setViewCenter(m_camera->viewCenter());
    reference.panAboutViewCenter(-steps.constLast() * degreesPerPixel, QVector3D(0, 0, 1));

    // WHEN the right button drags sideways across the view
    const QPoint from = centreOf(m_scene3D);
    QTest::mousePress(m_window, Qt::RightButton, Qt::NoModifier, from);
    for (int x : steps) {
        QTest::mouseMove(m_window, from + QPoint(x, 0));
        waitFrames(1);
    }
    QTest::mouseRelease(m_window, Qt::RightButton, Qt::NoModifier, from + QPoint(steps.last(), 0));

    // THEN the camera turned by the whole distance, however the moves were spaced
    QTRY_VERIFY2(fuzzyNear(m_camera->position(), reference.position(), 1e-3f),
                 describe(m_camera->position()) + " instead of " + describe(reference.position()));
    QVERIFY(fuzzyNear(m_camera->viewCenter(), reference.viewCenter(), 1e-4f));
    QVERIFY(m_paintEntity->paintObjects().isEmpty());
}

void tst_MainWindow::wheelZoomStopsAtTheLimit()
{
    const auto distance = [this] {
        return (m_camera->viewCenter() - m_camera->position()).length();
    };
    const QVector3D sight = (m_camera->position() - m_camera->viewCenter()).normalized();
    float nearest = distance();
    connect(m_camera, &Qt3DRender::QCamera::positionChanged, this,
            [&] { nearest = qMin(nearest, distance()); });
    const auto wheel = [this](int notches) {
        const QPointF at = centreOf(m_scene3D);
        QWheelEvent event(at, QPointF(m_window->mapToGlobal(at.toPoint())), QPoint(),
                          QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(m_window, &event);
    };

    // WHEN the wheel turns 40 notches in, each notch 1.8 units
    for (int i = 0; i < 40; ++i) {
        wheel(1);
        waitFrames(1);
    }

    // THEN the camera stops 1 unit from the view centre, on its line of sight, never nearer
    QTRY_VERIFY2(qAbs(distance() - 1) < 1e-3f, QByteArray::number(distance()));
    waitFrames(3);
    QVERIFY2(nearest >= 1 - 1e-4f, QByteArray::number(nearest));
    QVERIFY(fuzzyNear((m_camera->position() - m_camera->viewCenter()).normalized(), sight, 1e-4f));
    disconnect(m_camera, &Qt3DRender::QCamera::positionChanged, this, nullptr);
}

void tst_MainWindow::viewButtonsFlyTheCamera_data()
{
    QTest::addColumn<bool>("orbit");
    QTest::addColumn<bool>("pan");

    QTest::newRow("from the start pose") << false << false;
    QTest::newRow("after a pan") << false << true;
    QTest::newRow("after an orbit and a pan") << true << true;
}

void tst_MainWindow::viewButtonsFlyTheCamera()
{
    QFETCH(bool, orbit);
    QFETCH(bool, pan);
    const auto clickButton = [this](const char *name) {
        QQuickItem *button = panel(name);
        QVERIFY(button);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(button));
    };
    const auto flewTo = [this](const QVector3D &position, const QVector3D &up) {
        return fuzzyNear(m_camera->position(), position, 1e-4f)
                && fuzzyNear(m_camera->upVector(), up, 1e-4f)
                && fuzzyNear(m_camera->viewCenter(), QVector3D(0, 0, 0), 1e-4f);
    };
    const auto pose = [this] {
        return "at " + describe(m_camera->position()) + " looking at "
                + describe(m_camera->viewCenter()) + ", up " + describe(m_camera->upVector());
    };

    // GIVEN a camera that may have been turned and slid away from the plate's centre
    if (orbit)
        moveCamera(false, QPoint(-60, 25));
    if (pan) {
        moveCamera(true, QPoint(90, -70));
        QVERIFY2(!fuzzyNear(m_camera->viewCenter(), QVector3D(0, 0, 0), 0.5f), pose());
    }

    // WHEN Top View is clicked
    clickButton("topViewButton");

    // THEN the camera looks straight down on the plate's centre
    QTRY_VERIFY2(flewTo(QVector3D(0, 0, 35), QVector3D(0, 1, 0)), pose());
    // The plate's centre is in the middle of the view.
    QVERIFY(fuzzyNear(QVector3D(toWindow(QVector3D(0, 0, 0))), QVector3D(centreOf(m_scene3D)),
                      1.5f));

    // GIVEN a pan away from the top view
    if (pan)
        moveCamera(true, QPoint(-50, 40));

    // WHEN Front View is clicked
    clickButton("frontViewButton");

    // THEN the camera is back in its start pose
    QTRY_VERIFY2(flewTo(QVector3D(0, -25, 25), QVector3D(0, 0, 1)), pose());
    QVERIFY(m_paintEntity->paintObjects().isEmpty());
}

void tst_MainWindow::pressAfterDragFromObjectStillPaints()
{

    // GIVEN a cuboid that was pressed under Delete and dragged off onto the plate, which deletes
    // nothing (under Select the drag would move the cuboid along with the pointer)
    paint(onPlate(-8, -4), onPlate(-3, 1));
    PaintObject *first = m_paintEntity->paintObjects().constFirst();
    chooseTool(ToolType::Delete);
    const QVector3D top = first->position() + QVector3D(0, 0, first->parameters().at(2) / 2);
    hoverTo(onPlate(-10, -6));
    QTest::mouseMove(m_window, toWindow(top));
    waitFrames(2);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    waitFrames(2);
    dragTo(top, onPlate(6, -6), 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(onPlate(6, -6)));
    waitFrames(3);
    chooseTool(ToolType::Cuboid);
    QSignalSpy platePresses(m_platePicker.data(), &Qt3DRender::QObjectPicker::pressed);
    QSignalSpy plateReleases(m_platePicker.data(), &Qt3DRender::QObjectPicker::released);
    QSignalSpy plateClicks(m_platePicker.data(), &Qt3DRender::QObjectPicker::clicked);
    QSignalSpy strayPresses(m_paintEntity.data(), &PaintEntity::strayPress);

    // WHEN the plate is painted on
    const QVector3D from = onPlate(2, -4);
    const QVector3D to = onPlate(8, 0);
    QTest::mouseMove(m_window, toWindow(from));
    waitFrames(2);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 2);
    dragTo(from, to, 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(to));
    waitFrames(3);

    // THEN the press came by the cuboid's picker, not the plate's (otherwise this test shows
    // nothing), and a second cuboid spans the drag
    QCOMPARE(platePresses.count(), 0);
    QCOMPARE(strayPresses.count(), 1);
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);
    PaintObject *second = m_paintEntity->paintObjects().at(1);
    compareCuboid(second, from, to);

    // WHEN the pointer moves on over the plate with no button, though no release reached it
    QCOMPARE(plateReleases.count(), 0);
    QCOMPARE(plateClicks.count(), 1);
    const QVector<qreal> extents = second->parameters();
    hoverTo(onPlate(12, 8));
    hoverTo(onPlate(-12, 9));

    // THEN the drag is over: the second cuboid keeps its size
    QCOMPARE(second->parameters(), extents);
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
}

void tst_MainWindow::releaseOverObjectEndsPaintDrag()
{
    // GIVEN a cuboid, and a second paint drag that ends over its top
    paint(onPlate(-2, -2), onPlate(2, 2));
    PaintObject *first = m_paintEntity->paintObjects().constFirst();
    const QVector3D top = first->position() + QVector3D(0, 0, first->parameters().at(2) / 2);
    const QVector3D from = onPlate(-9, -6);
    hoverTo(from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 2);
    dragTo(from, top, 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    waitFrames(3);
    // Objects under a paint tool are not pickable: the drag ends on the plate behind the top.
    const QVector3D eye = m_camera->position();
    const QVector3D behind = eye + (top - eye) * ((plateTop - eye.z()) / (top.z() - eye.z()));
    PaintObject *second = m_paintEntity->paintObjects().at(1);
    compareCuboid(second, from, behind);
    const QVector<qreal> extents = second->parameters();

    // WHEN the pointer moves on over the plate with no button
    hoverTo(onPlate(10, 8));
    hoverTo(onPlate(12, -9));

    // THEN the second cuboid keeps its size
    QCOMPARE(second->parameters(), extents);
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);
}

void tst_MainWindow::clickPlacesAtDefaultSize_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QVector<qreal>>("parameters");
    // Where a click picks the object, from its position; none for a kind not picked here.
    QTest::addColumn<QVector3D>("pickOffset");
    QTest::addColumn<bool>("pickable");

    QTest::newRow("cuboid") << int(ToolType::Cuboid) << QVector<qreal> { 2, 2, 1 }
                            << QVector3D(0, 0, 0.5f) << true;
    QTest::newRow("sphere") << int(ToolType::Sphere) << QVector<qreal> { 1 } << QVector3D() << true;
    QTest::newRow("cone") << int(ToolType::Cone) << QVector<qreal> { 5, 1, 0.1 } << QVector3D()
                          << true;
    QTest::newRow("cylinder") << int(ToolType::Cylinder) << QVector<qreal> { 5, 1, 0 }
                              << QVector3D() << true;
    QTest::newRow("torus") << int(ToolType::Torus) << QVector<qreal> { 0.5, 1.5, 0 }
                           << QVector3D(0, -1.5f, 0) << true;
    QTest::newRow("text") << int(ToolType::ExtrudedText) << QVector<qreal> { 1 } << QVector3D()
                          << false;
    // A curve has no size without a drag: it is dropped.
    QTest::newRow("curve") << int(ToolType::Curve) << QVector<qreal>() << QVector3D() << false;
}

void tst_MainWindow::clickPlacesAtDefaultSize()
{
    QFETCH(int, tool);
    QFETCH(QVector<qreal>, parameters);
    QFETCH(QVector3D, pickOffset);
    QFETCH(bool, pickable);
    if (ToolType(tool) != m_paintEntity->activeTool())
        chooseTool(ToolType(tool));
    QSignalSpy finished(m_paintEntity.data(), &PaintEntity::paintFinished);
    QSignalSpy listChanges(m_paintEntity.data(), &PaintEntity::paintObjectsChanged);
    const QVector3D point = onPlate(-3, 2);

    // WHEN the plate is clicked without a drag
    hoverTo(point);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(point));

    // THEN a curve comes and goes again, unannounced
    if (ToolType(tool) == ToolType::Curve) {
        QTRY_COMPARE(listChanges.count(), 2);
        QVERIFY(m_paintEntity->paintObjects().isEmpty());
        hoverTo(onPlate(3, 3));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(listChanges.count(), 2);
        return;
    }

    // THEN an object of the kind's default size stands on the clicked point, announced once
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *object = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(finished.at(0).at(0).value<PaintObject *>(), object);
    const QVector<qreal> size = object->parameters();
    QCOMPARE(size.size(), parameters.size());
    for (int i = 0; i < size.size(); ++i)
        QVERIFY2(qAbs(size.at(i) - parameters.at(i)) < 1e-5, QByteArray::number(size.at(i)));
    const QVector3D position = object->position();
    QVERIFY2(fuzzyNear(QVector3D(position.x(), position.y(), point.z()), point, pixelTolerance),
             describe(position));
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);

    // THEN it can be seen and picked: the Select tool selects it where it stands
    if (!pickable)
        return;
    chooseTool(ToolType::Select);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(position + pickOffset));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), object);
    QCOMPARE(finished.count(), 1);
}

void tst_MainWindow::rightButtonJoiningAPaintDragPans_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("dragFirst");

    QTest::newRow("cuboid, at the press") << int(ToolType::Cuboid) << false;
    QTest::newRow("cuboid, after a drag") << int(ToolType::Cuboid) << true;
    QTest::newRow("sphere, after a drag") << int(ToolType::Sphere) << true;
    QTest::newRow("text, at the press") << int(ToolType::ExtrudedText) << false;
    QTest::newRow("curve, after a drag") << int(ToolType::Curve) << true;
}

void tst_MainWindow::rightButtonJoiningAPaintDragPans()
{
    QFETCH(int, tool);
    QFETCH(bool, dragFirst);
    if (ToolType(tool) != m_paintEntity->activeTool())
        chooseTool(ToolType(tool));
    QSignalSpy finished(m_paintEntity.data(), &PaintEntity::paintFinished);
    const QVector3D from = onPlate(-4, -2);
    const QVector3D paintedTo = onPlate(-1, 1);

    // GIVEN a left press on the plate with a paint tool, maybe dragged on
    hoverTo(from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    QPoint at = toWindow(from);
    if (dragFirst) {
        dragTo(from, paintedTo, 3);
        at = toWindow(paintedTo);
    }
    const QVector3D viewCentre = m_camera->viewCenter();

    // WHEN the right button joins, the pointer moves on and both are released
    QTest::mousePress(m_window, Qt::RightButton, Qt::NoModifier, at);
    const QPoint panBy(80, -40);
    for (int i = 1; i <= 4; ++i) {
        QTest::mouseMove(m_window, at + panBy * i / 4);
        waitFrames(1);
    }
    QTest::mouseRelease(m_window, Qt::RightButton, Qt::NoModifier, at + panBy);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at + panBy);

    // THEN the camera has panned and the object being painted is gone, unannounced
    QTRY_VERIFY2(!fuzzyNear(m_camera->viewCenter(), viewCentre, 0.5f),
                 describe(m_camera->viewCenter()));
    QTRY_VERIFY(m_paintEntity->paintObjects().isEmpty());
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
    hoverTo(onPlate(3, 3));
    QVERIFY(m_paintEntity->paintObjects().isEmpty());
    QCOMPARE(finished.count(), 0);

    // WHEN the plate is painted on again
    paint(onPlate(2, -2), onPlate(5, 1));

    // THEN that paints as usual
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    QTRY_COMPARE(finished.count(), 1);
}

bool tst_MainWindow::reaches(const PaintObject *object, const QVector3D &from, const QVector3D &to)
{
    const float tolerance = 2 * pixelTolerance;
    switch (object->type()) {
    case PaintObject::Type::Cuboid: {
        const QVector<qreal> extents = object->parameters();
        return qAbs(extents.at(0) - qAbs(to.x() - from.x())) <= tolerance
                && qAbs(extents.at(1) - qAbs(to.y() - from.y())) <= tolerance;
    }
    case PaintObject::Type::Sphere:
        return qAbs(object->parameters().at(0) - (to - from).toVector2D().length()) <= tolerance;
    case PaintObject::Type::Curve:
        return (static_cast<const Curve *>(object)->controlPoints().at(2).toVector2D()
                - to.toVector2D())
                       .length()
                <= tolerance;
    default:
        return false;
    }
}

void tst_MainWindow::paintDragSizesAtEachMouseEvent_data()
{
    QTest::addColumn<int>("tool");

    QTest::newRow("cuboid") << int(ToolType::Cuboid);
    QTest::newRow("sphere") << int(ToolType::Sphere);
    QTest::newRow("curve") << int(ToolType::Curve);
}

void tst_MainWindow::paintDragSizesAtEachMouseEvent()
{
    QFETCH(int, tool);
    if (ToolType(tool) != m_paintEntity->activeTool())
        chooseTool(ToolType(tool));
    QSignalSpy finished(m_paintEntity.data(), &PaintEntity::paintFinished);
    const QVector3D from = onPlate(-5, -3);
    hoverTo(from);

    // WHEN the left button presses, drags and releases on the plate, with no return to the event
    // loop in between (so no pick of Qt 3D's can answer)
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));

    // THEN every mouse event has done its part at once
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *object = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), true);
    for (const QVector3D &to : { onPlate(-3, -2), onPlate(1, 2), onPlate(6, -1) }) {
        QTest::mouseMove(m_window, toWindow(to));
        QVERIFY2(reaches(object, from, to), describe(to));
        QVERIFY2(fuzzyNear(markerPosition(), QVector3D(to.x(), to.y(), markerPosition().z()),
                           pixelTolerance),
                 describe(markerPosition()));
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(onPlate(6, -1)));
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
    QCOMPARE(finished.count(), 1);

    // WHEN the picks of those events arrive with the next frames
    waitFrames(4);

    // THEN they change nothing: one object, at the size of the last move
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    QVERIFY(reaches(object, from, onPlate(6, -1)));
    QCOMPARE(finished.count(), 1);
}

void tst_MainWindow::paintDragOffThePlateKeepsTheLastSize()
{
    QObject *history = m_window->findChild<QObject *>(QStringLiteral("sceneHistory"));
    QVERIFY(history);
    const QVector3D from = onPlate(-4, -3);
    const QVector3D lastOnPlate = onPlate(9, 11);

    // GIVEN a cuboid paint drag to near the plate's far edge
    hoverTo(from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    dragTo(from, lastOnPlate, 3);
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    QVERIFY(reaches(cuboid, from, lastOnPlate));
    const QVector<qreal> extents = cuboid->parameters();

    // WHEN the pointer goes on beyond the edge, over the background, and is released there
    const QVector3D beyond = onPlate(11, 16);
    dragTo(lastOnPlate, beyond, 3);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(beyond));
    waitFrames(3);

    // THEN the cuboid keeps the size of the last move on the plate, and the paint is over as one
    // step to undo
    QCOMPARE(cuboid->parameters(), extents);
    QVERIFY2(fuzzyNear(markerPosition(),
                       QVector3D(lastOnPlate.x(), lastOnPlate.y(), markerPosition().z()),
                       pixelTolerance),
             describe(markerPosition()));
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
    QCOMPARE(history->property("stepNames").toStringList(),
             QStringList { QStringLiteral("Paint Cuboid") });

    // WHEN the pointer comes back over the plate with no button, beside the cuboid (over it, the
    // marker would show the cuboid's top, where a press would paint)
    hoverTo(onPlate(-8, 8));

    // THEN nothing more is painted or sized
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(cuboid->parameters(), extents);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
