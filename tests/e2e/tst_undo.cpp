#include <algorithm>

#include <QtCore/QElapsedTimer>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>

#include "document/objectstate.h"
#include "document/scenehistory.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "warningrecorder.h"

using ToolType = PaintEntity::ToolType;

// Undo and redo in the real window: painted with the mouse and taken back with the keys, a
// slider drag as one step, an undo that arrives while a delete still shrinks its object.
class tst_Undo : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void paintUndoneAndRedoneByKeys();
    void sliderDragUndoesInOneStep();
    void undoDuringARunningDeleteAnimation();
    void historyPanelGoesToAClickedStep();
    void deletesUndoneAndRedoneWarnOfNothing();

private:
    SceneHistory *history() const;
    void activate();
    void pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers);
    QQuickItem *moveSliderArea() const;
    // The bar that shows the slider's value, drawn beside its area.
    static QObject *sliderBar(const QQuickItem *area);
    // The History panel's rows in order, and what they show: the names, "*" after the current
    // step's and "~" after the faded ones'.
    QList<QQuickItem *> historyRows() const;
    static QStringList shown(const QList<QQuickItem *> &rows);
};

void tst_Undo::init()
{
    openWindow();
}

void tst_Undo::cleanup()
{
    closeWindowCleanly();
}

SceneHistory *tst_Undo::history() const
{
    return m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
}

void tst_Undo::activate()
{
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
}

void tst_Undo::pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
}

QQuickItem *tst_Undo::moveSliderArea() const
{
    // The slider's area is the visible one that keeps its drag and sits in a control with a
    // line length; the dial's has none.
    for (QQuickItem *area : itemsOfClass(panel("transformPanel"), "QQuickMouseArea")) {
        if (area->isVisible() && area->property("preventStealing").toBool()
            && area->parentItem()->property("lineLength").isValid())
            return area;
    }
    return nullptr;
}

QObject *tst_Undo::sliderBar(const QQuickItem *area)
{
    for (QObject *candidate : area->parentItem()->findChildren<QObject *>()) {
        if (candidate->property("currentX").isValid())
            return candidate;
    }
    return nullptr;
}

QList<QQuickItem *> tst_Undo::historyRows() const
{
    QList<QQuickItem *> rows;
    for (QQuickItem *row : itemsOfClass(panel("historyPanel"), "QQuickItemDelegate")) {
        if (row->isVisible())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    return rows;
}

QStringList tst_Undo::shown(const QList<QQuickItem *> &rows)
{
    QStringList lines;
    for (const QQuickItem *row : rows) {
        QString line = row->property("text").toString();
        if (row->property("highlighted").toBool())
            line += QLatin1Char('*');
        if (row->opacity() < 1)
            line += QLatin1Char('~');
        lines.append(line);
    }
    return lines;
}

void tst_Undo::paintUndoneAndRedoneByKeys()
{
    // GIVEN a cuboid painted with the mouse
    QVERIFY(history());
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-4, -2), onPlate(-1, 1));
    QTRY_COMPARE(history()->stepNames(), QStringList { QStringLiteral("Paint Cuboid") });
    const ObjectState painted = ObjectState::capture(*m_paintEntity->paintObjects().constFirst());
    QObject *undoAction = m_window->findChild<QObject *>(QStringLiteral("undoAction"));
    QObject *redoAction = m_window->findChild<QObject *>(QStringLiteral("redoAction"));
    QVERIFY(undoAction && redoAction);
    QCOMPARE(undoAction->property("text").toString(), QStringLiteral("&Undo \"Paint Cuboid\""));
    QCOMPARE(redoAction->property("enabled").toBool(), false);
    activate();

    // WHEN Ctrl+Z is pressed
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    // THEN the cuboid is gone, and redo offers it back
    QTRY_VERIFY(m_paintEntity->paintObjects().isEmpty());
    QCOMPARE(undoAction->property("enabled").toBool(), false);
    QCOMPARE(redoAction->property("text").toString(), QStringLiteral("&Redo \"Paint Cuboid\""));

    // WHEN Ctrl+Shift+Z is pressed
    pressKeys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // THEN it is back as it was painted
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(ObjectState::capture(*m_paintEntity->paintObjects().constFirst()), painted);

    // and Ctrl+Y redoes too
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(m_paintEntity->paintObjects().isEmpty());
    pressKeys(Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(ObjectState::capture(*m_paintEntity->paintObjects().constFirst()), painted);
}

void tst_Undo::sliderDragUndoesInOneStep()
{
    // GIVEN a selected cuboid
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-3, 0), onPlate(-1, 2));
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    const QVector3D placed = cuboid->position();
    chooseTool(ToolType::Select);
    const QVector3D top = placed + QVector3D(0, 0, float(cuboid->parameters().at(2)) / 2);
    QTest::mouseMove(m_window, toWindow(top) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid);

    // WHEN the X move slider is held and dragged in several moves, each too late to merge by
    // time (the user pauses mid-drag)
    history()->setMergeInterval(-1);
    QQuickItem *area = moveSliderArea();
    QVERIFY(area);
    const qreal centre = area->width() / 2;
    const qreal lineLength = area->parentItem()->property("lineLength").toReal();
    const auto toScene = [area](qreal x) {
        return area->mapToScene(QPointF(x, area->height() / 2)).toPoint();
    };
    const qreal from = centre + placed.x() / 35 * lineLength;
    QTest::mouseMove(m_window, toScene(from) - QPoint(1, 1));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toScene(from));
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(m_window, toScene(from + 0.05 * lineLength * i));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toScene(from + 0.3 * lineLength));
    QTRY_VERIFY2(cuboid->position().x() > placed.x() + 5, describe(cuboid->position()));
    const QVector3D dragged = cuboid->position();

    // THEN the whole drag is one step, which one Ctrl+Z takes back
    QCOMPARE(history()->stepNames(),
             (QStringList { QStringLiteral("Paint Cuboid"), QStringLiteral("Move Cuboid") }));
    activate();
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(cuboid->position(), placed);
    QCOMPARE(history()->index(), 1);
    QCOMPARE(m_paintEntity->activePaintObject(), cuboid);
    // and the slider's bar is back at the restored place, not where the drag left it
    QObject *bar = sliderBar(area);
    QVERIFY(bar);
    QVERIFY2(qAbs(bar->property("currentX").toReal() - from) < 1,
             QByteArray::number(bar->property("currentX").toReal()));

    // WHEN it is redone
    pressKeys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // THEN the object and the bar show the dragged place again
    QTRY_COMPARE(cuboid->position(), dragged);
    QVERIFY2(qAbs(bar->property("currentX").toReal() - (from + 0.3 * lineLength)) < 1,
             QByteArray::number(bar->property("currentX").toReal()));
    QCOMPARE(history()->index(), 2);

    // WHEN the slider is let go and dragged again
    history()->setMergeInterval(60000);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toScene(from + 0.3 * lineLength));
    QTest::mouseMove(m_window, toScene(from + 0.1 * lineLength));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toScene(from + 0.1 * lineLength));
    // THEN that drag is a step of its own, however soon it followed
    QTRY_COMPARE(history()->index(), 3);
    QCOMPARE(history()->stepNames().constLast(), QStringLiteral("Move Cuboid"));
    QVERIFY(!history()->isGestureHeld());
}

void tst_Undo::undoDuringARunningDeleteAnimation()
{
    // GIVEN a cuboid and the delete tool
    chooseTool(ToolType::Cuboid);
    paint(onPlate(2, -2), onPlate(4, 0));
    const ObjectState painted = ObjectState::capture(*m_paintEntity->paintObjects().constFirst());
    chooseTool(ToolType::Delete);
    activate();
    QSignalSpy deletions(m_paintEntity.data(), &PaintEntity::deletionStarted);

    // WHEN the cuboid is clicked, and Ctrl+Z comes while its shrink still runs
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    const QVector3D top =
            cuboid->position() + QVector3D(0, 0, float(cuboid->parameters().at(2)) / 2);
    QTest::mouseMove(m_window, toWindow(top) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    QElapsedTimer patience;
    patience.start();
    while (deletions.isEmpty() && patience.elapsed() < m_patienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QCOMPARE(deletions.size(), 1);
    const bool shrinking = cuboid->isBeingDeleted();
    pressKeys(Qt::Key_Z, Qt::ControlModifier);

    // THEN the cuboid is back whole, and stays when the shrink's time is over
    QVERIFY2(shrinking, "the shrink ended before the undo arrived");
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *restored = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(ObjectState::capture(*restored), painted);
    QVERIFY(!restored->isBeingDeleted());
    QTest::qWait(150);
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(restored->transform()->scale3D(), painted.scale);
    QCOMPARE(history()->redoText(), QStringLiteral("Delete Cuboid"));
}

void tst_Undo::historyPanelGoesToAClickedStep()
{
    // GIVEN two cuboids painted and the History panel shown from the Edit menu
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-6, -4), onPlate(-4, -2));
    paint(onPlate(0, -4), onPlate(2, -2));
    QTRY_COMPARE(history()->index(), 2);
    QObject *historyAction = m_window->findChild<QObject *>(QStringLiteral("historyAction"));
    QVERIFY(historyAction);
    historyAction->setProperty("checked", true);
    QTRY_COMPARE(shown(historyRows()),
                 (QStringList { "Empty scene", "Paint Cuboid", "Paint Cuboid*" }));
    const QList<QQuickItem *> rows = historyRows();
    QList<QPointer<QQuickItem>> kept(rows.cbegin(), rows.cend());

    // WHEN the scene before both is clicked
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(rows.at(0)));

    // THEN both paints are undone, and the same rows show it
    QTRY_VERIFY(m_paintEntity->paintObjects().isEmpty());
    QCOMPARE(history()->index(), 0);
    QCOMPARE(shown(historyRows()),
             (QStringList { "Empty scene*", "Paint Cuboid~", "Paint Cuboid~" }));
    QCOMPARE(historyRows(), rows);

    // WHEN the first paint is clicked
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(rows.at(1)));
    // THEN it is redone alone
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(shown(historyRows()),
             (QStringList { "Empty scene", "Paint Cuboid*", "Paint Cuboid~" }));

    // WHEN a new object is painted there
    chooseTool(ToolType::Sphere);
    paint(onPlate(-6, 2), onPlate(-4, 4));
    // THEN its step takes the undone one's place, and the rows before it stay
    QTRY_COMPARE(shown(historyRows()),
                 (QStringList { "Empty scene", "Paint Cuboid", "Paint Sphere*" }));
    QCOMPARE(historyRows().mid(0, 2), rows.mid(0, 2));
    QVERIFY(kept.at(2).isNull() || !historyRows().contains(kept.at(2).data()));

    // WHEN the panel is hidden while a step is made, and shown again
    historyAction->setProperty("checked", false);
    QTRY_VERIFY(!panel("historyPanel")->isVisible());
    paint(onPlate(2, 2), onPlate(4, 4));
    QTRY_COMPARE(history()->index(), 3);
    historyAction->setProperty("checked", true);
    // THEN it shows the step made meanwhile as the current one
    QTRY_COMPARE(shown(historyRows()),
                 (QStringList { "Empty scene", "Paint Cuboid", "Paint Sphere", "Paint Sphere*" }));
}

void tst_Undo::deletesUndoneAndRedoneWarnOfNothing()
{
    // GIVEN two cuboids, and every warning the process prints kept
    const WarningRecorder recorder;
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-6, -2), onPlate(-3, 1));
    paint(onPlate(2, -2), onPlate(4, 0));
    chooseTool(ToolType::Select);
    activate();
    m_scene3D->forceActiveFocus();
    QTRY_VERIFY(m_scene3D->hasActiveFocus());

    // WHEN the selected one is deleted with its key, so that its panels go as its shrink ends,
    // and the delete is undone and redone, a few times over
    for (int round = 0; round < 3; ++round) {
        QPointer<PaintObject> deleted = m_paintEntity->paintObjects().constLast();
        QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject",
                                  Q_ARG(PaintObject *, deleted.data()));
        pressKeys(Qt::Key_Delete, Qt::NoModifier);
        QTRY_VERIFY(deleted.isNull());
        pressKeys(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(m_paintEntity->paintObjects().size(), 2);
        pressKeys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);
        pressKeys(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(m_paintEntity->paintObjects().size(), 2);
    }
    // Long enough for every scroll bar's fade, the last animations that could stop the timer.
    QTest::qWait(1000);

    // THEN Qt warned of nothing, the animation timer's "driver is not running" among others
    QVERIFY2(recorder.warnings().isEmpty(),
             qPrintable(recorder.warnings().join(QLatin1String("; "))));
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"
