#include <QtCore/QLocale>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DRender/QCamera>

#include "document/objectstate.h"
#include "document/scenehistory.h"
#include "geometry/objectbounds.h"
#include "geometry/units.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "view/handledrag.h"

using ToolType = PaintEntity::ToolType;

// Building by hand in the view, with real mouse events in the real window: objects dragged over
// the plate by snapped steps, a click that moves nothing, Escape and undo taking a drag back,
// objects painted on another's top and dropped onto what is below them.
class tst_ViewEditing : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void dragMovesBySnappedMillimetres();
    void dragMovesTheWholeSelection();
    void smallPressMovementIsAClick();
    void escapeAndUndoTakeADragBack();
    void spherePaintedOnACuboidStandsOnIt();
    void dropLowersOntoTheObjectBelow();
    void cameraFitsResetsAndStartsAfresh();
    void sizeHandleGivesTheKindsValue_data();
    void sizeHandleGivesTheKindsValue();
    void sizeDragShowsTheSizeAndEscapePutsItBack_data();
    void sizeDragShowsTheSizeAndEscapePutsItBack();
    void turnHandleSnapsTo15Degrees();
    void liftHandleRaisesBySnappedSteps();

private:
    SceneHistory *history() const;
    // A cuboid painted from (-4, -3) to (0, 0): 40 × 30 mm, its top at `topOf`.
    PaintObject *paintCuboid(const QVector3D &from, const QVector3D &to);
    static QVector3D topOf(const PaintObject *object);
    // Presses the left button at `from` (a point in the scene), moves in steps to `to` and, unless
    // told otherwise, releases there.
    void drag(const QVector3D &from, const QVector3D &to, bool release = true);
    void activate();
    HandleDrag *handleDrag() const;
    // The handle of that kind on that side (a size handle) or about that axis, as laid out now.
    HandleGeometry::Handle handleOf(HandleGeometry::Handle::Kind kind, const QVector3D &side,
                                    int axis = -1) const;
    // Selects the object with the select tool, as a click on it would, and sets the snap step.
    void selectForHandles(PaintObject *object, double snapStep);
    // A size handle's drag: the object, and what it and the history were before.
    struct SizeDrag
    {
        PaintObject *object = nullptr;
        AxisBox before;
        QVector<qreal> values;
        int steps = 0;
        QString undoText;
        // The axis the handle's side faces along, and where the pointer went.
        int axis = 0;
        QVector3D target;
    };
    // Paints an object of the kind from `from` to `to`, selects it with a 5 mm snap step, and
    // drags its size handle on `side` until the box is 40 mm along it; releases it there unless
    // told otherwise.
    void dragSizeHandle(ToolType tool, const QVector3D &from, const QVector3D &to,
                        const QVector3D &side, bool release, SizeDrag *sized);
};

void tst_ViewEditing::init()
{
    openWindow();
}

void tst_ViewEditing::cleanup()
{
    closeWindowCleanly();
}

SceneHistory *tst_ViewEditing::history() const
{
    return m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
}

PaintObject *tst_ViewEditing::paintCuboid(const QVector3D &from, const QVector3D &to)
{
    chooseTool(ToolType::Cuboid);
    paint(from, to);
    return m_paintEntity->paintObjects().value(m_paintEntity->paintObjects().size() - 1);
}

QVector3D tst_ViewEditing::topOf(const PaintObject *object)
{
    const AxisBox box = ObjectBounds::of(*object);
    return QVector3D(box.centre().x(), box.centre().y(), box.max.z());
}

void tst_ViewEditing::drag(const QVector3D &from, const QVector3D &to, bool release)
{
    QTest::mouseMove(m_window, toWindow(from) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseMove(m_window, toWindow(from));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(m_window, toWindow(from + (to - from) * (float(i) / steps)));
        waitFrames(1);
    }
    if (release)
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(to));
    waitFrames(2);
}

void tst_ViewEditing::activate()
{
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
}

HandleDrag *tst_ViewEditing::handleDrag() const
{
    return m_window->findChild<HandleDrag *>(QStringLiteral("handleDrag"));
}

HandleGeometry::Handle tst_ViewEditing::handleOf(HandleGeometry::Handle::Kind kind,
                                                 const QVector3D &side, int axis) const
{
    for (const HandleGeometry::Handle &handle : handleDrag()->handles()) {
        if (handle.kind == kind
            && (kind != HandleGeometry::Handle::Kind::Size || handle.side == side)
            && (kind != HandleGeometry::Handle::Kind::Turn || handle.axis == axis))
            return handle;
    }
    return HandleGeometry::Handle();
}

void tst_ViewEditing::selectForHandles(PaintObject *object, double snapStep)
{
    chooseTool(ToolType::Select);
    m_paintEntity->setSelection({ object });
    QObject *moveDrag = m_window->findChild<QObject *>(QStringLiteral("moveDrag"));
    QVERIFY(moveDrag && handleDrag());
    moveDrag->setProperty("snapStep", snapStep);
    QTRY_VERIFY(handleDrag()->count() > 0);
    QCOMPARE(handleDrag()->snapStep(), snapStep);
}

void tst_ViewEditing::dragSizeHandle(ToolType tool, const QVector3D &from, const QVector3D &to,
                                     const QVector3D &side, bool release, SizeDrag *sized)
{
    chooseTool(tool);
    paint(from, to);
    sized->object = m_paintEntity->paintObjects().value(0);
    QVERIFY(sized->object);
    selectForHandles(sized->object, 5);
    if (QTest::currentTestFailed())
        return;
    sized->before = ObjectBounds::of(*sized->object);
    sized->values = sized->object->parameters();
    sized->steps = history()->index();
    sized->undoText = history()->undoText();

    const HandleGeometry::Handle handle = handleOf(HandleGeometry::Handle::Kind::Size, side);
    QCOMPARE(handle.side, side);
    sized->axis = side.x() != 0 ? 0 : side.y() != 0 ? 1 : 2;
    sized->target = handle.point;
    sized->target[sized->axis] += side[sized->axis] * (4 - sized->before.size()[sized->axis]);
    drag(handle.point, sized->target, release);
}

void tst_ViewEditing::dragMovesBySnappedMillimetres()
{
    // GIVEN a cuboid and the select tool, at the default snap step of 1 mm
    PaintObject *cuboid = paintCuboid(onPlate(-4, -3), onPlate(0, 0));
    QVERIFY(cuboid);
    chooseTool(ToolType::Select);
    const QVector3D start = cuboid->position();
    const int steps = history()->index();

    // WHEN its top is pressed and dragged 23 mm to the right and released
    const QVector3D grip = topOf(cuboid);
    drag(grip, grip + QVector3D(2.3f, 0, 0));

    // THEN it lands exactly 23 mm away, at its height, selected, in one step named after it
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid);
    QVERIFY2(fuzzyNear(cuboid->position(), start + QVector3D(2.3f, 0, 0), 1e-4f),
             describe(cuboid->position()));
    QCOMPARE(history()->index(), steps + 1);
    QCOMPARE(history()->undoText(), QStringLiteral("Move Cuboid"));
}

void tst_ViewEditing::dragMovesTheWholeSelection()
{
    // GIVEN three cuboids selected, and a fourth one beside them that is not
    const QVector<PaintObject *> selected { paintCuboid(onPlate(-6, -4), onPlate(-3, -2)),
                                            paintCuboid(onPlate(-1, -1), onPlate(1, 1)),
                                            paintCuboid(onPlate(3, 2), onPlate(5, 4)) };
    PaintObject *other = paintCuboid(onPlate(-6, 3), onPlate(-4, 5));
    QVERIFY(!selected.contains(nullptr) && other);
    chooseTool(ToolType::Select);
    m_paintEntity->setSelection(selected);
    QVector<ObjectState> before;
    for (const PaintObject *object : selected)
        before.append(ObjectState::capture(*object));
    const QVector3D otherStart = other->position();
    const int steps = history()->index();

    // WHEN the middle one, not the active one, is dragged 23 mm back and released
    const QVector3D grip = topOf(selected.at(1));
    drag(grip, grip + QVector3D(0, 2.3f, 0));

    // THEN all three moved exactly 23 mm, still selected, in one step; the fourth stayed
    QTRY_VERIFY2(fuzzyNear(selected.at(1)->position(),
                           before.at(1).translation + QVector3D(0, 2.3f, 0), 1e-4f),
                 describe(selected.at(1)->position()));
    waitFrames(2);
    for (int i = 0; i < selected.size(); ++i)
        QVERIFY2(fuzzyNear(selected.at(i)->position(),
                           before.at(i).translation + QVector3D(0, 2.3f, 0), 1e-4f),
                 describe(selected.at(i)->position()));
    QCOMPARE(other->position(), otherStart);
    QCOMPARE(m_paintEntity->selectionCount(), 3);
    QCOMPARE(m_paintEntity->activePaintObject(), selected.last());
    QCOMPARE(history()->index(), steps + 1);
    QCOMPARE(history()->undoText(), QStringLiteral("Move 3 Objects"));

    // WHEN it is undone
    history()->undo();

    // THEN all three are back as they were
    for (int i = 0; i < selected.size(); ++i)
        QCOMPARE(ObjectState::capture(*selected.at(i)), before.at(i));

    // WHEN the object outside the selection is dragged
    const QVector3D otherGrip = topOf(other);
    drag(otherGrip, otherGrip + QVector3D(1, 0, 0));

    // THEN it alone moves, and it alone is selected
    QTRY_COMPARE(m_paintEntity->selectionCount(), 1);
    QCOMPARE(m_paintEntity->activePaintObject(), other);
    QVERIFY2(fuzzyNear(other->position(), otherStart + QVector3D(1, 0, 0), 1e-4f),
             describe(other->position()));
    for (int i = 0; i < selected.size(); ++i)
        QCOMPARE(ObjectState::capture(*selected.at(i)), before.at(i));
}

void tst_ViewEditing::smallPressMovementIsAClick()
{
    // GIVEN a cuboid and the select tool
    PaintObject *cuboid = paintCuboid(onPlate(-4, -3), onPlate(0, 0));
    QVERIFY(cuboid);
    chooseTool(ToolType::Select);
    const ObjectState before = ObjectState::capture(*cuboid);
    const int steps = history()->index();

    // WHEN it is pressed and the pointer moves two pixels before the release
    const QPoint at = toWindow(topOf(cuboid));
    QTest::mouseMove(m_window, at - QPoint(1, 0));
    waitFrames(2);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(m_window, at + QPoint(2, 1));
    waitFrames(1);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 1));

    // THEN it is selected and nothing moved
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid);
    waitFrames(2);
    QCOMPARE(ObjectState::capture(*cuboid), before);
    QCOMPARE(history()->index(), steps);
}

void tst_ViewEditing::escapeAndUndoTakeADragBack()
{
    // GIVEN a cuboid and the select tool, in a window that has the keyboard
    PaintObject *cuboid = paintCuboid(onPlate(-4, -3), onPlate(0, 0));
    QVERIFY(cuboid);
    chooseTool(ToolType::Select);
    activate();
    const ObjectState before = ObjectState::capture(*cuboid);
    const int steps = history()->index();
    // Off the middle of the top: once it is selected, a size handle is there.
    const QVector3D grip = topOf(cuboid) + QVector3D(-1, -0.75f, 0);

    // WHEN it is dragged and Escape is pressed before the release
    drag(grip, grip + QVector3D(3, 2, 0), false);
    QVERIFY(!fuzzyNear(cuboid->position(), before.translation, 1));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier,
                        toWindow(grip + QVector3D(3, 2, 0)));
    waitFrames(2);

    // THEN it is back where it was, still selected, and no step was made
    QTRY_COMPARE(ObjectState::capture(*cuboid), before);
    QCOMPARE(m_paintEntity->activePaintObject(), cuboid);
    QCOMPARE(history()->index(), steps);

    // WHEN it is dragged in many moves and the drag is undone
    drag(grip, grip + QVector3D(3, 2, 0));
    QVERIFY(!fuzzyNear(cuboid->position(), before.translation, 1));
    QCOMPARE(history()->index(), steps + 1);
    history()->undo();

    // THEN the one step takes all of it back
    QCOMPARE(ObjectState::capture(*cuboid), before);
    QCOMPARE(history()->index(), steps);
}

void tst_ViewEditing::spherePaintedOnACuboidStandsOnIt()
{
    // GIVEN a cuboid on the plate
    PaintObject *cuboid = paintCuboid(onPlate(-4, -3), onPlate(2, 2));
    QVERIFY(cuboid);
    const QVector3D top = topOf(cuboid);

    // WHEN a sphere is painted from a point of its top
    chooseTool(ToolType::Sphere);
    const int before = m_paintEntity->paintObjects().size();
    drag(top, top + QVector3D(1, 0, 0));
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), before + 1);
    PaintObject *sphere = m_paintEntity->paintObjects().constLast();

    // THEN the sphere stands on the top, where it was pressed, not on the plate behind it
    QTRY_VERIFY(sphere->parameters().at(0) > 0.5);
    const AxisBox box = ObjectBounds::of(*sphere);
    QVERIFY2(qAbs(box.min.z() - top.z()) < 1e-3f, QByteArray::number(box.min.z()));
    QVERIFY2(fuzzyNear(QVector3D(box.centre().x(), box.centre().y(), top.z()), top, pixelTolerance),
             describe(box.centre()));
}

void tst_ViewEditing::dropLowersOntoTheObjectBelow()
{
    // GIVEN a cuboid on the plate and a second one raised above it, selected
    PaintObject *below = paintCuboid(onPlate(-4, -3), onPlate(0, 0));
    PaintObject *raised = paintCuboid(onPlate(3, 3), onPlate(5, 5));
    QVERIFY(below && raised);
    history()->moveObject(raised, QVector3D(-1.5f, -1, 6));
    chooseTool(ToolType::Select);
    QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject", Q_ARG(PaintObject *, raised));
    activate();
    const int steps = history()->index();

    // WHEN D is pressed
    QTest::keyClick(m_window, Qt::Key_D);

    // THEN it rests on the one below, in one step; and on the plate once that one is gone
    QTRY_VERIFY2(qAbs(ObjectBounds::of(*raised).min.z() - ObjectBounds::of(*below).max.z()) < 1e-4f,
                 describe(raised->position()));
    QCOMPARE(history()->index(), steps + 1);
    history()->moveObject(below, QVector3D(10, 8, below->position().z()));
    QTest::keyClick(m_window, Qt::Key_D);
    QTRY_VERIFY2(qAbs(ObjectBounds::of(*raised).min.z() - Units::plateTop) < 1e-4f,
                 describe(raised->position()));
}

void tst_ViewEditing::cameraFitsResetsAndStartsAfresh()
{
    // GIVEN a cuboid off the plate's centre, and the camera turned away
    PaintObject *cuboid = paintCuboid(onPlate(6, 4), onPlate(10, 8));
    QVERIFY(cuboid);
    activate();
    const QVector3D centre = ObjectBounds::of(*cuboid).centre();
    m_camera->setPosition(QVector3D(20, 5, 8));

    // WHEN F is pressed, THEN the camera looks at the cuboid from where it looked, near enough
    // for it to fill the view
    const QVector3D direction = (m_camera->viewCenter() - m_camera->position()).normalized();
    QTest::keyClick(m_window, Qt::Key_F);
    QTRY_VERIFY2(fuzzyNear(m_camera->viewCenter(), centre, 1e-3f),
                 describe(m_camera->viewCenter()));
    QTRY_VERIFY2(fuzzyNear((m_camera->viewCenter() - m_camera->position()).normalized(), direction,
                           1e-3f),
                 describe(m_camera->position()));
    QVERIFY((m_camera->position() - centre).length() < 15);

    // WHEN Home is pressed, THEN the camera is back at its start pose
    QTest::keyClick(m_window, Qt::Key_Home);
    QTRY_VERIFY2(fuzzyNear(m_camera->position(), QVector3D(0, -25, 25), 1e-3f),
                 describe(m_camera->position()));
    QTRY_VERIFY(fuzzyNear(m_camera->viewCenter(), QVector3D(), 1e-3f));

    // WHEN the lens turns orthographic from the View menu, THEN it shows as much as before
    QObject *orthographic = m_window->findChild<QObject *>(QStringLiteral("orthographicMenuItem"));
    QVERIFY(orthographic);
    QMetaObject::invokeMethod(orthographic->property("action").value<QObject *>(), "trigger");
    QTRY_COMPARE(m_camera->projectionType(), Qt3DRender::QCameraLens::OrthographicProjection);
    QVERIFY(m_camera->top() > 5 && m_camera->top() < 30);

    // WHEN the camera is moved away and a new scene is made, THEN it is at the start pose at once
    m_camera->setPosition(QVector3D(20, 5, 8));
    QObject *document = m_window->findChild<QObject *>(QStringLiteral("sceneDocument"));
    QVERIFY(document);
    QMetaObject::invokeMethod(document, "newScene");
    QVERIFY2(fuzzyNear(m_camera->position(), QVector3D(0, -25, 25), 1e-4f),
             describe(m_camera->position()));
}

void tst_ViewEditing::sizeHandleGivesTheKindsValue_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QVector3D>("from");
    QTest::addColumn<QVector3D>("to");
    QTest::addColumn<QVector3D>("side");
    // Which of the kind's values the handle sets, and what it is for 40 mm.
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("expected");

    const QVector3D top(0, 0, 1);
    const QVector3D right(1, 0, 0);
    const QVector3D front(0, -1, 0);
    QTest::newRow("cuboid's top: its height")
            << ToolType::Cuboid << onPlate(-2, -2) << onPlate(1, 1) << top << 2 << 4.0;
    QTest::newRow("cuboid's right side: its width")
            << ToolType::Cuboid << onPlate(-2, -2) << onPlate(1, 1) << right << 0 << 4.0;
    QTest::newRow("sphere's front: its radius")
            << ToolType::Sphere << onPlate(0, 0) << onPlate(1, 0) << front << 0 << 2.0;
    QTest::newRow("cylinder's top: its length")
            << ToolType::Cylinder << onPlate(0, 0) << onPlate(1, 0) << top << 0 << 4.0;
    QTest::newRow("cylinder's side: its radius")
            << ToolType::Cylinder << onPlate(0, 0) << onPlate(1, 0) << right << 1 << 2.0;
    QTest::newRow("cone's side: its bottom radius")
            << ToolType::Cone << onPlate(0, 0) << onPlate(1, 0) << right << 1 << 2.0;
}

void tst_ViewEditing::sizeHandleGivesTheKindsValue()
{
    QFETCH(ToolType, tool);
    QFETCH(QVector3D, from);
    QFETCH(QVector3D, to);
    QFETCH(QVector3D, side);
    QFETCH(int, value);
    QFETCH(double, expected);

    // GIVEN an object of the kind, selected, with a 5 mm snap step
    // WHEN the handle on that side is dragged until the box is 40 mm along it
    SizeDrag sized;
    dragSizeHandle(tool, from, to, side, true, &sized);
    if (QTest::currentTestFailed())
        return;
    PaintObject *object = sized.object;
    const AxisBox &before = sized.before;
    const int axis = sized.axis;

    // THEN the kind's value is the one for 40 mm, the opposite side and the bottom stayed, it
    // is still selected, and one step took it there
    QTRY_VERIFY2(std::abs(object->parameters().value(value) - expected) < 1e-4,
                 QByteArray::number(object->parameters().value(value)));
    const AxisBox after = ObjectBounds::of(*object);
    QVERIFY2(std::abs(after.size()[axis] - 4) < 1e-3f, describe(after.size()));
    if (side[axis] > 0)
        QVERIFY2(std::abs(after.min[axis] - before.min[axis]) < 1e-3f, describe(after.min));
    else
        QVERIFY2(std::abs(after.max[axis] - before.max[axis]) < 1e-3f, describe(after.max));
    QVERIFY2(std::abs(after.min.z() - before.min.z()) < 1e-3f, describe(after.min));
    QCOMPARE(m_paintEntity->activePaintObject(), object);
    QCOMPARE(history()->index(), sized.steps + 1);
    // and the kind's panel shows the new value in mm, not the one from before the drag
    const QList<QQuickItem *> sliders = itemsOfClass(panel("commonObjectPanel"), "QQuickSlider");
    QVERIFY(value < sliders.size());
    QTRY_VERIFY2(std::abs(sliders.at(value)->property("value").toDouble() - Units::toMm(expected))
                         < 1e-3,
                 QByteArray::number(sliders.at(value)->property("value").toDouble()));
    QVERIFY2(history()->undoText().startsWith(QStringLiteral("Reshape ")),
             qPrintable(history()->undoText()));

    // WHEN it is undone, THEN the object is as it was
    history()->undo();
    QVERIFY(fuzzyNear(ObjectBounds::of(*object).size(), before.size(), 1e-4f));
    QCOMPARE(history()->undoText(), sized.undoText);
}

void tst_ViewEditing::sizeDragShowsTheSizeAndEscapePutsItBack_data()
{
    sizeHandleGivesTheKindsValue_data();
}

void tst_ViewEditing::sizeDragShowsTheSizeAndEscapePutsItBack()
{
    QFETCH(ToolType, tool);
    QFETCH(QVector3D, from);
    QFETCH(QVector3D, to);
    QFETCH(QVector3D, side);

    // GIVEN an object of the kind, selected, with a 5 mm snap step
    // WHEN the handle on that side is held where the box is 40 mm along it
    SizeDrag sized;
    dragSizeHandle(tool, from, to, side, false, &sized);
    if (QTest::currentTestFailed())
        return;
    PaintObject *object = sized.object;
    const AxisBox &before = sized.before;
    const int axis = sized.axis;

    // THEN the object is drawn 40 mm along it before the release, the opposite side staying,
    // and the readout says so
    QTRY_VERIFY2(std::abs(ObjectBounds::of(*object).size()[axis] - 4) < 1e-3f,
                 describe(ObjectBounds::of(*object).size()));
    const AxisBox held = ObjectBounds::of(*object);
    if (side[axis] > 0)
        QVERIFY2(std::abs(held.min[axis] - before.min[axis]) < 1e-3f, describe(held.min));
    else
        QVERIFY2(std::abs(held.max[axis] - before.max[axis]) < 1e-3f, describe(held.max));
    QVERIFY2(std::abs(held.min.z() - before.min.z()) < 1e-3f, describe(held.min));
    QVERIFY2(handleDrag()->readout().contains(QLocale().toString(40)),
             qPrintable(handleDrag()->readout()));

    // WHEN Escape is pressed and the button let go, THEN the object is as it was and no step
    // was made
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(sized.target));
    waitFrames(2);
    QVERIFY(!handleDrag()->isDragging());
    const AxisBox back = ObjectBounds::of(*object);
    QVERIFY2(fuzzyNear(back.min, before.min, 1e-4f) && fuzzyNear(back.max, before.max, 1e-4f),
             describe(back.size()));
    QCOMPARE(object->parameters(), sized.values);
    QCOMPARE(history()->index(), sized.steps);
}

void tst_ViewEditing::turnHandleSnapsTo15Degrees()
{
    // GIVEN a cuboid, selected
    PaintObject *cuboid = paintCuboid(onPlate(-2, -2), onPlate(1, 1));
    QVERIFY(cuboid);
    selectForHandles(cuboid, 1);
    const QVector3D centre = ObjectBounds::of(*cuboid).centre();
    const int steps = history()->index();

    // WHEN the turn handle about Z is dragged 50° round the centre, anticlockwise from above
    const HandleGeometry::Handle handle = handleOf(HandleGeometry::Handle::Kind::Turn, {}, 2);
    QCOMPARE(handle.axis, 2);
    const QVector3D arm = handle.point - centre;
    const QVector3D target = centre + QQuaternion::fromAxisAndAngle(0, 0, 1, 50).rotatedVector(arm);
    drag(handle.point, target);

    // THEN it turned 45° about Z through its centre, in one step
    QTRY_VERIFY2(std::abs(cuboid->rotation().z() - 45) < 1e-3f, describe(cuboid->rotation()));
    QVERIFY2(fuzzyNear(ObjectBounds::of(*cuboid).centre(), centre, 1e-4f),
             describe(ObjectBounds::of(*cuboid).centre()));
    QCOMPARE(history()->index(), steps + 1);
    QCOMPARE(history()->undoText(), QStringLiteral("Turn Cuboid"));
    history()->undo();
    QCOMPARE(cuboid->rotation(), QVector3D());
}

void tst_ViewEditing::liftHandleRaisesBySnappedSteps()
{
    // GIVEN a cuboid, selected, with a 5 mm step, in a window that has the keys
    PaintObject *cuboid = paintCuboid(onPlate(-2, -2), onPlate(1, 1));
    QVERIFY(cuboid);
    selectForHandles(cuboid, 5);
    activate();
    const ObjectState before = ObjectState::capture(*cuboid);
    const int steps = history()->index();
    const HandleGeometry::Handle handle = handleOf(HandleGeometry::Handle::Kind::Lift, {});
    QCOMPARE(handle.kind, HandleGeometry::Handle::Kind::Lift);
    const QVector3D target = handle.point + QVector3D(0, 0, 2.2f);

    // WHEN the lift handle is dragged 22 mm up and Escape is pressed before the release
    drag(handle.point, target, false);
    QVERIFY(!fuzzyNear(cuboid->position(), before.translation, 1));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(target));

    // THEN it is back where it was, and no step was made
    QTRY_COMPARE(ObjectState::capture(*cuboid), before);
    QCOMPARE(history()->index(), steps);

    // WHEN it is dragged so again and released
    drag(handle.point, target);

    // THEN it stands 20 mm higher, not moved in plan, in one step
    QTRY_VERIFY2(fuzzyNear(cuboid->position(), before.translation + QVector3D(0, 0, 2), 1e-4f),
                 describe(cuboid->position()));
    QCOMPARE(history()->index(), steps + 1);
    QCOMPARE(history()->undoText(), QStringLiteral("Move Cuboid"));
}

QTEST_MAIN(tst_ViewEditing)
#include "tst_viewediting.moc"
