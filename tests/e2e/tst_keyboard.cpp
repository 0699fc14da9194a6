#include <algorithm>

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>

#include "document/objectstate.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

using ToolType = PaintEntity::ToolType;

namespace {

// The selection mark's colour as the view shows it, lit or in shade: bright, warm and without
// blue, unlike the plate, the palette and the curve's control spheres.
bool isMarkPixel(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) < 90;
}

} // namespace

// The keys and the object list in the real window: what reaches the scene without a pointer, and
// the mark that shows the selection.
class tst_Keyboard : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void escapeAndAClickOnTheEmptyPlateDeselect();
    void deleteKeyDeletesTheSelectionOnly();
    void digitsChooseTheToolsInGridOrder();
    void hMakesTheSelectionAHoleAndBack();
    void arrowsAndPageKeysNudgeByTheStep_data();
    void arrowsAndPageKeysNudgeByTheStep();
    void aHeldKeyIsOneStepAndObjectsNeverShareOne();
    void objectListFollowsTheSceneAndSelects();
    void markFollowsAMoveAndGoesOnDeselect();
    void tabReachesEveryNamedControlInOrder();
    void everyMenuItemHasANameAndADescription();

private:
    // Paints a cuboid and selects it by a click under the select tool.
    PaintObject *paintSelectedCuboid(const QVector3D &from, const QVector3D &to);
    void focusScene();
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A key held down: its press, `repeats` autorepeated presses, and its release.
    void holdKey(Qt::Key key, int repeats);
    int stepCount() const;
    // Pixels of the mark's colour in the window, within the object's box seen from the camera
    // and a margin around it.
    int markPixelsAround(const OrientedBox &box);
    QQuickItem *objectList() const;
};

namespace {

QString accessibleText(const QQuickItem *item, const char *property)
{
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property(property).toString();
    }
    return QString();
}

} // namespace

void tst_Keyboard::init()
{
    openWindow();
    focusScene();
}

void tst_Keyboard::cleanup()
{
    closeWindowCleanly();
}

PaintObject *tst_Keyboard::paintSelectedCuboid(const QVector3D &from, const QVector3D &to)
{
    chooseTool(ToolType::Cuboid);
    paint(from, to);
    PaintObject *cuboid = m_paintEntity->paintObjects().constLast();
    chooseTool(ToolType::Select);
    const QVector3D top = cuboid->position() + QVector3D(0, 0, cuboid->parameters().at(2) / 2);
    QTest::mouseMove(m_window, toWindow(top) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    [&] { QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid); }();
    return cuboid;
}

void tst_Keyboard::focusScene()
{
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    m_scene3D->forceActiveFocus();
    QTRY_VERIFY(m_scene3D->hasActiveFocus());
}

void tst_Keyboard::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
}

void tst_Keyboard::holdKey(Qt::Key key, int repeats)
{
    QTest::simulateEvent(m_window, true, key, Qt::NoModifier, QString(), false);
    for (int i = 0; i < repeats; ++i)
        QTest::simulateEvent(m_window, true, key, Qt::NoModifier, QString(), true);
    QTest::simulateEvent(m_window, false, key, Qt::NoModifier, QString(), false);
}

int tst_Keyboard::stepCount() const
{
    return m_window->findChild<QObject *>(QStringLiteral("sceneHistory"))
            ->property("index")
            .toInt();
}

int tst_Keyboard::markPixelsAround(const OrientedBox &box)
{
    QRect area;
    for (const float x : { -0.5f, 0.5f }) {
        for (const float y : { -0.5f, 0.5f }) {
            for (const float z : { -0.5f, 0.5f }) {
                const QVector3D corner =
                        box.centre + box.orientation.rotatedVector(box.size * QVector3D(x, y, z));
                area |= QRect(toWindow(corner), QSize(1, 1));
            }
        }
    }
    waitFrames(3);
    const QImage image = m_window->grabWindow();
    const qreal ratio = image.devicePixelRatio();
    const QRectF margin = QRectF(area.adjusted(-12, -12, 12, 12));
    const QRect pixels = QRectF(margin.topLeft() * ratio, margin.size() * ratio).toAlignedRect();
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (image.valid(x, y) && isMarkPixel(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

QQuickItem *tst_Keyboard::objectList() const
{
    return m_window->findChild<QQuickItem *>(QStringLiteral("objectList"));
}

void tst_Keyboard::escapeAndAClickOnTheEmptyPlateDeselect()
{
    // GIVEN a selected cuboid with its panels shown
    PaintObject *cuboid = paintSelectedCuboid(onPlate(-2, -2), onPlate(1, 1));
    QVERIFY(panel("transformPanel")->isVisible());
    QSignalSpy changes(m_paintEntity.data(), &PaintEntity::activePaintObjectChanged);

    // WHEN Escape is pressed, THEN the selection and the panels go
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), nullptr);
    QCOMPARE(changes.count(), 1);
    QVERIFY(!panel("transformPanel")->isVisible());
    QVERIFY(!panel("commonObjectPanel")->isVisible());

    // WHEN it is selected again and the empty plate is clicked, THEN the same
    const QVector3D top = cuboid->position() + QVector3D(0, 0, 0.5f);
    QTest::mouseMove(m_window, toWindow(top) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(top));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), cuboid);
    hoverTo(onPlate(8, 6));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(onPlate(8, 6)));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), nullptr);
    QCOMPARE(changes.count(), 3);
    QVERIFY(!panel("transformPanel")->isVisible());
    // The click painted nothing: the select tool is still on.
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(m_paintEntity->activeTool(), ToolType::Select);
}

void tst_Keyboard::hMakesTheSelectionAHoleAndBack()
{
    // GIVEN a selected cuboid
    PaintObject *cuboid = paintSelectedCuboid(onPlate(-2, -2), onPlate(2, 2));
    focusScene();
    const int steps = stepCount();

    // WHEN H is pressed, THEN it is a hole, as one step, and the switch in its panel shows it
    key(Qt::Key_H);
    QTRY_VERIFY(cuboid->isHole());
    QCOMPARE(stepCount(), steps + 1);
    QObject *holeSwitch = m_window->findChild<QObject *>(QStringLiteral("holeSwitch"));
    QVERIFY(holeSwitch);
    QTRY_VERIFY(holeSwitch->property("checked").toBool());

    // WHEN H is held down, THEN it switches once: solid again
    holdKey(Qt::Key_H, 5);
    QTRY_VERIFY(!cuboid->isHole());
    QCOMPARE(stepCount(), steps + 2);

    // WHEN Ctrl+Z takes that back, THEN it is a hole again
    key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(cuboid->isHole());
    QTRY_VERIFY(holeSwitch->property("checked").toBool());

    // WHEN nothing is selected, THEN H does nothing
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), nullptr);
    key(Qt::Key_H);
    waitFrames(2);
    QVERIFY(cuboid->isHole());
    QVERIFY(!holeSwitch->property("enabled").toBool());
}

void tst_Keyboard::deleteKeyDeletesTheSelectionOnly()
{
    // GIVEN two cuboids, none selected
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-8, -4), onPlate(-6, -2));
    PaintObject *second = paintSelectedCuboid(onPlate(2, 2), onPlate(4, 4));
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), nullptr);
    focusScene();

    // WHEN Delete and Backspace are pressed without a selection, THEN nothing goes
    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);
    waitFrames(4);
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);

    // WHEN the second is selected and Delete pressed, THEN it shrinks away alone
    QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject", Q_ARG(PaintObject *, second));
    QPointer<PaintObject> deleted = second;
    key(Qt::Key_Delete);
    QTRY_VERIFY(deleted.isNull() || deleted->isBeingDeleted());
    QTRY_VERIFY(deleted.isNull());
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    QCOMPARE(m_paintEntity->activePaintObject(), nullptr);

    // AND Backspace deletes the one selected next
    QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject",
                              Q_ARG(PaintObject *, m_paintEntity->paintObjects().constFirst()));
    key(Qt::Key_Backspace);
    QTRY_VERIFY(m_paintEntity->paintObjects().isEmpty());
}

void tst_Keyboard::digitsChooseTheToolsInGridOrder()
{
    const QList<QQuickItem *> buttons = itemsOfClass(panel("toolPanel"), "QQuickAbstractButton");
    QCOMPARE(buttons.size(), 9);
    // Backwards, so that every key changes the tool.
    for (int digit = 9; digit >= 1; --digit) {
        key(Qt::Key(Qt::Key_0 + digit));
        const auto tool = ToolType(digit - 1);
        QTRY_COMPARE(m_paintEntity->activeTool(), tool);
        for (QQuickItem *button : buttons) {
            QCOMPARE(button->property("checked").toBool(),
                     button->property("type").toInt() == int(tool));
        }
    }
    // Zero and a digit with Control choose nothing.
    key(Qt::Key_0);
    key(Qt::Key_5, Qt::ControlModifier);
    waitFrames(2);
    QCOMPARE(m_paintEntity->activeTool(), ToolType::Select);
}

void tst_Keyboard::arrowsAndPageKeysNudgeByTheStep_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QVector3D>("step");

    QTest::newRow("left") << Qt::Key_Left << Qt::KeyboardModifiers() << QVector3D(-0.1f, 0, 0);
    QTest::newRow("right") << Qt::Key_Right << Qt::KeyboardModifiers() << QVector3D(0.1f, 0, 0);
    QTest::newRow("up") << Qt::Key_Up << Qt::KeyboardModifiers() << QVector3D(0, 0.1f, 0);
    QTest::newRow("shift down") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << QVector3D(0, -1, 0);
    QTest::newRow("page up") << Qt::Key_PageUp << Qt::KeyboardModifiers() << QVector3D(0, 0, 0.1f);
    QTest::newRow("shift page down")
            << Qt::Key_PageDown << Qt::KeyboardModifiers(Qt::ShiftModifier) << QVector3D(0, 0, -1);
}

void tst_Keyboard::arrowsAndPageKeysNudgeByTheStep()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QVector3D, step);
    // GIVEN a selected cuboid, and the focus left on a panel button by a click
    PaintObject *cuboid = paintSelectedCuboid(onPlate(-2, -2), onPlate(1, 1));
    const QVector3D before = cuboid->position();

    // WHEN the key is pressed twice
    this->key(key, modifiers);
    this->key(key, modifiers);

    // THEN the object moved by two steps, and nothing else changed
    QTRY_VERIFY2(fuzzyNear(cuboid->position(), before + 2 * step, 1e-4f),
                 describe(cuboid->position()).constData());
    QCOMPARE(m_paintEntity->activePaintObject(), cuboid);
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
}

void tst_Keyboard::aHeldKeyIsOneStepAndObjectsNeverShareOne()
{
    // GIVEN two cuboids
    PaintObject *first = paintSelectedCuboid(onPlate(-6, -4), onPlate(-4, -2));
    const QVector3D firstStart = first->position();
    PaintObject *second = paintSelectedCuboid(onPlate(2, 2), onPlate(4, 4));
    const QVector3D secondStart = second->position();
    const int painted = stepCount();
    QObject *history = m_window->findChild<QObject *>(QStringLiteral("sceneHistory"));

    // WHEN the second is nudged, the first selected and nudged, and the second again, quickly
    key(Qt::Key_Right);
    QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject", Q_ARG(PaintObject *, first));
    key(Qt::Key_Up);
    QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject", Q_ARG(PaintObject *, second));
    key(Qt::Key_Right);
    // THEN each press is a step of its own
    QCOMPARE(stepCount(), painted + 3);

    // WHEN a key is held with four repeats, THEN the hold is one step
    holdKey(Qt::Key_Right, 4);
    QTRY_VERIFY2(fuzzyNear(second->position(), secondStart + QVector3D(0.7f, 0, 0), 1e-4f),
                 describe(second->position()).constData());
    QCOMPARE(stepCount(), painted + 4);

    // AND undo takes the steps back one by one, each on its own object
    QMetaObject::invokeMethod(history, "undo");
    QVERIFY(fuzzyNear(second->position(), secondStart + QVector3D(0.2f, 0, 0), 1e-4f));
    QMetaObject::invokeMethod(history, "undo");
    QVERIFY(fuzzyNear(second->position(), secondStart + QVector3D(0.1f, 0, 0), 1e-4f));
    QVERIFY(fuzzyNear(first->position(), firstStart + QVector3D(0, 0.1f, 0), 1e-4f));
    QMetaObject::invokeMethod(history, "undo");
    QVERIFY(fuzzyNear(first->position(), firstStart, 1e-4f));
    QVERIFY(fuzzyNear(second->position(), secondStart + QVector3D(0.1f, 0, 0), 1e-4f));
    QMetaObject::invokeMethod(history, "undo");
    QVERIFY(fuzzyNear(second->position(), secondStart, 1e-4f));
    QCOMPARE(stepCount(), painted);
}

void tst_Keyboard::objectListFollowsTheSceneAndSelects()
{
    // GIVEN the object list, shown from the View menu's shortcut
    QQuickItem *listPanel = panel("objectListPanel");
    QVERIFY(!listPanel->isVisible());
    key(Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(listPanel->isVisible());
    QQuickItem *list = objectList();
    QTRY_VERIFY(list->hasActiveFocus());
    const auto rowNames = [list] {
        QStringList names;
        for (QQuickItem *row : itemsOfClass(list, "QQuickItemDelegate")) {
            if (row->isVisible())
                names.append(row->property("text").toString());
        }
        return names;
    };

    // WHEN a cuboid, a curve and a sphere are painted, THEN they are listed in that order
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-8, -4), onPlate(-6, -2));
    chooseTool(ToolType::Curve);
    paint(onPlate(-4, 4), onPlate(0, 6));
    chooseTool(ToolType::Sphere);
    paint(onPlate(3, -3), onPlate(4, -3));
    QTRY_COMPARE(rowNames(), (QStringList { "Cuboid 1", "Curve 2", "Sphere 3" }));

    // WHEN a row is clicked, THEN its object is selected as by a click in the view
    const QList<QQuickItem *> rows = itemsOfClass(list, "QQuickItemDelegate");
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(rows.at(1)));
    PaintObject *curve = m_paintEntity->paintObjects().at(1);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), curve);
    QCOMPARE(m_paintEntity->activeTool(), ToolType::Select);
    QVERIFY(panel("transformPanel")->isVisible());
    QTRY_COMPARE(list->property("currentIndex").toInt(), 1);

    // WHEN the list is walked with the keys, THEN the selection follows
    list->forceActiveFocus();
    key(Qt::Key_Down);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), m_paintEntity->paintObjects().at(2));
    key(Qt::Key_Home);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), m_paintEntity->paintObjects().at(0));

    // WHEN the selected first object is deleted, THEN the rows after it are renumbered at once
    key(Qt::Key_Delete);
    QTRY_COMPARE(rowNames(), (QStringList { "Curve 1", "Sphere 2" }));
    QCOMPARE(m_paintEntity->activePaintObject(), nullptr);
    QCOMPARE(list->property("currentIndex").toInt(), -1);

    // AND the menu's shortcut hides it again, giving the focus back to the scene
    key(Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(!listPanel->isVisible());
    QTRY_VERIFY(m_scene3D->hasActiveFocus());
}

void tst_Keyboard::markFollowsAMoveAndGoesOnDeselect()
{
    // GIVEN a selected cuboid, its pulse over
    PaintObject *cuboid = paintSelectedCuboid(onPlate(-6, -2), onPlate(-3, 1));
    QTRY_COMPARE(cuboid->transform()->scale3D(), QVector3D(1, 1, 1));
    const OrientedBox before = cuboid->boundingBox();
    QVERIFY2(markPixelsAround(before) > 50, "no mark around the selected object");

    // WHEN it is moved well away with the keys
    for (int i = 0; i < 8; ++i)
        key(Qt::Key_Right, Qt::ShiftModifier);
    QTRY_VERIFY(fuzzyNear(cuboid->position(), before.centre + QVector3D(8, 0, 0), 1e-3f));
    const OrientedBox after = cuboid->boundingBox();

    // THEN the mark is around it where it is now, and gone from where it was
    QVERIFY2(markPixelsAround(after) > 50, "the mark did not follow the move");
    QCOMPARE(markPixelsAround(before), 0);

    // WHEN it is deselected, THEN no mark is left
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), nullptr);
    QCOMPARE(markPixelsAround(after), 0);
}

void tst_Keyboard::tabReachesEveryNamedControlInOrder()
{
    // GIVEN a selected cuboid, so that its panels show, and the object list
    paintSelectedCuboid(onPlate(-2, -2), onPlate(1, 1));
    key(Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(objectList()->hasActiveFocus());

    // The controls a user works with, in the window's tree order. A slider is not among them:
    // it never holds the keys, and the field beside it takes typed values.
    QList<QQuickItem *> controls;
    QList<QQuickItem *> sliders;
    for (QQuickItem *item : itemsOfClass(m_window->contentItem(), "QQuickItem")) {
        if (item->inherits("QQuickSlider") && item->isVisible())
            sliders.append(item);
        const bool control = item->inherits("QQuickAbstractButton")
                || item->inherits("QQuickComboBox") || item->inherits("QQuickTextInput")
                || item == objectList();
        // The rows are chosen through the list, the menus with Alt and their letters.
        if (control && item->isVisible() && item->isEnabled()
            && !item->inherits("QQuickItemDelegate") && !item->inherits("QQuickMenuBarItem"))
            controls.append(item);
    }
    QVERIFY(controls.size() > 9 + 1 + 6 + 3 + 2);
    QCOMPARE(sliders.size(), 3);

    // WHEN Tab is pressed until the focus comes round again
    // The focus can rest inside a control: on the list's current row.
    const auto focusedControl = [&] {
        QQuickItem *item = m_window->activeFocusItem();
        while (item && !controls.contains(item))
            item = item->parentItem();
        return item ? item : m_window->activeFocusItem();
    };
    QList<QQuickItem *> visited { focusedControl() };
    for (int i = 0; i < controls.size() * 2; ++i) {
        key(Qt::Key_Tab);
        QQuickItem *focused = focusedControl();
        if (focused == visited.constFirst())
            break;
        visited.append(focused);
    }

    // THEN every control was reached once, in the order they stand in
    QList<QQuickItem *> reached;
    for (QQuickItem *control : qAsConst(controls)) {
        if (visited.contains(control))
            reached.append(control);
        else
            qWarning() << "not reached by Tab:" << control;
    }
    QCOMPARE(reached.size(), controls.size());
    for (QQuickItem *slider : qAsConst(sliders))
        QVERIFY2(!visited.contains(slider), "Tab gave a slider the keys");
    QList<QQuickItem *> inTabOrder = visited;
    inTabOrder.erase(std::remove_if(inTabOrder.begin(), inTabOrder.end(),
                                    [&](QQuickItem *item) { return !controls.contains(item); }),
                     inTabOrder.end());
    // The cycle starts at the list, the last control.
    std::rotate(inTabOrder.begin(),
                std::find(inTabOrder.begin(), inTabOrder.end(), controls.constFirst()),
                inTabOrder.end());
    QCOMPARE(inTabOrder, controls);

    // AND each has an accessible name and description of its own
    QStringList unnamed;
    for (const QQuickItem *control : qAsConst(controls)) {
        if (accessibleText(control, "name").isEmpty()
            || accessibleText(control, "description").isEmpty())
            unnamed.append(QString::fromLatin1(control->metaObject()->className()) + " "
                           + control->property("text").toString());
    }
    QCOMPARE(unnamed, QStringList());
}

void tst_Keyboard::everyMenuItemHasANameAndADescription()
{
    // GIVEN the menus' items, the recent files among them
    QList<QQuickItem *> items;
    // A submenu's item is named by its title.
    for (QQuickItem *item : m_window->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickMenuItem") && !item->property("subMenu").value<QObject *>())
            items.append(item);
    }
    QVERIFY(items.size() >= 10);

    // THEN a screen reader can say what each one does
    QStringList unnamed;
    for (const QQuickItem *item : qAsConst(items)) {
        if (accessibleText(item, "name").isEmpty() || accessibleText(item, "description").isEmpty())
            unnamed.append(item->property("text").toString());
    }
    QCOMPARE(unnamed, QStringList());
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
