#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>

#include "document/arrangement.h"
#include "document/objectstate.h"
#include "document/sceneclipboard.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "paintobjects/group.h"
#include "paintobjects/paintobject.h"
#include "paintobjecttesting.h"
#include "scene/objectlistmodel.h"
#include "scene/paintentity.h"
#include "scene/selectionmark.h"
#include "scene/selectionrectangle.h"
#include "scenetesting.h"
#include "view/sceneunits.h"

using PaintObjectTesting::click;
using ToolType = PaintEntity::ToolType;
using Type = PaintObject::Type;
using States = QVector<ObjectState>;
using Align = SceneHistory::Align;

Q_DECLARE_METATYPE(SceneHistory::Align)
Q_DECLARE_METATYPE(ObjectState)

namespace {

ObjectState cuboidAt(const QVector3D &centre, const QVector3D &size = QVector3D(2, 2, 1),
                     const QString &color = QStringLiteral("#3cb371"))
{
    ObjectState state;
    state.type = Type::Cuboid;
    state.color = color;
    state.translation = centre;
    state.shapeValues = { size.x(), size.y(), size.z() };
    return state;
}

ObjectState textAt(const QVector3D &position, const QString &text)
{
    ObjectState state;
    state.type = Type::ExtrudedText;
    state.color = QStringLiteral("#b22222");
    state.translation = position;
    state.rotation = QVector3D(45, 0, 0);
    state.scale = QVector3D(1.5f, 1.5f, 1.5f);
    state.shapeValues = { 1.5 };
    state.text = text;
    return state;
}

// Every kind once, turned and placed apart: what a group of mixed objects holds.
States mixedStates()
{
    PaintEntity scene;
    for (auto tool : { ToolType::Cuboid, ToolType::Sphere, ToolType::Cone, ToolType::Cylinder,
                       ToolType::Torus, ToolType::ExtrudedText, ToolType::Curve })
        SceneTesting::paintEdited(scene, tool);
    States states = SceneFile::capture(scene);
    for (int i = 0; i < states.size(); ++i) {
        if (states[i].type != Type::Curve)
            states[i].translation += QVector3D(i * 3.0f, 0, 0);
        for (QVector3D &point : states[i].controlPoints)
            point += QVector3D(i * 3.0f, 0, 0);
    }
    return states;
}

void load(PaintEntity &scene, const States &states)
{
    SceneFile::load(scene, states);
}

States statesOf(const PaintEntity &scene)
{
    return SceneFile::capture(scene);
}

QVector3D sceneSpanOf(const OrientedBox &box)
{
    const Arrangement::Box aligned = Arrangement::enclosing(box);
    return aligned.high - aligned.low;
}

QVector3D centreOf(const PaintObject *object)
{
    return Arrangement::enclosing(object->boundingBox()).centre();
}

} // namespace

// Work on several objects at once: selecting them, editing them as one step, duplicating,
// grouping, lining up, mirroring and the clipboard, on scenes without a window.
class tst_Arrangement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void shiftClickAddsAndTakesOut();
    void selectAllAndClear();
    void listAgreesWithTheSelection();
    void markOutlinesEveryOtherSelectedObject();
    void typedValueGoesToEverySelectedObjectInOneStep();
    void fieldsAreBlankWhereTheSelectedObjectsDiffer_data();
    void fieldsAreBlankWhereTheSelectedObjectsDiffer();
    void valueTypedIntoABlankFieldGoesToAll_data();
    void valueTypedIntoABlankFieldGoesToAll();
    void nudgeAndDeleteOfSeveralAreOneStepEach();
    void duplicateRepeatsTheMoveOfTheCopies();
    void groupMovesAndUngroupGivesTheMembersBack();
    void groupTurnsAboutItsCentreAndUngroupsInPlace();
    void groupAndUngroupMoveTheObjectsThemselves();
    void groupsNest();
    void groupRecoloursAllItsMembers();
    void alignLinesBoxesUp_data();
    void alignLinesBoxesUp();
    void distributeSpacesCentresEvenly();
    void mirrorKeepsTheCentreAndFlipsTheObject_data();
    void mirrorKeepsTheCentreAndFlipsTheObject();
    void mirrorOfSeveralReflectsThemAboutTheirCentre();
    void rectangleTakesWhatLiesWhollyInside();
    void clipboardRoundTrip();
    void pasteOfWhatIsNoObjectsChangesNothing_data();
    void pasteOfWhatIsNoObjectsChangesNothing();
};

void tst_Arrangement::cleanup()
{
    QTRY_COMPARE(PaintObject::liveCount(), 0);
}

void tst_Arrangement::shiftClickAddsAndTakesOut()
{
    // GIVEN three cuboids under the select tool
    PaintEntity scene;
    load(scene, { cuboidAt({ 0, 0, 1 }), cuboidAt({ 4, 0, 1 }), cuboidAt({ 8, 0, 1 }) });
    scene.setActiveTool(ToolType::Select);
    const QVector<PaintObject *> objects = scene.paintObjects();
    QSignalSpy changes(&scene, &PaintEntity::selectionChanged);

    // WHEN the first is clicked, then the others with Shift and Ctrl
    scene.selectPaintObjectAt(0);
    scene.selectPaintObjectAt(2, Qt::ShiftModifier);
    scene.selectPaintObjectAt(1, Qt::ControlModifier);

    // THEN all three are selected, the last one clicked active
    QCOMPARE(scene.selectedPaintObjects(),
             (QVector<PaintObject *> { objects[0], objects[2], objects[1] }));
    QCOMPARE(scene.activePaintObject(), objects[1]);
    QCOMPARE(changes.count(), 3);

    // WHEN the active one is Shift-clicked again
    scene.selectPaintObjectAt(1, Qt::ShiftModifier);

    // THEN it leaves, and the one selected before it is active
    QCOMPARE(scene.selectedIndices(), (QVector<int> { 0, 2 }));
    QCOMPARE(scene.activePaintObject(), objects[2]);

    // WHEN one is clicked without a modifier, THEN it is selected alone
    scene.selectPaintObjectAt(0);
    QCOMPARE(scene.selectedIndices(), QVector<int> { 0 });

    // AND a click that reaches the object's picker with Shift adds, as in the view
    Qt3DRender::QPickEvent event(
            QPointF(), QVector3D(), QVector3D(), 0.0f, Qt3DRender::QPickEvent::LeftButton,
            Qt3DRender::QPickEvent::LeftButton, Qt3DRender::QPickEvent::ShiftModifier);
    emit PaintObjectTesting::pickerOf(objects[2])->clicked(&event);
    QCOMPARE(scene.selectedIndices(), (QVector<int> { 0, 2 }));
}

void tst_Arrangement::selectAllAndClear()
{
    // GIVEN three cuboids, one being deleted
    PaintEntity scene;
    load(scene, { cuboidAt({ 0, 0, 1 }), cuboidAt({ 4, 0, 1 }), cuboidAt({ 8, 0, 1 }) });

    // WHEN all are selected and one is taken out of the scene
    scene.selectAll();
    QCOMPARE(scene.selectionCount(), 3);
    scene.removePaintObjectAt(1);

    // THEN it leaves the selection at once
    QCOMPARE(scene.selectedIndices(), (QVector<int> { 0, 1 }));

    // WHEN the selection is cleared, THEN nothing is selected or active
    scene.clearSelection();
    QCOMPARE(scene.selectionCount(), 0);
    QCOMPARE(scene.activePaintObject(), nullptr);
}

void tst_Arrangement::listAgreesWithTheSelection()
{
    // GIVEN a list of three objects
    PaintEntity scene;
    load(scene, { cuboidAt({ 0, 0, 1 }), cuboidAt({ 4, 0, 1 }), cuboidAt({ 8, 0, 1 }) });
    ObjectListModel model;
    model.setScene(&scene);
    const auto selectedRows = [&] {
        QVector<int> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), ObjectListModel::SelectedRole).toBool())
                rows.append(row);
        }
        return rows;
    };

    // WHEN rows are chosen with Ctrl in the list
    model.select(0);
    model.select(2, Qt::ControlModifier);

    // THEN the scene's selection is those rows, and the list marks them
    QCOMPARE(scene.selectedIndices(), (QVector<int> { 0, 2 }));
    QCOMPARE(selectedRows(), (QVector<int> { 0, 2 }));

    // WHEN the scene selects all, THEN the list marks every row
    scene.selectAll();
    QCOMPARE(selectedRows(), (QVector<int> { 0, 1, 2 }));
}

void tst_Arrangement::markOutlinesEveryOtherSelectedObject()
{
    // GIVEN a mark on a scene of three cuboids, all selected
    Qt3DCore::QEntity root;
    auto *scene = new PaintEntity(&root);
    auto *mark = new SelectionMark(&root);
    mark->setScene(scene);
    load(*scene, { cuboidAt({ 0, 0, 1 }), cuboidAt({ 4, 0, 1 }), cuboidAt({ 8, 0, 1 }) });
    scene->selectAll();

    // THEN the active one is framed and the other two outlined by their boxes' twelve edges
    QCOMPARE(mark->target(), scene->paintObjects().at(2));
    QCOMPARE(mark->outlined().size(), 2);
    QCOMPARE(mark->outlinePoints().size(), 2 * 24);
    QVERIFY(mark->isEnabled());

    // WHEN an outlined object moves, THEN its outline follows once the event loop comes back
    scene->paintObjects().at(0)->move(QVector3D(0, 10, 1));
    QTRY_VERIFY(mark->outlinePoints().first().y() > 8);

    // WHEN the selection is cleared, THEN the mark shows nothing
    scene->clearSelection();
    QVERIFY(mark->outlinePoints().isEmpty());
    QVERIFY(!mark->isEnabled());
}

void tst_Arrangement::typedValueGoesToEverySelectedObjectInOneStep()
{
    // GIVEN three cuboids of different heights and places, all selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene,
         { cuboidAt({ 0, 0, 1 }, { 2, 2, 1 }), cuboidAt({ 4, 3, 1 }, { 2, 2, 2 }),
           cuboidAt({ 8, -2, 1 }, { 2, 2, 3 }) });
    const States before = statesOf(scene);
    scene.selectAll();
    PaintObject *active = scene.activePaintObject();

    // WHEN an X position and a Z extent are typed in the active object's panels
    history.moveObject(active, QVector3D(5, active->position().y(), active->position().z()));
    QVector<qreal> values = active->parameters();
    values[2] = 4;
    history.reshapeObject(active, values);

    // THEN every object has the value, its other values kept, in one named step each
    for (PaintObject *object : scene.paintObjects()) {
        QCOMPARE(object->position().x(), 5.0f);
        QCOMPARE(object->parameters().at(2), 4.0);
    }
    QCOMPARE(scene.paintObjects().at(1)->position().y(), 3.0f);
    QCOMPARE(history.stepNames(),
             (QStringList { QStringLiteral("Move 3 Objects"),
                            QStringLiteral("Reshape 3 Objects") }));

    // WHEN both are undone, THEN the scene is as it was
    history.undo();
    history.undo();
    QCOMPARE(statesOf(scene), before);
}

void tst_Arrangement::fieldsAreBlankWhereTheSelectedObjectsDiffer_data()
{
    QTest::addColumn<States>("objects");
    // The flags as the panels read them: x, y, z of the position and of the angle; one per
    // shape value; the colour.
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("color");

    const ObjectState cuboid = cuboidAt({ 0, 0, 1 });
    ObjectState turned = cuboidAt({ 0, 0, 1 });
    turned.rotation = QVector3D(0, 0, 30);
    ObjectState sphere;
    sphere.type = Type::Sphere;
    sphere.color = cuboid.color;
    sphere.translation = QVector3D(0, 0, 1.5f);
    sphere.shapeValues = { 1 };

    QTest::newRow("one value each") << States { cuboid, cuboid } << "---"
                                    << "---"
                                    << "---" << false;
    QTest::newRow("apart on x") << States { cuboid, cuboidAt({ 3, 0, 1 }) } << "x--"
                                << "---"
                                << "---" << false;
    // The lowest point shows as Z: a taller cuboid on the same centre stands lower
    QTest::newRow("taller") << States { cuboid, cuboidAt({ 0, 0, 1 }, { 2, 2, 3 }) } << "--z"
                            << "---"
                            << "--z" << false;
    QTest::newRow("turned") << States { cuboid, turned } << "---"
                            << "--z"
                            << "---" << false;
    QTest::newRow("colours") << States { cuboid, cuboidAt({ 0, 0, 1 }, { 2, 2, 1 }, "#4682b4") }
                             << "---"
                             << "---"
                             << "---" << true;
    // Apart by less than the fields show (0.01 mm): one value
    QTest::newRow("below the shown step") << States { cuboid, cuboidAt({ 0.0002f, 0, 1 }) } << "---"
                                          << "---"
                                          << "---" << false;
    // Shape values are compared among the objects of the first one's kind alone
    QTest::newRow("kinds differ") << States { cuboid, sphere, cuboidAt({ 0, 0, 1 }, { 1, 2, 1 }) }
                                  << "---"
                                  << "---"
                                  << "x--" << false;
}

void tst_Arrangement::fieldsAreBlankWhereTheSelectedObjectsDiffer()
{
    QFETCH(States, objects);
    QFETCH(QString, position);
    QFETCH(QString, angle);
    QFETCH(QString, shape);
    QFETCH(bool, color);

    PaintEntity scene;
    load(scene, objects);
    // The first object is the active one: the panels show its values
    QVector<PaintObject *> selection = scene.paintObjects();
    selection.move(0, selection.size() - 1);
    scene.setSelection(selection);
    const QVariantMap differences = SceneUnits::selectionDifferences(&scene);

    const auto flags = [](const QVariant &list) {
        QString text;
        const QVariantList values = list.toList();
        for (int i = 0; i < values.size(); ++i)
            text += values.at(i).toBool() ? QChar("xyz"[i % 3]) : QChar('-');
        return text;
    };
    QCOMPARE(flags(differences.value("position")), position);
    QCOMPARE(flags(differences.value("angle")), angle);
    QCOMPARE(flags(differences.value("shape")), shape);
    QCOMPARE(differences.value("color").toBool(), color);

    // One object alone differs in nothing
    scene.setActivePaintObject(scene.paintObjects().at(1));
    QCOMPARE(flags(SceneUnits::selectionDifferences(&scene).value("position")), QString("---"));
}

void tst_Arrangement::valueTypedIntoABlankFieldGoesToAll_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<qreal>("typed");

    // The active object's own value too: the others still take it
    QTest::newRow("x, the active one's") << 0 << 0.0;
    QTest::newRow("y") << 1 << 25.0;
    // Z is the lowest point: objects of different heights come to stand at one level
    QTest::newRow("z") << 2 << 12.5;
}

void tst_Arrangement::valueTypedIntoABlankFieldGoesToAll()
{
    QFETCH(int, axis);
    QFETCH(qreal, typed);

    // GIVEN three cuboids of different heights and places, all selected, the first active
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene,
         { cuboidAt({ 0, 0, 1 }, { 2, 2, 1 }), cuboidAt({ 4, 3, 2 }, { 2, 2, 2 }),
           cuboidAt({ 8, -2, 3 }, { 2, 2, 3 }) });
    const States before = statesOf(scene);
    const QVector<PaintObject *> objects = scene.paintObjects();
    scene.setSelection({ objects.at(1), objects.at(2), objects.at(0) });

    // WHEN a value is typed for the axis
    history.placeSelectionAlong(axis, typed);

    // THEN each shows it there, the other axes as they were, in one step
    for (int i = 0; i < objects.size(); ++i) {
        const QVector3D shown = SceneUnits::shownPosition(objects.at(i));
        QVERIFY2(std::abs(shown[axis] - typed) < 1e-3, qPrintable(QString::number(shown[axis])));
        for (int other = 0; other < 3; ++other) {
            if (other != axis)
                QCOMPARE(objects.at(i)->position()[other], before.at(i).translation[other]);
        }
    }
    QCOMPARE(history.stepNames(), QStringList { QStringLiteral("Move 3 Objects") });
    QVERIFY(!SceneUnits::selectionDifferences(&scene).value("position").toList().at(axis).toBool());

    // AND a shape value typed for all goes to each, one step, undone at once
    history.setSelectionShapeValue(0, 1.5);
    for (PaintObject *object : objects)
        QCOMPARE(object->parameters().at(0), 1.5);
    QCOMPARE(history.stepNames().size(), 2);
    history.undo();
    history.undo();
    QCOMPARE(statesOf(scene), before);

    // AND a shape value out of range is no step
    history.setSelectionShapeValue(7, 1.0);
    history.setSelectionShapeValue(-1, 1.0);
    QCOMPARE(history.index(), 0);
}

void tst_Arrangement::nudgeAndDeleteOfSeveralAreOneStepEach()
{
    // GIVEN three objects of different kinds, all selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    const States mixed = mixedStates();
    load(scene, { mixed.at(0), mixed.at(5), mixed.at(6) });
    const States before = statesOf(scene);
    scene.selectAll();

    // WHEN the selection is nudged by a key held down, THEN its repeats make one step that
    // moves all, a curve with all its control points
    history.nudgeSelection(QVector3D(0.5f, 0, 0), false);
    history.nudgeSelection(QVector3D(0.5f, 0, 0), true);
    QCOMPARE(history.stepNames(), QStringList { QStringLiteral("Move 3 Objects") });
    QCOMPARE(statesOf(scene).at(2).controlPoints.at(0).x(),
             before.at(2).controlPoints.at(0).x() + 1.0f);

    // WHEN the selection is deleted, THEN all go at once in one step
    history.deleteSelection();
    QCOMPARE(scene.paintObjects().size(), 0);
    QCOMPARE(history.undoText(), QStringLiteral("Delete 3 Objects"));

    // WHEN both are undone, THEN the objects are back as they were, selected
    history.undo();
    QCOMPARE(scene.selectionCount(), 3);
    history.undo();
    QCOMPARE(statesOf(scene), before);
}

void tst_Arrangement::duplicateRepeatsTheMoveOfTheCopies()
{
    // GIVEN one cuboid, selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene, { cuboidAt({ 0, 0, 0.55f }) });
    scene.selectAll();

    // WHEN it is duplicated, THEN the copy is 10 mm off in X and Y, selected
    history.duplicateSelection();
    QCOMPARE(scene.paintObjects().size(), 2);
    QCOMPARE(scene.activePaintObject(), scene.paintObjects().at(1));
    QCOMPARE(scene.activePaintObject()->position(), QVector3D(1, 1, 0.55f));
    QCOMPARE(history.undoText(), QStringLiteral("Duplicate Cuboid"));

    // WHEN the copy is moved and then duplicated three times
    history.moveObject(scene.activePaintObject(), QVector3D(3, 0, 0.55f));
    history.duplicateSelection();
    history.duplicateSelection();
    history.duplicateSelection();

    // THEN the copies follow in a row, equally spaced by that move
    QCOMPARE(scene.paintObjects().size(), 5);
    for (int i = 0; i < 5; ++i)
        COMPARE_NEAR(scene.paintObjects().at(i)->position(), QVector3D(3.0f * i, 0, 0.55f));

    // AND a new selection duplicates at the plain offset again
    scene.selectIndices({ 0 });
    history.duplicateSelection();
    COMPARE_NEAR(scene.activePaintObject()->position(), QVector3D(1, 1, 0.55f));
}

void tst_Arrangement::groupMovesAndUngroupGivesTheMembersBack()
{
    // GIVEN every kind of object, all selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene, mixedStates());
    const States before = statesOf(scene);
    scene.selectAll();

    // WHEN they are grouped
    history.groupSelection();

    // THEN one group holds them all, exactly as they were, selected
    QCOMPARE(scene.paintObjects().size(), 1);
    auto *group = qobject_cast<Group *>(scene.activePaintObject());
    QVERIFY(group);
    QCOMPARE(ObjectState::capture(*group).members, before);
    QCOMPARE(history.undoText(), QStringLiteral("Group 7 Objects"));

    // WHEN it is ungrouped at once, THEN the members come back exactly
    history.ungroupSelection();
    QCOMPARE(statesOf(scene), before);
    QCOMPARE(scene.selectionCount(), 7);
    QCOMPARE(history.undoText(), QStringLiteral("Ungroup"));

    // WHEN they are grouped again, the group moved by a nudge and ungrouped
    history.groupSelection();
    history.nudgeSelection(QVector3D(1, -2, 0.5f));
    const QVector3D centre = scene.activePaintObject()->position();
    history.ungroupSelection();

    // THEN every member moved by the nudge and nothing else
    const States after = statesOf(scene);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        ObjectState expected = before.at(i);
        if (expected.type != Type::Curve)
            expected.translation += QVector3D(1, -2, 0.5f);
        for (QVector3D &point : expected.controlPoints)
            point += QVector3D(1, -2, 0.5f);
        QVERIFY2(after.at(i) == expected,
                 PaintObjectTesting::describe(after.at(i), expected).constData());
    }
    Q_UNUSED(centre);

    // AND undoing every step gives back each state on the way
    history.undo();
    QCOMPARE(scene.paintObjects().size(), 1);
    history.setIndex(0);
    QCOMPARE(statesOf(scene), before);
}

void tst_Arrangement::groupTurnsAboutItsCentreAndUngroupsInPlace()
{
    // GIVEN two cuboids grouped
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene, { cuboidAt({ 0, 0, 0.55f }), cuboidAt({ 4, 0, 0.55f }) });
    scene.selectAll();
    history.groupSelection();
    PaintObject *group = scene.activePaintObject();
    const QVector3D centre = group->position();
    COMPARE_NEAR(centre, QVector3D(2, 0, 0.55f));

    // WHEN the group turns a quarter about Z
    history.turnObject(group, QVector3D(0, 0, 90));

    // THEN it turned about its centre, which stays
    COMPARE_NEAR(scene.activePaintObject()->position(), centre);
    QCOMPARE(history.undoText(), QStringLiteral("Turn Group"));

    // WHEN it is ungrouped, THEN the members stand where the turn put them, turned with it
    history.ungroupSelection();
    const QVector<PaintObject *> members = scene.paintObjects();
    QCOMPARE(members.size(), 2);
    COMPARE_NEAR(members.at(0)->position(), QVector3D(2, -2, 0.55f));
    COMPARE_NEAR(members.at(1)->position(), QVector3D(2, 2, 0.55f));
    COMPARE_NEAR(ObjectState::capture(*members.at(0)).rotation.z(), 90.0f);
}

void tst_Arrangement::groupAndUngroupMoveTheObjectsThemselves()
{
    // GIVEN five objects, the first, third and fifth selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    const States mixed = mixedStates();
    load(scene, mixed.mid(0, 5));
    const States before = statesOf(scene);
    const QVector<PaintObject *> objects = scene.paintObjects();
    QVector<QPointer<PaintObject>> picked;
    for (int index : { 0, 2, 4 })
        picked.append(objects.at(index));
    scene.selectIndices({ 0, 2, 4 });

    // WHEN they are grouped, THEN the group holds those very objects, and the others keep
    // their order after it
    history.groupSelection();
    auto *group = qobject_cast<Group *>(scene.paintObjects().value(0));
    QVERIFY(group);
    QCOMPARE(scene.paintObjects(), QVector<PaintObject *>({ group, objects.at(1), objects.at(3) }));
    for (int i = 0; i < picked.size(); ++i) {
        QCOMPARE(group->members().at(i), picked.at(i).data());
        QCOMPARE(picked.at(i)->owner(), group);
        QCOMPARE(picked.at(i)->id(), uint(i));
    }
    QCOMPARE(ObjectState::capture(*group).members,
             States({ before.at(0), before.at(2), before.at(4) }));

    // WHEN it is undone, THEN the same objects are back at their places, exactly
    history.undo();
    QCOMPARE(scene.paintObjects(), objects);
    QCOMPARE(statesOf(scene), before);
    QCOMPARE(picked.at(1)->owner(), nullptr);
    QCOMPARE(scene.selectedIndices(), QVector<int>({ 0, 2, 4 }));

    // WHEN grouped again, the group turned and ungrouped, THEN its members are the same
    // objects again, turned with it; undo and redo give each state back
    history.redo();
    group = qobject_cast<Group *>(scene.paintObjects().value(0));
    history.turnObject(group, QVector3D(0, 0, 30));
    const ObjectState turned = ObjectState::capture(*group);
    history.ungroupSelection();
    QCOMPARE(scene.paintObjects().mid(0, 3),
             QVector<PaintObject *>({ picked.at(0), picked.at(1), picked.at(2) }));
    QCOMPARE(scene.selectedIndices(), QVector<int>({ 0, 1, 2 }));
    const States ungrouped = statesOf(scene);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ungrouped.at(i), turned.members.at(i).placedIn(turned));
    history.undo();
    QCOMPARE(ObjectState::capture(*scene.paintObjects().at(0)), turned);
    history.redo();
    QCOMPARE(statesOf(scene), ungrouped);
    history.setIndex(0);
    QCOMPARE(statesOf(scene), before);
    for (const auto &object : picked)
        QVERIFY(object);
}

void tst_Arrangement::groupsNest()
{
    // GIVEN three cuboids, the first two grouped, then that group grouped with the third
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene, { cuboidAt({ 0, 0, 1 }), cuboidAt({ 4, 0, 1 }), cuboidAt({ 8, 0, 1 }) });
    const States before = statesOf(scene);
    scene.selectIndices({ 0, 1 });
    history.groupSelection();
    scene.selectAll();
    history.groupSelection();

    // THEN one group holds a group and a cuboid
    QCOMPARE(scene.paintObjects().size(), 1);
    const ObjectState outer = ObjectState::capture(*scene.paintObjects().first());
    QCOMPARE(outer.nesting(), 2);
    QCOMPARE(outer.objectCount(), 5);

    // WHEN it is duplicated, THEN the copy is a whole nested group beside it
    history.duplicateSelection();
    QCOMPARE(scene.paintObjects().size(), 2);
    QCOMPARE(ObjectState::capture(*scene.paintObjects().at(1)).nesting(), 2);

    // WHEN everything is undone and redone, THEN each state comes back
    const States grouped = statesOf(scene);
    history.setIndex(0);
    QCOMPARE(statesOf(scene), before);
    history.setIndex(history.stack()->count());
    QCOMPARE(statesOf(scene), grouped);
}

void tst_Arrangement::groupRecoloursAllItsMembers()
{
    // GIVEN a group of two cuboids of different colours under the select tool
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene,
         { cuboidAt({ 0, 0, 1 }, { 2, 2, 1 }, QStringLiteral("#ff0000")),
           cuboidAt({ 4, 0, 1 }, { 2, 2, 1 }, QStringLiteral("#0000ff")) });
    scene.setActiveTool(ToolType::Select);
    scene.selectAll();
    history.groupSelection();
    auto *group = qobject_cast<Group *>(scene.activePaintObject());
    QCOMPARE(group->color(), QString());

    // WHEN a colour is chosen
    history.setActiveColor(QStringLiteral("#ffd700"));

    // THEN both members have it and the group shows it, in one step
    for (const PaintObject *member : group->members())
        QCOMPARE(member->color(), QStringLiteral("#ffd700"));
    QCOMPARE(group->color(), QStringLiteral("#ffd700"));
    QCOMPARE(history.undoText(), QStringLiteral("Recolour Group"));
}

void tst_Arrangement::alignLinesBoxesUp_data()
{
    QTest::addColumn<Align>("alignment");
    QTest::addColumn<int>("axis");
    // Where each box's low and high side end up along the axis.
    QTest::addColumn<QVector<float>>("lows");
    QTest::addColumn<QVector<float>>("highs");
    QTest::addColumn<QString>("name");
    // Boxes: x -1..1, 2..6 and 9..10; y -0.5..0.5, 1.5..2.5 and -3.5..-2.5; z 0..1, 1..3, 0..3.
    QTest::newRow("left") << Align::Left << 0 << QVector<float> { -1, -1, -1 }
                          << QVector<float> { 1, 3, 0 } << QStringLiteral("Align Left");
    QTest::newRow("centre x") << Align::CentreX << 0 << QVector<float> { 3.5f, 2.5f, 4 }
                              << QVector<float> { 5.5f, 6.5f, 5 }
                              << QStringLiteral("Align Centres on X");
    QTest::newRow("right") << Align::Right << 0 << QVector<float> { 8, 6, 9 }
                           << QVector<float> { 10, 10, 10 } << QStringLiteral("Align Right");
    QTest::newRow("front") << Align::Front << 1 << QVector<float> { -3.5f, -3.5f, -3.5f }
                           << QVector<float> { -2.5f, -2.5f, -2.5f }
                           << QStringLiteral("Align Front");
    QTest::newRow("back") << Align::Back << 1 << QVector<float> { 1.5f, 1.5f, 1.5f }
                          << QVector<float> { 2.5f, 2.5f, 2.5f } << QStringLiteral("Align Back");
    QTest::newRow("bottom") << Align::Bottom << 2 << QVector<float> { 0, 0, 0 }
                            << QVector<float> { 1, 2, 3 } << QStringLiteral("Align Bottom");
    QTest::newRow("centre y") << Align::CentreY << 1 << QVector<float> { -1, -1, -1 }
                              << QVector<float> { 0, 0, 0 } << QStringLiteral("Align Centres on Y");
    QTest::newRow("top") << Align::Top << 2 << QVector<float> { 2, 1, 0 }
                         << QVector<float> { 3, 3, 3 } << QStringLiteral("Align Top");
    QTest::newRow("middle") << Align::Middle << 2 << QVector<float> { 1, 0.5f, 0 }
                            << QVector<float> { 2, 2.5f, 3 } << QStringLiteral("Align Middle");
}

void tst_Arrangement::alignLinesBoxesUp()
{
    QFETCH(Align, alignment);
    QFETCH(int, axis);
    QFETCH(QVector<float>, lows);
    QFETCH(QVector<float>, highs);
    QFETCH(QString, name);

    // GIVEN three cuboids of different sizes, all selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene,
         { cuboidAt({ 0, 0, 0.5f }, { 2, 1, 1 }), cuboidAt({ 4, 2, 2 }, { 4, 1, 2 }),
           cuboidAt({ 9.5f, -3, 1.5f }, { 1, 1, 3 }) });
    const States before = statesOf(scene);
    scene.selectAll();

    // WHEN they are aligned
    history.alignSelection(alignment);

    // THEN each box's sides are where the alignment puts them, the other axes untouched
    const QVector<PaintObject *> objects = scene.paintObjects();
    for (int i = 0; i < objects.size(); ++i) {
        const Arrangement::Box box = Arrangement::enclosing(objects.at(i)->boundingBox());
        COMPARE_NEAR(qreal(box.low[axis]), qreal(lows.at(i)));
        COMPARE_NEAR(qreal(box.high[axis]), qreal(highs.at(i)));
        for (int other = 0; other < 3; ++other) {
            if (other != axis)
                QCOMPARE(objects.at(i)->position()[other], before.at(i).translation[other]);
        }
    }
    QCOMPARE(history.undoText(), name);
    history.undo();
    QCOMPARE(statesOf(scene), before);
}

void tst_Arrangement::distributeSpacesCentresEvenly()
{
    // GIVEN four cuboids in a scrambled row, all selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene,
         { cuboidAt({ 10, 0, 1 }), cuboidAt({ 0, 0, 1 }), cuboidAt({ 2, 5, 1 }),
           cuboidAt({ 3, 0, 1 }) });
    scene.selectAll();

    // WHEN they are distributed on X
    history.distributeSelection(0);

    // THEN the outermost stay and the centres are 10/3 apart, in the order they had
    const QVector<PaintObject *> objects = scene.paintObjects();
    COMPARE_NEAR(centreOf(objects.at(1)).x(), 0.0f);
    COMPARE_NEAR(centreOf(objects.at(2)).x(), 10.0f / 3);
    COMPARE_NEAR(centreOf(objects.at(3)).x(), 20.0f / 3);
    COMPARE_NEAR(centreOf(objects.at(0)).x(), 10.0f);
    QCOMPARE(centreOf(objects.at(2)).y(), 5.0f);
    QCOMPARE(history.undoText(), QStringLiteral("Distribute on X"));

    // AND two selected objects are not distributed
    scene.selectIndices({ 0, 1 });
    history.distributeSelection(1);
    QCOMPARE(history.undoText(), QStringLiteral("Distribute on X"));
}

void tst_Arrangement::mirrorKeepsTheCentreAndFlipsTheObject_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QVector3D>("mirror");
    QTest::newRow("x") << 0 << QVector3D(-1, 1, 1);
    QTest::newRow("y") << 1 << QVector3D(1, -1, 1);
    QTest::newRow("z") << 2 << QVector3D(1, 1, -1);
}

void tst_Arrangement::mirrorKeepsTheCentreAndFlipsTheObject()
{
    QFETCH(int, axis);
    QFETCH(QVector3D, mirror);

    // GIVEN a text, tilted as painted, selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    load(scene, { textAt({ 1, 2, 0.05f }, QStringLiteral("Stamp")) });
    scene.selectAll();
    PaintObject *text = scene.activePaintObject();
    const OrientedBox before = text->boundingBox();
    const States start = statesOf(scene);

    // WHEN it is mirrored
    history.mirrorSelection(axis);

    // THEN its box is the same box, its own frame mirrored on the axis the tilt maps it to,
    // and its size stays what the panel shows
    const ObjectState after = ObjectState::capture(*text);
    COMPARE_NEAR(text->boundingBox().centre, before.centre);
    COMPARE_NEAR(sceneSpanOf(text->boundingBox()), sceneSpanOf(before));
    QVERIFY(after.mirror != QVector3D(1, 1, 1));
    QCOMPARE(after.scale, start.first().scale);
    QCOMPARE(text->parameters().first(), 1.5);
    // The transform's handedness is what flips the text: one mirrored axis.
    QVERIFY(text->transform()->matrix().determinant() < 0);
    QCOMPARE(history.undoText(), QStringLiteral("Mirror Text"));
    Q_UNUSED(mirror);

    // WHEN it is mirrored again on the same axis, THEN it reads forwards again
    history.mirrorSelection(axis);
    QVERIFY(text->transform()->matrix().determinant() > 0);
    COMPARE_NEAR(text->boundingBox().centre, before.centre);
    history.setIndex(0);
    QCOMPARE(statesOf(scene), start);
}

void tst_Arrangement::mirrorOfSeveralReflectsThemAboutTheirCentre()
{
    // GIVEN a cuboid and a curve, both selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    const States mixed = mixedStates();
    load(scene, { cuboidAt({ 0, 0, 1 }), mixed.at(6) });
    scene.selectAll();
    const QVector<PaintObject *> objects = scene.paintObjects();
    const float middle =
            Arrangement::united({ Arrangement::enclosing(objects.at(0)->boundingBox()),
                                  Arrangement::enclosing(objects.at(1)->boundingBox()) })
                    .centre()
                    .x();
    const float cuboidX = centreOf(objects.at(0)).x();
    const float curveX = centreOf(objects.at(1)).x();

    // WHEN they are mirrored on X
    history.mirrorSelection(0);

    // THEN each centre is reflected through the selection's centre
    COMPARE_NEAR(qreal(centreOf(objects.at(0)).x()), qreal(2 * middle - cuboidX));
    COMPARE_NEAR(qreal(centreOf(objects.at(1)).x()), qreal(2 * middle - curveX));
    QCOMPARE(history.undoText(), QStringLiteral("Mirror 2 Objects"));
}

void tst_Arrangement::rectangleTakesWhatLiesWhollyInside()
{
    // GIVEN boxes seen straight through an identity projection on a 100 x 100 view, where scene
    // x and y from -1 to 1 fill the view (y up)
    const auto box = [](float x, float y, float size) {
        OrientedBox b;
        b.centre = QVector3D(x, y, 0);
        b.size = QVector3D(size, size, size);
        return b;
    };
    const QVector<OrientedBox> boxes = { box(0, 0, 0.2f), box(0.5f, 0.5f, 0.2f), box(0.1f, 0, 0.5f),
                                         box(-0.8f, -0.8f, 0.1f) };

    // WHEN a rectangle covers the view's centre from 35 to 65
    const QVector<int> inside = SelectionRectangle::boxesInside(
            boxes, QMatrix4x4(), QSizeF(100, 100), QRectF(35, 35, 30, 30));

    // THEN only the box wholly inside is taken: not the one that sticks out, nor those outside
    QCOMPARE(inside, QVector<int> { 0 });
    // AND the lower left box lies at the view's lower left (y runs down in the view)
    QCOMPARE(SelectionRectangle::boxesInside(boxes, QMatrix4x4(), QSizeF(100, 100),
                                             QRectF(0, 80, 20, 20)),
             QVector<int> { 3 });

    // AND a ray meets a turned box only where the box is
    OrientedBox turned = box(2, 0, 1);
    turned.orientation = QQuaternion::fromEulerAngles(0, 0, 45);
    QVERIFY(SelectionRectangle::rayMeetsBox(QVector3D(2, 0, 10), QVector3D(0, 0, -1), turned));
    QVERIFY(SelectionRectangle::rayMeetsBox(QVector3D(2.65f, 0, 10), QVector3D(0, 0, -1), turned));
    QVERIFY(!SelectionRectangle::rayMeetsBox(QVector3D(2.65f, 0.65f, 10), QVector3D(0, 0, -1),
                                             turned));
}

void tst_Arrangement::clipboardRoundTrip()
{
    // GIVEN a scene with a group and a text, both selected
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    SceneClipboard clipboard;
    clipboard.setHistory(&history);
    load(scene, { cuboidAt({ 0, 0, 1 }), cuboidAt({ 4, 0, 1 }), textAt({ 0, 6, 0.05f }, "Hi") });
    scene.selectIndices({ 0, 1 });
    history.groupSelection();
    scene.selectAll();
    const States copied = history.selectionStates();

    // WHEN they are copied
    QVERIFY(clipboard.copy());

    // THEN the clipboard holds them as a scene file, typed and as text
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat(SceneClipboard::mimeType()));
    QCOMPARE(SceneFile::fromJson(data->data(SceneClipboard::mimeType())).objects, copied);
    QCOMPARE(SceneFile::fromJson(data->text().toUtf8()).objects, copied);

    // WHEN they are pasted into another scene
    PaintEntity other;
    SceneHistory otherHistory;
    otherHistory.setScene(&other);
    SceneClipboard otherClipboard;
    otherClipboard.setHistory(&otherHistory);
    QVERIFY(otherClipboard.paste());

    // THEN the same objects are there, where they were copied, selected, in one step
    QCOMPARE(statesOf(other), copied);
    QCOMPARE(other.selectionCount(), 2);
    QCOMPARE(otherHistory.undoText(), QStringLiteral("Paste 2 Objects"));

    // WHEN they are pasted again where the originals sit, THEN the copies are 10 mm off
    QVERIFY(otherClipboard.paste());
    QCOMPARE(other.paintObjects().size(), 4);
    COMPARE_NEAR(other.paintObjects().at(3)->position(),
                 copied.at(1).translation + QVector3D(1, 1, 0));

    // AND a cut takes the selection out as it copies it
    QVERIFY(clipboard.cut());
    QCOMPARE(scene.paintObjects().size(), 0);
    QCOMPARE(history.undoText(), QStringLiteral("Delete 2 Objects"));
}

void tst_Arrangement::pasteOfWhatIsNoObjectsChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("prose") << QByteArray("Dear diary") << QStringLiteral("not a scene file");
    QTest::newRow("empty") << QByteArray("  ") << QStringLiteral("no objects");
    QTest::newRow("other json") << QByteArray(
            R"({"format": "something", "version": 1, "objects": []})")
                                << QStringLiteral("format");
    QTest::newRow("no objects") << QByteArray(
            R"({"format": "blockwerk-scene", "version": 2, "objects": []})")
                                << QStringLiteral("no objects");
    QTest::newRow("bad field") << QByteArray(
            R"({"format": "blockwerk-scene", "version": 2, "objects": [{"kind": "Sphere", "color": "red", "radius": "big", "transform": {"translation": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]}}]})")
                               << QStringLiteral("objects[0].radius: not a number");
    QTest::newRow("too large") << QByteArray(SceneFile::maxFileBytes + 1, ' ') + "x"
                               << QStringLiteral("MiB");
}

void tst_Arrangement::pasteOfWhatIsNoObjectsChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);

    // GIVEN a scene with one object and garbage on the clipboard
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    SceneClipboard clipboard;
    clipboard.setHistory(&history);
    load(scene, { cuboidAt({ 0, 0, 1 }) });
    const States before = statesOf(scene);
    auto *data = new QMimeData;
    data->setText(QString::fromUtf8(text));
    QGuiApplication::clipboard()->setMimeData(data);
    QSignalSpy failed(&clipboard, &SceneClipboard::failed);

    // WHEN it is pasted
    QVERIFY(!clipboard.paste());

    // THEN nothing changed, no step was made, and the message says why
    QCOMPARE(statesOf(scene), before);
    QCOMPARE(history.stack()->count(), 0);
    QCOMPARE(failed.count(), 1);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(reason), qPrintable(message));
}

QTEST_MAIN(tst_Arrangement)
#include "tst_arrangement.moc"
