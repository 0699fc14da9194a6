#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include "document/objectstate.h"
#include "document/sceneclipboard.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "geometry/objectbounds.h"
#include "mainwindowtest.h"
#include "paintobjects/group.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "view/sceneunits.h"
#include "solids/groupcuts.h"

using ToolType = PaintEntity::ToolType;

namespace {

// The other Blockwerk: a second process with a scene, its history and its clipboard, which
// either pastes what the clipboard holds into a file, or copies a file's objects and keeps them
// on the clipboard until its input closes.
int runOtherProgram(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    SceneClipboard clipboard;
    clipboard.setHistory(&history);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    if (mode == QLatin1String("paste")) {
        if (!clipboard.paste())
            return 2;
        QString error;
        return SceneFile::write(path, SceneFile::capture(scene), &error) ? 0 : 3;
    }
    const SceneFileResult read = SceneFile::read(path);
    if (!read.ok())
        return 4;
    SceneFile::load(scene, read.objects);
    scene.selectAll();
    if (!clipboard.copy())
        return 5;
    std::puts("copied");
    std::fflush(stdout);
    // The clipboard's owner serves it from its event loop while the other window pastes, until
    // its input closes.
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(fileno(stdin), buffer, sizeof buffer) <= 0)
            app.quit();
    });
    // Never longer than a minute, should the test go first.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

// Several objects at once in the real window: Shift+click and the select tool's rectangle in the
// view, and the clipboard between this window and another Blockwerk.
class tst_Several : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void shiftClickAndRectangleSelect();
    void clipboardGoesBetweenTwoPrograms();
    void garbagePasteSaysWhyUnderTheView();
    void echoOfAGroupsPositionMovesNothing();
    void memberIsEditedThroughTheObjectList();
    void blankFieldAndAlignButtonEditTheWholeSelection();
    void aCutGroupsMemberMovedThroughTheListRecomputesTheCut();

private:
    PaintObject *paintCuboid(const QVector3D &from, const QVector3D &to);
    QPoint topOf(const PaintObject *object) const;
    QString gestureHint() const;
    // Opens the keyring tag, a group of turned members with a hole, and waits until its cut is
    // drawn and none is under way.
    void openKeyringTag(Group **group, GroupCuts **cuts);
    // Shows the object list and opens the group in its first row by the row's arrow.
    void showListWithFirstGroupOpen();
    // The object list's row of that index; null while it shows none.
    QQuickItem *objectRow(int index) const;
    // Types the text into the transform panel's first field, over what it holds, and presses
    // Return.
    void typeIntoPositionField(const QByteArray &text);
    QTemporaryDir m_dir;
};

void tst_Several::init()
{
    openWindow();
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    m_scene3D->forceActiveFocus();
}

void tst_Several::cleanup()
{
    closeWindowCleanly();
}

PaintObject *tst_Several::paintCuboid(const QVector3D &from, const QVector3D &to)
{
    chooseTool(ToolType::Cuboid);
    paint(from, to);
    return m_paintEntity->paintObjects().constLast();
}

QPoint tst_Several::topOf(const PaintObject *object) const
{
    return toWindow(object->position() + QVector3D(0, 0, float(object->parameters().at(2)) / 2));
}

QString tst_Several::gestureHint() const
{
    return m_window->findChild<QQuickItem *>(QStringLiteral("gestureHint"))
            ->property("text")
            .toString();
}

void tst_Several::openKeyringTag(Group **group, GroupCuts **cuts)
{
    const SceneFileResult read =
            SceneFile::read(QFINDTESTDATA("../../examples/keyring-tag.blockwerk"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    SceneFile::load(*m_paintEntity, read.objects);
    *group = qobject_cast<Group *>(m_paintEntity->paintObjects().constFirst());
    QVERIFY(*group);
    *cuts = m_window->findChild<GroupCuts *>(QStringLiteral("groupCuts"));
    QVERIFY(*cuts);
    QTRY_VERIFY((*cuts)->shownTriangles(*group) > 0);
    QTRY_VERIFY(!(*cuts)->isBusy());
}

void tst_Several::showListWithFirstGroupOpen()
{
    QTest::keyClick(m_window, Qt::Key_L, Qt::ControlModifier);
    auto *list = m_window->findChild<QQuickItem *>(QStringLiteral("objectList"));
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QTRY_VERIFY(objectRow(0));
    const QList<QQuickItem *> labels = itemsOfClass(objectRow(0), "QQuickLabel");
    const auto expander = std::find_if(labels.cbegin(), labels.cend(), [](QQuickItem *label) {
        return label->objectName() == QLatin1String("expander");
    });
    QVERIFY(expander != labels.cend());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(*expander));
}

QQuickItem *tst_Several::objectRow(int index) const
{
    auto *list = m_window->findChild<QQuickItem *>(QStringLiteral("objectList"));
    if (!list)
        return nullptr;
    for (QQuickItem *item : itemsOfClass(list, "QQuickItemDelegate")) {
        if (item->objectName() == QStringLiteral("objectRow%1").arg(index))
            return item;
    }
    return nullptr;
}

void tst_Several::typeIntoPositionField(const QByteArray &text)
{
    auto *field = m_window->findChild<QQuickItem *>(QStringLiteral("transformValueField"));
    QVERIFY(field && field->isVisible());
    scrollIntoView(field);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(field));
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const char c : text)
        QTest::keyClick(m_window, c);
    QTest::keyClick(m_window, Qt::Key_Return);
}

void tst_Several::shiftClickAndRectangleSelect()
{
    // GIVEN three cuboids in a row under the select tool
    PaintObject *left = paintCuboid(onPlate(-6, 0), onPlate(-4, 2));
    PaintObject *middle = paintCuboid(onPlate(-1, 0), onPlate(1, 2));
    PaintObject *right = paintCuboid(onPlate(4, 0), onPlate(6, 2));
    chooseTool(ToolType::Select);

    // WHEN the left one is clicked and the right one Shift-clicked
    QTest::mouseMove(m_window, topOf(left));
    waitFrames(2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, topOf(left));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), left);
    QTest::mouseMove(m_window, topOf(right));
    waitFrames(2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::ShiftModifier, topOf(right));

    // THEN both are selected, the right one active
    QTRY_COMPARE(m_paintEntity->selectionCount(), 2);
    QCOMPARE(m_paintEntity->activePaintObject(), right);

    // WHEN a drag from the empty plate in front draws a rectangle round the middle and right ones
    const QPoint from = toWindow(onPlate(-2.5f, -3));
    const QPoint to = toWindow(onPlate(8, 5)) - QPoint(0, 60);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(m_window, from + (to - from) * step / 8);
    QTRY_VERIFY(m_window->findChild<QQuickItem *>(QStringLiteral("selectionRectangleFrame"))
                        ->isVisible());
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to);

    // THEN exactly those two are selected, and the click that follows deselects nothing
    QTRY_COMPARE(m_paintEntity->selectedIndices(), (QVector<int> { 1, 2 }));
    waitFrames(4);
    QCOMPARE(m_paintEntity->selectedIndices(), (QVector<int> { 1, 2 }));
    QVERIFY(!m_window->findChild<QQuickItem *>(QStringLiteral("selectionRectangleFrame"))
                     ->isVisible());
    Q_UNUSED(middle);

    // AND Escape selects none
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_paintEntity->selectionCount(), 0);
}

void tst_Several::clipboardGoesBetweenTwoPrograms()
{
    // GIVEN two cuboids grouped and a third, all selected
    paintCuboid(onPlate(-6, 0), onPlate(-4, 2));
    paintCuboid(onPlate(-1, 0), onPlate(1, 2));
    paintCuboid(onPlate(4, 0), onPlate(6, 2));
    chooseTool(ToolType::Select);
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(m_paintEntity->selectionCount(), 3);
    m_paintEntity->selectIndices({ 0, 1 });
    QTest::keyClick(m_window, Qt::Key_G, Qt::ControlModifier);
    QTRY_COMPARE(m_paintEntity->objectCount(), 2);
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(m_paintEntity->selectionCount(), 2);
    const QVector<ObjectState> copied = SceneFile::capture(*m_paintEntity);

    // WHEN they are copied with Ctrl+C and the other program pastes
    QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(SceneClipboard::mimeType()));
    const QString pasted = m_dir.filePath(QStringLiteral("pasted.blockwerk"));
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--other-program"), QStringLiteral("paste"), pasted });
    // The clipboard is served from this process's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(other.state() == QProcess::NotRunning, 30000);
    QCOMPARE(other.exitCode(), 0);

    // THEN it has the same objects, the group whole
    const SceneFileResult read = SceneFile::read(pasted);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.objects, copied);

    // WHEN the other program copies a scene's objects and this window pastes with Ctrl+V
    const QString source = m_dir.filePath(QStringLiteral("source.blockwerk"));
    ObjectState sphere;
    sphere.type = PaintObject::Type::Sphere;
    sphere.color = QStringLiteral("#4682b4");
    sphere.translation = QVector3D(0, -5, 1.05f);
    sphere.shapeValues = { 1 };
    QString error;
    QVERIFY(SceneFile::write(source, { sphere }, &error));
    other.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--other-program"), QStringLiteral("copy"), source });
    QVERIFY(other.waitForReadyRead(30000));
    QCOMPARE(other.readAll().trimmed(), QByteArray("copied"));
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(SceneClipboard::mimeType()));
    QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);

    // THEN the sphere is here, where it was copied, selected
    QTRY_COMPARE(m_paintEntity->objectCount(), 3);
    QCOMPARE(ObjectState::capture(*m_paintEntity->paintObjects().at(2)), sphere);
    QCOMPARE(m_paintEntity->selectedIndices(), QVector<int> { 2 });
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
}

void tst_Several::garbagePasteSaysWhyUnderTheView()
{
    // GIVEN a cuboid and prose on the clipboard
    paintCuboid(onPlate(-1, 0), onPlate(1, 2));
    const QVector<ObjectState> before = SceneFile::capture(*m_paintEntity);
    QGuiApplication::clipboard()->setText(QStringLiteral("Shopping: eggs, flour"));

    // WHEN it is pasted with Ctrl+V
    QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);

    // THEN the line under the view says why nothing was pasted, and nothing changed
    QTRY_VERIFY2(gestureHint().startsWith(QStringLiteral("Nothing pasted")),
                 qPrintable(gestureHint()));
    QCOMPARE(SceneFile::capture(*m_paintEntity), before);
}

void tst_Several::echoOfAGroupsPositionMovesNothing()
{
    // GIVEN the keyring tag, a group of turned members with a hole, shown as its cut
    Group *group = nullptr;
    GroupCuts *cuts = nullptr;
    openKeyringTag(&group, &cuts);
    if (QTest::currentTestFailed())
        return;
    const auto cutShown = [this] {
        auto *cut = m_paintEntity->findChild<Qt3DCore::QEntity *>(QStringLiteral("groupCut"));
        return cut && cut->isEnabled();
    };
    QTRY_VERIFY(cutShown());
    chooseTool(ToolType::Select);
    auto *history = m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    const int steps = history->index();
    const QVector3D start = group->position();
    const AxisBox startCut = cuts->shownBounds(group);
    QVERIFY(!startCut.empty);

    // WHEN it is dragged by its top twice, 20 mm to the right each time, the cut shown anew
    // between the drags
    for (int drag = 1; drag <= 2; ++drag) {
        const AxisBox box = ObjectBounds::of(*group);
        const QVector3D grip(box.centre().x(), box.centre().y(), box.max.z());
        const QVector3D to = grip + QVector3D(2, 0, 0);
        QTest::mouseMove(m_window, toWindow(grip) - QPoint(1, 0));
        waitFrames(2);
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(grip));
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(m_window, toWindow(grip + (to - grip) * (float(i) / 8)));
            waitFrames(1);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(to));
        waitFrames(2);
        QTRY_VERIFY(cutShown());
        // ... and the position field is told again where it is, as every edit makes it do
        QVERIFY(QMetaObject::invokeMethod(m_window, "showSelectionPosition"));
    }

    // THEN each drag is one step and the field's echo added none: a group's centre comes from
    // its members' box and need not map back onto its translation to the last bit, so an echo
    // that moved it would move it again, without end (the fixture fails on the warnings that
    // such a loop prints)
    QCOMPARE(m_paintEntity->activePaintObject(), group);
    QCOMPARE(history->index(), steps + 2);

    // AND, once the pick's pulse (which scales the group for a moment) is over, it stands
    // exactly 40 mm to the right at its height, its cut drawn there with it: a drag that put the
    // centre at the translation plus the offset landed the difference between the two too far,
    // once a drag
    const auto near = [](const QVector3D &a, const QVector3D &b) {
        return (a - b).length() < 1e-4f;
    };
    const QVector3D shift(4, 0, 0);
    QTRY_VERIFY2(near(group->position(), start + shift),
                 qPrintable(QStringLiteral("landed %1 %2 %3 off")
                                    .arg((group->position() - start - shift).x())
                                    .arg((group->position() - start - shift).y())
                                    .arg((group->position() - start - shift).z())));
    QVERIFY(!cuts->isBusy());
    const AxisBox cut = cuts->shownBounds(group);
    QVERIFY(near(cut.min, startCut.min + shift) && near(cut.max, startCut.max + shift));
}

void tst_Several::memberIsEditedThroughTheObjectList()
{
    // GIVEN two cuboids grouped
    PaintObject *left = paintCuboid(onPlate(-6, -2), onPlate(-4, 0));
    PaintObject *right = paintCuboid(onPlate(2, -2), onPlate(4, 0));
    const ObjectState rightBefore = ObjectState::capture(*right);
    const QVector3D leftAt = left->position();
    auto *history = m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    history->endBurst();
    chooseTool(ToolType::Select);
    m_paintEntity->selectAll();
    QTest::keyClick(m_window, Qt::Key_G, Qt::ControlModifier);
    QTRY_COMPARE(m_paintEntity->paintObjects().size(), 1);

    // WHEN the object list is shown, the group's arrow clicked and its first member's row then
    showListWithFirstGroupOpen();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(objectRow(2));
    QCOMPARE(objectRow(1)->property("text").toString(), QStringLiteral("Cuboid 1"));
    QCOMPARE(objectRow(2)->property("text").toString(), QStringLiteral("Cuboid 2"));
    // ... each below the one before, members one step in
    for (int index = 1; index <= 2; ++index) {
        QVERIFY(objectRow(index)->height() > 10);
        QVERIFY(objectRow(index)->y()
                >= objectRow(index - 1)->y() + objectRow(index - 1)->height() - 0.5);
    }
    QVERIFY(objectRow(1)->property("leftPadding").toReal()
            > objectRow(0)->property("leftPadding").toReal());
    const auto shownName = [](QQuickItem *item) {
        for (QQuickItem *label : itemsOfClass(item, "QQuickLabel")) {
            if (label->objectName() != QLatin1String("expander") && label->isVisible()
                && label->width() > 20 && label->height() > 5)
                return label->property("text").toString();
        }
        return QString();
    };
    QCOMPARE(shownName(objectRow(0)), QStringLiteral("Group 1"));
    QCOMPARE(shownName(objectRow(2)), QStringLiteral("Cuboid 2"));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(objectRow(1)));

    // THEN the member alone is selected and its panels show
    PaintObject *member = qobject_cast<Group *>(m_paintEntity->paintObjects().constFirst())
                                  ->members()
                                  .constFirst();
    QTRY_COMPARE(m_paintEntity->activePaintObject(), member);
    QCOMPARE(m_paintEntity->selectionCount(), 1);
    QVERIFY(m_window->findChild<QQuickItem *>(QStringLiteral("transformPanel"))->isVisible());
    QTRY_VERIFY(objectRow(1)->property("highlighted").toBool());
    QVERIFY(!objectRow(0)->property("highlighted").toBool());

    // WHEN a position is typed for it
    const int steps = history->index();
    typeIntoPositionField("-100");

    // THEN it alone moved, as one step named after it, and stays selected in the list
    QTRY_COMPARE(history->index(), steps + 1);
    QCOMPARE(history->undoText(), QStringLiteral("Move Cuboid"));
    QVERIFY(member->position().x() < leftAt.x() - 1);
    const QVector<PaintObject *> members =
            qobject_cast<Group *>(m_paintEntity->paintObjects().constFirst())->members();
    QCOMPARE(ObjectState::capture(*members.at(1)), rightBefore);
    QCOMPARE(m_paintEntity->activePaintObject(), member);

    // AND undo puts it back, the member still the one selected
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(history->index(), steps);
    QCOMPARE(member->position(), leftAt);
    QCOMPARE(m_paintEntity->activePaintObject(), member);
}

void tst_Several::blankFieldAndAlignButtonEditTheWholeSelection()
{
    // GIVEN two cuboids of different sizes and places, both selected
    PaintObject *left = paintCuboid(onPlate(-6, -2), onPlate(-4, 0));
    PaintObject *right = paintCuboid(onPlate(2, 1), onPlate(5, 5));
    auto *history = m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    history->endBurst();
    chooseTool(ToolType::Select);
    auto *alignPanel = m_window->findChild<QQuickItem *>(QStringLiteral("alignPanel"));
    QVERIFY(alignPanel);
    m_paintEntity->setActivePaintObject(left);
    QTRY_VERIFY(!alignPanel->isVisible());
    m_paintEntity->selectAll();

    // THEN the X field, in which they differ, is blank, and the align buttons show
    auto *field = m_window->findChild<QQuickItem *>(QStringLiteral("transformValueField"));
    QTRY_COMPARE(field->property("text").toString(), QString());
    QVERIFY(field->property("blank").toBool());
    QTRY_VERIFY(alignPanel->isVisible());

    // WHEN a position is typed into it
    const int steps = history->index();
    scrollIntoView(field);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(field));
    QTRY_VERIFY(field->hasActiveFocus());
    for (const char c : QByteArray("-20"))
        QTest::keyClick(m_window, c);
    QTest::keyClick(m_window, Qt::Key_Return);

    // THEN both show it, in one step, and the field shows it too
    QTRY_COMPARE(history->index(), steps + 1);
    QCOMPARE(history->undoText(), QStringLiteral("Move 2 Objects"));
    for (PaintObject *object : { left, right })
        QVERIFY(std::abs(SceneUnits::shownPosition(object).x() + 20) < 1e-3);
    QTRY_VERIFY(!field->property("blank").toBool());

    // WHEN the panel's Front button is pressed, THEN their fronts line up, one step
    QQuickItem *front = nullptr;
    for (QQuickItem *button : itemsOfClass(alignPanel, "QQuickButton")) {
        if (button->objectName() == QLatin1String("alignButton3"))
            front = button;
    }
    QVERIFY(front);
    QVERIFY(!front->property("text").toString().isEmpty());
    scrollIntoView(front);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(front));
    QTRY_COMPARE(history->index(), steps + 2);
    QCOMPARE(history->undoText(), QStringLiteral("Align Front"));
    QCOMPARE(ObjectBounds::of(*left).min.y(), ObjectBounds::of(*right).min.y());
}

void tst_Several::aCutGroupsMemberMovedThroughTheListRecomputesTheCut()
{
    // GIVEN the keyring tag shown as its cut, and its members in the object list
    Group *group = nullptr;
    GroupCuts *cuts = nullptr;
    openKeyringTag(&group, &cuts);
    if (QTest::currentTestFailed())
        return;
    PaintObject *hole = group->members().at(2);
    QVERIFY(hole->isHole());
    const int trianglesBefore = cuts->shownTriangles(group);
    const AxisBox boundsBefore = cuts->shownBounds(group);
    // The hole's wall stands round its axis, upright through (x, 0) in the tag's frame, 0.4 from
    // it: the cut drawn has the hole there and not where it was
    const auto onRim = [](const QVector3D &v, float axisX) {
        return std::abs(std::hypot(v.x() - axisX, v.y()) - 0.4f) < 1e-3f;
    };
    const auto holeCutAt = [&](float axisX, float notX) {
        if (cuts->isBusy())
            return false;
        const QVector<QVector3D> cut = cuts->shownMesh(group).vertices;
        return std::any_of(cut.cbegin(), cut.cend(),
                           [&](const QVector3D &v) { return onRim(v, axisX); })
                && std::none_of(cut.cbegin(), cut.cend(), [&](const QVector3D &v) {
                       return onRim(v, notX) && !onRim(v, axisX);
                   });
    };
    QVERIFY(holeCutAt(-2.6f, -2.0f));
    auto *history = m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    history->endBurst();
    chooseTool(ToolType::Select);
    showListWithFirstGroupOpen();
    if (QTest::currentTestFailed())
        return;

    // WHEN the hole's row is chosen and an X position typed for it, 6 mm towards the text
    QTRY_VERIFY(objectRow(3));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(objectRow(3)));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), hole);
    const QVector3D holeAt = hole->position();
    const int steps = history->index();
    typeIntoPositionField("-20");

    // THEN it moved as one step, and the cut drawn is made anew with the hole where it is now,
    // within the tag's outline as before
    QTRY_COMPARE(history->index(), steps + 1);
    QVERIFY(std::abs(hole->position().x() - (holeAt.x() + 0.6f)) < 1e-3f);
    QTRY_VERIFY(holeCutAt(-2.0f, -2.6f));
    const auto near = [](const QVector3D &a, const QVector3D &b) {
        return (a - b).length() < 1e-3f;
    };
    QVERIFY(near(cuts->shownBounds(group).min, boundsBefore.min)
            && near(cuts->shownBounds(group).max, boundsBefore.max));

    // AND undo puts the hole back and the cut as it was
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(history->index(), steps);
    QCOMPARE(hole->position(), holeAt);
    QTRY_VERIFY(holeCutAt(-2.6f, -2.0f));
    QCOMPARE(cuts->shownTriangles(group), trianglesBefore);
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--other-program") == 0)
        return runOtherProgram(argc, argv);
    tst_Several::initMain();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_Several test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_several.moc"
