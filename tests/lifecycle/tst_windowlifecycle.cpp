// The real main document in a real window, taken through the paths where objects and the whole
// scene are destroyed (also run under valgrind's memcheck by scripts/ci/memcheck.sh, which sees
// use-after-free inside Qt that AddressSanitizer cannot), and through the picker grabs that Qt 3D
// leaves behind after drags.
//
// Every test ends the way the program does: the window closes, and the engine goes right after
// (the event loop has returned), or after the loop has run on. Nothing of the scene may be left:
// no paint object, no entity, and no QML warning on the way.

#include <functional>
#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QSequentialAnimationGroup>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QObjectPicker>

#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/nodeinitthread.h"
#include "scene/paintentity.h"

using ToolType = PaintEntity::ToolType;

// Under valgrind a frame takes seconds: give every wait far more than Qt Test's 5 s. A wait that
// succeeds returns as soon as it does, so this costs nothing in a normal run.
constexpr int patienceMs = 60000;
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, patienceMs)
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), patienceMs)

namespace {

// World distance of a pixel or two near the plate.
constexpr float centreTolerance = 0.08f;

// Runs a function from the event queue ahead of everything already posted there.
class Urgent : public QObject
{
public:
    explicit Urgent(std::function<void()> function)
        : m_function(std::move(function))
    {
    }
    void post()
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_function();
        return true;
    }

private:
    std::function<void()> m_function;
};

} // namespace

class tst_WindowLifecycle : public MainWindowTest
{
    Q_OBJECT

public:
    tst_WindowLifecycle()
        : MainWindowTest(patienceMs)
    {
    }
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    // Deletion paths.
    void deleteByClick();
    void newNodesAreQueuedOnTheGuiThreadOnly();
    void deleteSelected();
    void closeDuringDeletion();
    void closeWhileRemovedObjectAwaitsDestruction();
    void closeDuringPulse();

    // Picker grabs.
    void paintAfterDragFromObjectPicksNothing();
    void releaseOverEmptySpace();
    void clickOnCurveControlSphere();

private:
    QPoint emptySpace() const;
    // The tool panel's choice set directly, and an object made by direct calls: the deletion
    // paths also run under valgrind, where every frame costs seconds.
    void setTool(ToolType tool);
    PaintObject *addObject(ToolType tool, const QVector3D &from, const QVector3D &to);
    void hoverTo(const QVector3D &world);
    void dragTo(const QPoint &from, const QPoint &to, int steps);
    // Presses the left button at `from` on the plate, drags to `to` and releases there.
    void paint(const QVector3D &from, const QVector3D &to);
    void click(const QVector3D &world);
    QVector3D topOf(PaintObject *object) const;
    void trackEntities();
    void verifyNothingLeft();

    QVector<QPointer<Qt3DCore::QEntity>> m_entities;
};

void tst_WindowLifecycle::init()
{
    QCOMPARE(PaintObject::liveCount(), 0);
    m_entities.clear();
    openWindow();
}

void tst_WindowLifecycle::cleanup()
{
    if (m_engine)
        closeWindow(true);
    verifyNothingLeft();
}

QPoint tst_WindowLifecycle::emptySpace() const
{
    // Above the far edge of the plate, in the front view.
    return m_scene3D->mapToScene(QPointF(m_scene3D->width() / 2, 8)).toPoint();
}

void tst_WindowLifecycle::setTool(ToolType tool)
{
    QQuickItem *toolPanel = m_window->findChild<QQuickItem *>(QStringLiteral("toolPanel"));
    QVERIFY(toolPanel);
    QVERIFY(toolPanel->setProperty("selectedTool", int(tool)));
    QCOMPARE(m_paintEntity->activeTool(), tool);
}

PaintObject *tst_WindowLifecycle::addObject(ToolType tool, const QVector3D &from,
                                            const QVector3D &to)
{
    setTool(tool);
    m_paintEntity->onBasePlaneMousePressed(from);
    m_paintEntity->onBasePlaneMouseMoved(to);
    trackEntities();
    return m_paintEntity->paintObjects().constLast();
}

void tst_WindowLifecycle::hoverTo(const QVector3D &world)
{
    // The first move back into the view only enters it; the second one is picked.
    QTest::mouseMove(m_window, toWindow(world) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseMove(m_window, toWindow(world));
    waitFrames(2);
}

void tst_WindowLifecycle::dragTo(const QPoint &from, const QPoint &to, int steps)
{
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(m_window, from + (to - from) * i / steps);
        waitFrames(1);
    }
}

void tst_WindowLifecycle::paint(const QVector3D &from, const QVector3D &to)
{
    const int before = m_paintEntity->paintObjects().size();
    hoverTo(from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), before + 1);
    dragTo(toWindow(from), toWindow(to), 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(to));
    QTRY_COMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
    trackEntities();
}

void tst_WindowLifecycle::click(const QVector3D &world)
{
    QTest::mouseMove(m_window, toWindow(world));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(world));
}

QVector3D tst_WindowLifecycle::topOf(PaintObject *object) const
{
    return object->position() + QVector3D(0, 0, object->parameters().at(2) / 2);
}

void tst_WindowLifecycle::trackEntities()
{
    for (auto *entity :
         m_paintEntity->findChildren<Qt3DCore::QEntity *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!m_entities.contains(entity))
            m_entities.append(entity);
    }
}

void tst_WindowLifecycle::verifyNothingLeft()
{
    QVERIFY(!m_window);
    // The scene goes with the window's teardown, which Qt 3D may finish from the event loop.
    QTRY_VERIFY(m_paintEntity.isNull());
    QTRY_COMPARE(PaintObject::liveCount(), 0);
    for (const auto &entity : qAsConst(m_entities))
        QVERIFY(entity.isNull());
    QCOMPARE(m_warnings, QStringList());
}

void tst_WindowLifecycle::newNodesAreQueuedOnTheGuiThreadOnly()
{
    // GIVEN the window, whose scene Qt 3D set up on the render thread
    // WHEN objects are painted, whose nodes wait in Qt 3D's queue for their backends
    addObject(ToolType::Cuboid, onPlate(-3, -2), onPlate(2, 2));
    addObject(ToolType::Sphere, onPlate(5, 5), onPlate(6, 6));

    // THEN that queue works on the GUI thread, where nodes join it
    QTRY_VERIFY(Blockwerk::movedNodeInit());
    QCOMPARE(Blockwerk::movedNodeInit()->thread(), QCoreApplication::instance()->thread());
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);
}

void tst_WindowLifecycle::deleteByClick()
{
    // GIVEN two cuboids and the Delete tool
    QPointer<PaintObject> first = addObject(ToolType::Cuboid, onPlate(-8, -4), onPlate(-4, 0));
    PaintObject *second = addObject(ToolType::Cuboid, onPlate(2, -1), onPlate(6, 3));
    const QPointer<Qt3DCore::QEntity> firstEntity = m_entities.at(0);
    setTool(ToolType::Delete);

    // WHEN the first one is clicked
    click(topOf(first));

    // THEN it shrinks away, is destroyed with its entity, and the second one moves up
    QTRY_COMPARE(m_paintEntity->paintObjects(), QVector<PaintObject *> { second });
    QCOMPARE(second->id(), 0u);
    QTRY_VERIFY(first.isNull());
    QVERIFY(firstEntity.isNull());
    QCOMPARE(PaintObject::liveCount(), 1);
}

void tst_WindowLifecycle::deleteSelected()
{
    // GIVEN a selected cuboid
    QPointer<PaintObject> cuboid = addObject(ToolType::Cuboid, onPlate(-3, -2), onPlate(2, 2));
    setTool(ToolType::Select);
    click(topOf(cuboid));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid.data());
    QQuickItem *transformPanel =
            m_window->findChild<QQuickItem *>(QStringLiteral("transformPanel"));
    QVERIFY(transformPanel && transformPanel->isVisible());
    // Let the pulse end before the object is clicked again.
    QTRY_COMPARE(cuboid->findChild<QSequentialAnimationGroup *>()->state(),
                 QAbstractAnimation::Stopped);

    // WHEN it is deleted
    QSignalSpy selection(m_paintEntity.data(), &PaintEntity::activePaintObjectChanged);
    setTool(ToolType::Delete);
    click(topOf(cuboid));

    // THEN the selection is cleared before it goes, and its panels with it
    QTRY_VERIFY(cuboid.isNull());
    QCOMPARE(selection.count(), 1);
    QCOMPARE(m_paintEntity->activePaintObject(), nullptr);
    QVERIFY(m_paintEntity->paintObjects().isEmpty());
    QVERIFY(!transformPanel->isVisible());
}

void tst_WindowLifecycle::closeDuringDeletion()
{
    // GIVEN a cuboid that has just started to shrink away
    PaintObject *cuboid = addObject(ToolType::Cuboid, onPlate(-3, -2), onPlate(2, 2));
    setTool(ToolType::Delete);
    QSignalSpy picked(cuboid, &PaintObject::picked);
    click(topOf(cuboid));
    // Picking may already have happened while the click was delivered.
    if (picked.isEmpty())
        QVERIFY(picked.wait(patienceMs));
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);

    // WHEN the window closes and the program ends at once
    closeWindow(false);

    // THEN (cleanup) nothing of the scene is left
}

void tst_WindowLifecycle::closeWhileRemovedObjectAwaitsDestruction()
{
    // GIVEN a cuboid and a curve, the cuboid clicked with the Delete tool
    QPointer<PaintObject> cuboid = addObject(ToolType::Cuboid, onPlate(-3, -2), onPlate(2, 2));
    addObject(ToolType::Curve, onPlate(4, -4), onPlate(9, 3));
    setTool(ToolType::Delete);

    // WHEN the program ends after the cuboid left the list, before its deferred destruction
    bool waitingAtClose = false;
    Urgent exitNow([&] {
        waitingAtClose = cuboid && !m_paintEntity->paintObjects().contains(cuboid);
        closeWindow(false);
    });
    connect(cuboid.data(), &PaintObject::readyForDeletion, &exitNow,
            [&exitNow] { exitNow.post(); });
    click(topOf(cuboid));
    QTRY_VERIFY(!m_engine);

    // THEN it was waiting, and (cleanup) nothing of the scene is left
    QVERIFY(waitingAtClose);
}

void tst_WindowLifecycle::closeDuringPulse()
{
    // GIVEN a cuboid that pulses because it has just been selected
    PaintObject *cuboid = addObject(ToolType::Cuboid, onPlate(-3, -2), onPlate(2, 2));
    setTool(ToolType::Select);
    QSignalSpy selection(m_paintEntity.data(), &PaintEntity::activePaintObjectChanged);
    click(topOf(cuboid));
    if (selection.isEmpty())
        QVERIFY(selection.wait(patienceMs));
    QCOMPARE(cuboid->findChild<QSequentialAnimationGroup *>()->state(),
             QAbstractAnimation::Running);

    // WHEN the window closes and the program ends at once
    closeWindow(false);

    // THEN (cleanup) nothing of the scene is left
}

void tst_WindowLifecycle::paintAfterDragFromObjectPicksNothing()
{
    // GIVEN two cuboids; under Delete the first one is pressed, dragged onto the plate and
    // released there, which deletes nothing and leaves Qt 3D's grab on its picker (under
    // Select the drag would move the cuboid along with the pointer)
    paint(onPlate(-8, -4), onPlate(-4, 0));
    paint(onPlate(4, -4), onPlate(8, 0));
    const QVector<PaintObject *> cuboids = m_paintEntity->paintObjects();
    QSignalSpy firstPicked(cuboids.at(0), &PaintObject::picked);
    QSignalSpy secondPicked(cuboids.at(1), &PaintObject::picked);
    QSignalSpy selection(m_paintEntity.data(), &PaintEntity::activePaintObjectChanged);
    chooseTool(ToolType::Delete);
    const QVector3D top = topOf(cuboids.at(0));
    hoverTo(top);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    waitFrames(2);
    dragTo(toWindow(top), toWindow(onPlate(0, 6)), 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(onPlate(0, 6)));
    waitFrames(3);

    // WHEN a sphere is painted on the plate
    chooseTool(ToolType::Sphere);
    const QVector3D centre = onPlate(0, 5);
    paint(centre, onPlate(2, 5));

    // THEN it stands where it was pressed, and no object was picked on the way
    PaintObject *sphere = m_paintEntity->paintObjects().constLast();
    QCOMPARE(sphere->type(), PaintObject::Type::Sphere);
    QVERIFY2((QVector3D(sphere->position().x(), sphere->position().y(), plateTop) - centre).length()
                     < centreTolerance,
             describe(sphere->position()));
    QCOMPARE(m_paintEntity->paintObjects().size(), 3);
    QCOMPARE(firstPicked.count(), 0);
    QCOMPARE(secondPicked.count(), 0);
    QCOMPARE(selection.count(), 0);
    QCOMPARE(m_paintEntity->activePaintObject(), nullptr);

    // AND picking still works on the other cuboid afterwards
    chooseTool(ToolType::Select);
    click(topOf(cuboids.at(1)));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboids.at(1));
    QCOMPARE(firstPicked.count(), 0);
}

void tst_WindowLifecycle::releaseOverEmptySpace()
{
    // GIVEN a paint drag that leaves the plate and is released over empty space
    const QVector3D from = onPlate(-4, 4);
    hoverTo(from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    dragTo(toWindow(from), toWindow(onPlate(0, 8)), 3);
    dragTo(toWindow(onPlate(0, 8)), emptySpace(), 3);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, emptySpace());
    waitFrames(3);
    trackEntities();

    // WHEN the pointer comes back over the plate without a button
    const QVector<qreal> extents = cuboid->parameters();
    hoverTo(onPlate(8, -6));
    hoverTo(onPlate(9, -7));

    // THEN the drag is over: the cuboid keeps its size
    QCOMPARE(m_platePicker->property("isAddingPaintObject").toBool(), false);
    QCOMPARE(cuboid->parameters(), extents);

    // WHEN, under Delete, the cuboid is pressed and released over empty space (under Select the
    // drag would move it)
    chooseTool(ToolType::Delete);
    QSignalSpy picked(cuboid, &PaintObject::picked);
    const QVector3D top = topOf(cuboid);
    hoverTo(top);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    waitFrames(2);
    dragTo(toWindow(top), emptySpace(), 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, emptySpace());
    waitFrames(3);

    // THEN nothing is picked, and painting and picking work as before
    QCOMPARE(picked.count(), 0);
    QCOMPARE(m_paintEntity->activePaintObject(), nullptr);
    chooseTool(ToolType::Cuboid);
    paint(onPlate(5, 3), onPlate(8, 6));
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);
    chooseTool(ToolType::Select);
    click(topOf(cuboid));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid);
}

void tst_WindowLifecycle::clickOnCurveControlSphere()
{
    // GIVEN a curve painted across the plate
    chooseTool(ToolType::Curve);
    paint(onPlate(-6, -3), onPlate(4, 2));
    PaintObject *curve = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(curve->type(), PaintObject::Type::Curve);
    QSignalSpy picked(curve, &PaintObject::picked);

    // The end sphere: the child entity whose transform sits farthest from the start.
    Qt3DCore::QTransform *endSphere = nullptr;
    for (auto *transform : m_entities.constFirst()->findChildren<Qt3DCore::QTransform *>()) {
        if (!endSphere
            || transform->translation().distanceToPoint(onPlate(-6, -3))
                    > endSphere->translation().distanceToPoint(onPlate(-6, -3)))
            endSphere = transform;
    }
    QVERIFY(endSphere);
    const QVector3D end = endSphere->translation();

    // WHEN, under Select, that sphere is clicked
    chooseTool(ToolType::Select);
    click(end);

    // THEN the curve is selected with that control point
    QTRY_COMPARE(m_paintEntity->activePaintObject(), curve);
    QCOMPARE(picked.count(), 1);
    QVERIFY2((curve->position() - end).length() < 1e-4f, describe(curve->position()));
}

QTEST_MAIN(tst_WindowLifecycle)

#include "tst_windowlifecycle.moc"
