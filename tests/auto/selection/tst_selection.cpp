#include <algorithm>
#include <memory>

#include <QtCore/QPointer>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>

#include "document/objectstate.h"
#include "document/scenehistory.h"
#include "paintobjects/group.h"
#include "paintobjects/curve.h"
#include "paintobjects/paintobject.h"
#include "paintobjecttesting.h"
#include "scene/objectlistmodel.h"
#include "scene/paintentity.h"
#include "scene/selectionmark.h"
#include "scene/wirebox.h"
#include "view/sceneunits.h"

Q_DECLARE_METATYPE(ObjectState)

using PaintObjectTesting::click;
using ToolType = PaintEntity::ToolType;
using Type = PaintObject::Type;

namespace {

// The span of the box's corners along the scene's axes.
QVector3D sceneSpan(const OrientedBox &box)
{
    QVector3D low(1e9f, 1e9f, 1e9f);
    QVector3D high = -low;
    for (const float x : { -0.5f, 0.5f }) {
        for (const float y : { -0.5f, 0.5f }) {
            for (const float z : { -0.5f, 0.5f }) {
                const QVector3D corner =
                        box.centre + box.orientation.rotatedVector(box.size * QVector3D(x, y, z));
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], corner[axis]);
                    high[axis] = std::max(high[axis], corner[axis]);
                }
            }
        }
    }
    return high - low;
}

// Whether the point lies inside the box, or on its faces within the tolerance.
bool encloses(const OrientedBox &box, const QVector3D &point, float tolerance = 1e-3f)
{
    const QVector3D local = box.orientation.inverted().rotatedVector(point - box.centre);
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(local[axis]) > box.size[axis] * 0.5f + tolerance)
            return false;
    }
    return true;
}

ObjectState stateOf(Type type)
{
    ObjectState state;
    state.type = type;
    state.color = QStringLiteral("#3cb371");
    return state;
}

ObjectState placed(ObjectState state, const QVector3D &translation)
{
    state.translation = translation;
    return state;
}

// A cuboid, a group of a sphere and a group of a cone and a torus, and a text: the tree
// every list test of groups opens.
struct GroupScene
{
    GroupScene()
    {
        ObjectState inner = stateOf(Type::Group);
        inner.members = { placed(stateOf(Type::Cone), { 2, 0, 0.5f }),
                          placed(stateOf(Type::Torus), { 4, 0, 0.5f }) };
        ObjectState outer = stateOf(Type::Group);
        outer.members = { placed(stateOf(Type::Sphere), { -2, 1, 0.5f }), inner };
        scene.insertPaintObject(0, placed(stateOf(Type::Cuboid), { -4, -4, 0.5f }));
        group = qobject_cast<Group *>(scene.insertPaintObject(1, outer));
        scene.insertPaintObject(2, placed(stateOf(Type::ExtrudedText), { 4, 4, 0.5f }));
        model.setScene(&scene);
        history.setScene(&scene);
    }

    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            names.append(QString(model.data(index, ObjectListModel::DepthRole).toInt() * 2, ' ')
                         + model.data(index).toString());
        }
        return names;
    }

    PaintObject *sphere() const { return group->members().at(0); }
    Group *inner() const { return qobject_cast<Group *>(group->members().at(1)); }

    PaintEntity scene;
    ObjectListModel model;
    SceneHistory history;
    Group *group = nullptr;
};

} // namespace

// The keyboard's and the object list's ways into the scene, and the mark that shows what is
// selected, on a scene without a window.
class tst_Selection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void selectingByIndexPulsesLikeAClick();
    void deletingTheSelectionShrinksItAway();
    void deletingWithoutASelectionDoesNothing();
    void nudgeMovesByExactlyTheStep_data();
    void nudgeMovesByExactlyTheStep();
    void nudgingACurveMovesItsSelectedControlPoint();

    void boxEnclosesEveryKind_data();
    void boxEnclosesEveryKind();
    void markFollowsMovesTurnsAndReshapes();
    void markFramesTheCurvesSelectedControlPoint();
    void markGoesWithTheSelection();

    void listNamesObjectsByKindAndPlace();
    void listRenumbersAtOnceAfterADeletion();
    void listMarksTheSelectedRow();
    void listSelectsLikeAClick();
    void listEmptiesWhenTheSceneGoes();
    void listOpensGroupsToShowTheirMembers();
    void memberIsEditedOnItsOwnAsOneStep_data();
    void memberIsEditedOnItsOwnAsOneStep();
    void membersSelectSeveralButNeverWithObjectsOfTheList();
    void memberMadeAnewLeavesTheSelection();
    void memberOfAMovedGroupShowsWhereItIsInTheScene();
};

void tst_Selection::cleanup()
{
    QTRY_COMPARE(PaintObject::liveCount(), 0);
}

void tst_Selection::selectingByIndexPulsesLikeAClick()
{
    // GIVEN two cuboids
    PaintEntity scene;
    scene.insertPaintObject(0, stateOf(Type::Cuboid));
    PaintObject *second = scene.insertPaintObject(1, stateOf(Type::Cuboid));
    QSignalSpy selection(&scene, &PaintEntity::activePaintObjectChanged);

    // WHEN the second is selected by its index
    scene.selectPaintObjectAt(1);

    // THEN it is selected and pulses; an index out of range changes nothing
    QCOMPARE(scene.activePaintObject(), second);
    QCOMPARE(selection.count(), 1);
    QTRY_VERIFY(second->transform()->scale3D().x() > 1.0f);
    scene.selectPaintObjectAt(2);
    scene.selectPaintObjectAt(-1);
    QCOMPARE(scene.activePaintObject(), second);
    QCOMPARE(selection.count(), 1);
}

void tst_Selection::deletingTheSelectionShrinksItAway()
{
    // GIVEN two cuboids, the first selected
    PaintEntity scene;
    QPointer<PaintObject> first = scene.insertPaintObject(0, stateOf(Type::Cuboid));
    PaintObject *second = scene.insertPaintObject(1, stateOf(Type::Cuboid));
    scene.setActivePaintObject(first);

    // WHEN the selection is deleted
    scene.deleteActivePaintObject();

    // THEN it shrinks, as under the delete tool, and then leaves with the selection
    QVERIFY(first->isBeingDeleted());
    QCOMPARE(scene.paintObjects().size(), 2);
    QTRY_COMPARE(scene.paintObjects().size(), 1);
    QCOMPARE(scene.paintObjects().at(0), second);
    QCOMPARE(scene.activePaintObject(), nullptr);
    QTRY_VERIFY(first.isNull());
}

void tst_Selection::deletingWithoutASelectionDoesNothing()
{
    PaintEntity scene;
    PaintObject *object = scene.insertPaintObject(0, stateOf(Type::Sphere));
    QSignalSpy changes(&scene, &PaintEntity::paintObjectsChanged);

    scene.deleteActivePaintObject();

    QVERIFY(!object->isBeingDeleted());
    QTest::qWait(100);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(scene.paintObjects().size(), 1);
}

void tst_Selection::nudgeMovesByExactlyTheStep_data()
{
    QTest::addColumn<QVector3D>("step");

    QTest::newRow("x") << QVector3D(0.1f, 0, 0);
    QTest::newRow("-y") << QVector3D(0, -0.1f, 0);
    QTest::newRow("x by 1") << QVector3D(1, 0, 0);
    QTest::newRow("-y by 1") << QVector3D(0, -1, 0);
    QTest::newRow("z") << QVector3D(0, 0, 0.1f);
}

void tst_Selection::nudgeMovesByExactlyTheStep()
{
    QFETCH(QVector3D, step);
    // GIVEN a selected cone, turned
    PaintEntity scene;
    ObjectState state = stateOf(Type::Cone);
    state.translation = QVector3D(1.3f, -2.7f, 2.55f);
    state.rotation = QVector3D(90, 0, 30);
    PaintObject *cone = scene.insertPaintObject(0, state);
    scene.setActivePaintObject(cone);

    // WHEN it is nudged three times
    for (int i = 0; i < 3; ++i)
        scene.nudgeActivePaintObject(step);

    // THEN it moved by three steps along the scene's axes, whatever its turn
    COMPARE_NEAR(cone->position(), state.translation + 3 * step);
}

void tst_Selection::nudgingACurveMovesItsSelectedControlPoint()
{
    PaintEntity scene;
    ObjectState state = stateOf(Type::Curve);
    state.controlPoints = { { 0, 0, 0.21f }, { 1, 1, 0.37f }, { 2, 0, 0.37f } };
    state.selectedControlPoint = 2;
    auto *curve = static_cast<Curve *>(scene.insertPaintObject(0, state));
    scene.setActivePaintObject(curve);

    scene.nudgeActivePaintObject(QVector3D(0, 1, 0));

    QCOMPARE(curve->controlPoints().at(0), state.controlPoints.at(0));
    QCOMPARE(curve->controlPoints().at(1), state.controlPoints.at(1));
    COMPARE_NEAR(curve->controlPoints().at(2), QVector3D(2, 1, 0.37f));
}

void tst_Selection::boxEnclosesEveryKind_data()
{
    QTest::addColumn<ObjectState>("state");
    // Points of the object's surface in scene coordinates that the box must hold, and whose
    // extremes it must touch.
    QTest::addColumn<QVector<QVector3D>>("surface");

    ObjectState cuboid = stateOf(Type::Cuboid);
    cuboid.translation = QVector3D(1, 2, 0.55f);
    cuboid.shapeValues = { 2, 4, 1 };
    QTest::newRow("cuboid") << cuboid << QVector<QVector3D> { { 0, 0, 0.05f }, { 2, 4, 1.05f } };

    ObjectState cylinder = stateOf(Type::Cylinder);
    // Standing: its local Y axis turned onto the scene's Z.
    cylinder.translation = QVector3D(0, 0, 2.55f);
    cylinder.rotation = QVector3D(90, 0, 0);
    cylinder.shapeValues = { 5, 1, 0 };
    QTest::newRow("standing cylinder")
            << cylinder << QVector<QVector3D> { { -1, -1, 0.05f }, { 1, 1, 5.05f } };

    ObjectState torus = stateOf(Type::Torus);
    torus.translation = QVector3D(0, 0, 0.55f);
    torus.shapeValues = { 0.5, 2, 0 };
    QTest::newRow("torus") << torus
                           << QVector<QVector3D> { { -2.5f, -2.5f, 0.05f }, { 2.5f, 2.5f, 1.05f } };

    ObjectState sphere = stateOf(Type::Sphere);
    sphere.translation = QVector3D(-3, 1, 0.05f);
    sphere.scale = QVector3D(2, 2, 2);
    sphere.shapeValues = { 1.5 };
    QTest::newRow("scaled sphere")
            << sphere << QVector<QVector3D> { { -6, -2, -2.95f }, { 0, 4, 3.05f } };

    ObjectState curve = stateOf(Type::Curve);
    curve.controlPoints = { { 0, 0, 0.21f }, { 1, 3, 0.37f }, { 4, 0, 0.37f } };
    QTest::newRow("curve") << curve
                           << QVector<QVector3D> { { -0.16f, -0.16f, 0.05f },
                                                   { 4.16f, 3.16f, 0.53f } };
}

void tst_Selection::boxEnclosesEveryKind()
{
    QFETCH(ObjectState, state);
    QFETCH(QVector<QVector3D>, surface);
    PaintEntity scene;
    PaintObject *object = scene.insertPaintObject(0, state);

    const OrientedBox box = object->boundingBox();

    // The extremes given span exactly the box.
    const QVector3D low = surface.first();
    const QVector3D high = surface.last();
    COMPARE_NEAR(sceneSpan(box),
                 QVector3D(std::abs(high.x() - low.x()), std::abs(high.y() - low.y()),
                           std::abs(high.z() - low.z())));
    for (const QVector3D &point : surface)
        QVERIFY2(encloses(box, point), PaintObjectTesting::describe(point, box.centre).constData());
    COMPARE_NEAR(box.centre, (low + high) * 0.5f);
}

void tst_Selection::markFollowsMovesTurnsAndReshapes()
{
    // GIVEN a selected cuboid under a mark
    PaintEntity scene;
    SelectionMark mark;
    mark.setScene(&scene);
    ObjectState state = stateOf(Type::Cuboid);
    state.translation = QVector3D(0, 0, 0.55f);
    state.shapeValues = { 2, 2, 1 };
    PaintObject *cuboid = scene.insertPaintObject(0, state);
    scene.setActivePaintObject(cuboid);
    QVERIFY(mark.isEnabled());
    QCOMPARE(mark.target(), cuboid);
    const auto frameMatches = [&] {
        const OrientedBox frame = mark.objectFrame()->frame();
        const OrientedBox box = cuboid->boundingBox();
        // The frame stands off every face by the same margin.
        const QVector3D margin = (frame.size - box.size) * 0.5f;
        return PaintObjectTesting::fuzzyEqual(frame.centre, box.centre)
                && qFuzzyCompare(frame.orientation, box.orientation) && margin.x() > 0
                && qFuzzyCompare(margin.x(), margin.y()) && qFuzzyCompare(margin.x(), margin.z());
    };
    QVERIFY(frameMatches());
    QVERIFY(!mark.partFrame()->isEnabled());

    // WHEN it is moved, turned and reshaped, the frame follows each at once
    cuboid->move(QVector3D(3, -1, 0.55f));
    QVERIFY(frameMatches());
    COMPARE_NEAR(mark.objectFrame()->frame().centre, QVector3D(3, -1, 0.55f));
    cuboid->rotate(QVector3D(0, 0, 30));
    QVERIFY(frameMatches());
    cuboid->update({ 4, 1, 3 });
    QVERIFY(frameMatches());
    COMPARE_NEAR(mark.objectFrame()->frame().size - cuboid->boundingBox().size,
                 mark.objectFrame()->frame().size - QVector3D(4, 1, 3));
}

void tst_Selection::markFramesTheCurvesSelectedControlPoint()
{
    // GIVEN a curve under a mark
    PaintEntity scene;
    SelectionMark mark;
    mark.setScene(&scene);
    ObjectState state = stateOf(Type::Curve);
    state.controlPoints = { { 0, 0, 0.21f }, { 1, 3, 0.37f }, { 4, 0, 0.37f } };
    PaintObject *curve = scene.insertPaintObject(0, state);
    scene.setActiveTool(ToolType::Select);

    // WHEN it is selected by a click near its end point
    click(curve, Qt3DRender::QPickEvent::LeftButton, QVector3D(4, 0, 0.37f));

    // THEN the part frame is around the end sphere, and moves with it
    QVERIFY(mark.partFrame()->isEnabled());
    QTRY_COMPARE(curve->transform()->scale3D(), QVector3D(1, 1, 1));
    COMPARE_NEAR(mark.partFrame()->frame().centre, QVector3D(4, 0, 0.37f));
    curve->move(QVector3D(5, 1, 0.37f));
    COMPARE_NEAR(mark.partFrame()->frame().centre, QVector3D(5, 1, 0.37f));
    QVERIFY(encloses(mark.objectFrame()->frame(), QVector3D(5.16f, 1.16f, 0.53f)));

    // WHEN the start point is clicked, the part frame moves over to it
    click(curve, Qt3DRender::QPickEvent::LeftButton, QVector3D(0, 0, 0.21f));
    COMPARE_NEAR(mark.partFrame()->frame().centre, QVector3D(0, 0, 0.21f));
}

void tst_Selection::markGoesWithTheSelection()
{
    PaintEntity scene;
    SelectionMark mark;
    mark.setScene(&scene);
    QVERIFY(!mark.isEnabled());
    PaintObject *first = scene.insertPaintObject(0, stateOf(Type::Sphere));
    scene.insertPaintObject(1, stateOf(Type::Cuboid));

    // Cleared by a deselect
    scene.setActivePaintObject(first);
    QVERIFY(mark.isEnabled());
    scene.setActivePaintObject(nullptr);
    QVERIFY(!mark.isEnabled());
    QCOMPARE(mark.target(), nullptr);

    // Cleared when the selected object leaves, and no longer moved by it
    scene.setActivePaintObject(first);
    const OrientedBox before = mark.objectFrame()->frame();
    scene.removePaintObjectAt(0);
    QVERIFY(!mark.isEnabled());
    QCOMPARE(mark.target(), nullptr);
    QCOMPARE(mark.objectFrame()->frame().centre, before.centre);

    // And when the scene goes
    scene.setActivePaintObject(scene.paintObjects().at(0));
    QVERIFY(mark.isEnabled());
    auto doomed = std::make_unique<PaintEntity>();
    mark.setScene(doomed.get());
    QVERIFY(!mark.isEnabled());
    doomed->setActivePaintObject(doomed->insertPaintObject(0, stateOf(Type::Torus)));
    QVERIFY(mark.isEnabled());
    doomed.reset();
    QVERIFY(!mark.isEnabled());
    QCOMPARE(mark.scene(), nullptr);
}

void tst_Selection::listNamesObjectsByKindAndPlace()
{
    PaintEntity scene;
    ObjectListModel model;
    QAbstractItemModelTester tester(&model);
    model.setScene(&scene);
    QCOMPARE(model.rowCount(), 0);

    // Painting adds a row at once, from the press on
    scene.setActiveTool(ToolType::Cuboid);
    scene.onBasePlaneMousePressed(QVector3D(0, 0, 0.05f));
    QCOMPARE(model.rowCount(), 1);
    scene.setActiveTool(ToolType::Curve);
    scene.onBasePlaneMousePressed(QVector3D(1, 1, 0.05f));
    scene.insertPaintObject(2, stateOf(Type::ExtrudedText));

    const QStringList expected = { "Cuboid 1", "Curve 2", "Text 3" };
    QCOMPARE(model.rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        QCOMPARE(model.data(model.index(row), ObjectListModel::NameRole).toString(),
                 expected.at(row));
        QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toString(), expected.at(row));
    }
    QCOMPARE(model.data(model.index(1), ObjectListModel::KindRole).value<Type>(), Type::Curve);
    QCOMPARE(model.roleNames().value(ObjectListModel::NameRole), QByteArray("name"));
    QCOMPARE(model.roleNames().value(ObjectListModel::SelectedRole), QByteArray("selected"));
}

void tst_Selection::listRenumbersAtOnceAfterADeletion()
{
    // GIVEN three objects, the last selected
    PaintEntity scene;
    ObjectListModel model;
    QAbstractItemModelTester tester(&model);
    model.setScene(&scene);
    scene.insertPaintObject(0, stateOf(Type::Sphere));
    scene.insertPaintObject(1, stateOf(Type::Cone));
    scene.insertPaintObject(2, stateOf(Type::Torus));
    scene.setActivePaintObject(scene.paintObjects().at(2));
    QCOMPARE(model.selectedRow(), 2);

    // WHEN the first is deleted with its shrink
    scene.setActiveTool(ToolType::Delete);
    click(scene.paintObjects().at(0));
    QCOMPARE(model.rowCount(), 3);
    QTRY_COMPARE(model.rowCount(), 2);

    // THEN the rows after it move up and are renumbered, the selection with them
    QCOMPARE(model.data(model.index(0)).toString(), QStringLiteral("Cone 1"));
    QCOMPARE(model.data(model.index(1)).toString(), QStringLiteral("Torus 2"));
    QCOMPARE(model.selectedRow(), 1);
    QVERIFY(model.data(model.index(1), ObjectListModel::SelectedRole).toBool());

    // AND clearing the scene empties the list
    scene.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.selectedRow(), -1);
}

void tst_Selection::listMarksTheSelectedRow()
{
    PaintEntity scene;
    ObjectListModel model;
    model.setScene(&scene);
    scene.insertPaintObject(0, stateOf(Type::Sphere));
    scene.insertPaintObject(1, stateOf(Type::Cone));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy row(&model, &ObjectListModel::selectedRowChanged);

    scene.setActivePaintObject(scene.paintObjects().at(1));
    QCOMPARE(model.selectedRow(), 1);
    QVERIFY(!model.data(model.index(0), ObjectListModel::SelectedRole).toBool());
    QVERIFY(model.data(model.index(1), ObjectListModel::SelectedRole).toBool());
    QCOMPARE(changed.count(), 1);

    // Moving the selection repaints both rows; clearing it, the one that was marked
    scene.setActivePaintObject(scene.paintObjects().at(0));
    QCOMPARE(changed.count(), 3);
    scene.setActivePaintObject(nullptr);
    QCOMPARE(model.selectedRow(), -1);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
    QCOMPARE(row.count(), 3);
}

void tst_Selection::listSelectsLikeAClick()
{
    PaintEntity scene;
    ObjectListModel model;
    model.setScene(&scene);
    scene.insertPaintObject(0, stateOf(Type::Sphere));
    PaintObject *cone = scene.insertPaintObject(1, stateOf(Type::Cone));

    model.select(1);

    QCOMPARE(scene.activePaintObject(), cone);
    QCOMPARE(model.selectedRow(), 1);
    QTRY_VERIFY(cone->transform()->scale3D().x() > 1.0f);
    model.select(5);
    QCOMPARE(scene.activePaintObject(), cone);
}

void tst_Selection::listEmptiesWhenTheSceneGoes()
{
    ObjectListModel model;
    QAbstractItemModelTester tester(&model);
    {
        PaintEntity scene;
        model.setScene(&scene);
        scene.insertPaintObject(0, stateOf(Type::Sphere));
        QCOMPARE(model.rowCount(), 1);
    }
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.scene(), nullptr);
    model.select(0);
}

void tst_Selection::listOpensGroupsToShowTheirMembers()
{
    GroupScene fixture;
    QAbstractItemModelTester tester(&fixture.model);
    const QStringList closed = { "Cuboid 1", "Group 2", "Text 3" };
    QCOMPARE(fixture.rows(), closed);
    QVERIFY(fixture.model.data(fixture.model.index(1), ObjectListModel::ExpandableRole).toBool());
    QVERIFY(!fixture.model.data(fixture.model.index(0), ObjectListModel::ExpandableRole).toBool());

    // Opening the group shows its members one level in, numbered within it; the nested group
    // opens the same way
    QVERIFY(fixture.model.setExpanded(1, true));
    QVERIFY(fixture.model.setExpanded(3, true));
    const QStringList open = { "Cuboid 1",   "Group 2",     "  Sphere 1", "  Group 2",
                               "    Cone 1", "    Torus 2", "Text 3" };
    QCOMPARE(fixture.rows(), open);
    QVERIFY(fixture.model.data(fixture.model.index(3), ObjectListModel::ExpandedRole).toBool());
    QCOMPARE(fixture.model.objectAt(5), fixture.inner()->members().at(1));

    // A row that is no group opens nothing; closing the outer group hides all it holds, and it
    // opens again as it was
    QVERIFY(!fixture.model.setExpanded(0, true));
    QVERIFY(!fixture.model.setExpanded(42, true));
    QVERIFY(fixture.model.setExpanded(1, false));
    QCOMPARE(fixture.rows(), closed);
    fixture.model.setExpanded(1, true);
    QCOMPARE(fixture.rows(), open);

    // A change of the list keeps the groups open
    fixture.scene.insertPaintObject(0, stateOf(Type::Cylinder));
    QCOMPARE(fixture.rows().mid(1, 3), QStringList({ "Cuboid 2", "Group 3", "  Sphere 1" }));
}

void tst_Selection::memberIsEditedOnItsOwnAsOneStep_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("step");

    QTest::newRow("move") << 0 << "Move Sphere";
    QTest::newRow("turn") << 1 << "Turn Sphere";
    QTest::newRow("reshape") << 2 << "Reshape Sphere";
    QTest::newRow("colour") << 3 << "Recolour Sphere";
    QTest::newRow("nudge") << 4 << "Move Sphere";
    QTest::newRow("hole") << 5 << "Make Sphere a Hole";
}

void tst_Selection::memberIsEditedOnItsOwnAsOneStep()
{
    QFETCH(int, edit);
    QFETCH(QString, step);

    // GIVEN the sphere of the group chosen in the list
    GroupScene fixture;
    fixture.model.setExpanded(1, true);
    fixture.scene.setActiveTool(ToolType::Select);
    fixture.model.select(2);
    PaintObject *sphere = fixture.sphere();
    QCOMPARE(fixture.scene.activePaintObject(), sphere);
    QCOMPARE(fixture.model.selectedRow(), 2);
    QVERIFY(fixture.model.data(fixture.model.index(2), ObjectListModel::SelectedRole).toBool());
    QVERIFY(!fixture.model.data(fixture.model.index(1), ObjectListModel::SelectedRole).toBool());
    const ObjectState groupBefore = ObjectState::capture(*fixture.group);
    const ObjectState innerBefore = ObjectState::capture(*fixture.inner());
    const ObjectState sphereBefore = ObjectState::capture(*sphere);

    // WHEN the panels edit it
    switch (edit) {
    case 0:
        fixture.history.moveObject(sphere, sphere->position() + QVector3D(1, 0, 0));
        break;
    case 1:
        fixture.history.turnObject(sphere, QVector3D(0, 0, 30));
        break;
    case 2:
        fixture.history.reshapeObject(sphere, { sphere->parameters().at(0) + 0.5 });
        break;
    case 3:
        fixture.history.setActiveColor(QStringLiteral("#123456"));
        break;
    case 4:
        fixture.history.nudgeSelection(QVector3D(0, 1, 0));
        break;
    case 5:
        fixture.history.setHole(sphere, true);
        break;
    }

    // THEN it alone changed, in one step named after it, and is still the one selected
    QCOMPARE(fixture.history.stepNames(), QStringList { step });
    QVERIFY(ObjectState::capture(*sphere) != sphereBefore);
    QCOMPARE(ObjectState::capture(*fixture.inner()), innerBefore);
    QCOMPARE(fixture.group->transform()->matrix(), QMatrix4x4());
    QCOMPARE(fixture.scene.selectedPaintObjects(), { sphere });

    // AND undo gives the group back exactly, the member still selected
    fixture.history.undo();
    QCOMPARE(ObjectState::capture(*fixture.group), groupBefore);
    QCOMPARE(fixture.scene.activePaintObject(), sphere);
    fixture.history.redo();
    QVERIFY(ObjectState::capture(*sphere) != sphereBefore);
}

void tst_Selection::membersSelectSeveralButNeverWithObjectsOfTheList()
{
    GroupScene fixture;
    fixture.scene.setActiveTool(ToolType::Select);
    fixture.model.setExpanded(1, true);
    fixture.model.setExpanded(3, true);
    PaintObject *cone = fixture.inner()->members().at(0);

    // Ctrl and Shift add members, from any depth
    fixture.model.select(2);
    fixture.model.select(4, Qt::ControlModifier);
    fixture.model.select(3, Qt::ShiftModifier);
    QCOMPARE(fixture.scene.selectedPaintObjects(),
             QVector<PaintObject *>({ fixture.sphere(), cone, fixture.inner() }));
    QVERIFY(fixture.scene.selectionHoldsMembers());
    QVERIFY(fixture.scene.selectedIndices().isEmpty());
    for (int row = 0; row < fixture.model.rowCount(); ++row)
        QCOMPARE(fixture.model.data(fixture.model.index(row), ObjectListModel::SelectedRole)
                         .toBool(),
                 row >= 2 && row <= 4);

    // Edits of whole objects leave members alone: members in two frames align nowhere, and
    // Delete, Duplicate and Group do nothing to them
    fixture.history.alignSelection(SceneHistory::Align::Left);
    fixture.history.deleteSelection();
    fixture.history.duplicateSelection();
    fixture.history.groupSelection();
    QVERIFY(fixture.history.stepNames().isEmpty());
    QCOMPARE(fixture.scene.paintObjects().size(), 3);

    // Ctrl with an object of the list starts a selection of it alone, and back
    fixture.model.select(6, Qt::ControlModifier);
    QCOMPARE(fixture.scene.selectedPaintObjects(), { fixture.scene.paintObjects().at(2) });
    fixture.model.select(2, Qt::ControlModifier);
    QCOMPARE(fixture.scene.selectedPaintObjects(), { fixture.sphere() });
    fixture.model.select(2, Qt::ControlModifier);
    QCOMPARE(fixture.scene.selectionCount(), 0);

    // A click in the view picks the whole group
    click(fixture.sphere());
    QCOMPARE(fixture.scene.selectedPaintObjects(), { fixture.group });
    QCOMPARE(fixture.model.selectedRow(), 1);
}

void tst_Selection::memberMadeAnewLeavesTheSelection()
{
    // GIVEN the nested group's cone selected
    GroupScene fixture;
    PaintObject *cone = fixture.inner()->members().at(0);
    fixture.scene.setActivePaintObject(cone);
    QCOMPARE(fixture.scene.activePaintObject(), cone);
    // The list opens the groups around a member selected elsewhere
    QCOMPARE(fixture.model.selectedRow(), 4);

    // WHEN the group's members are made anew from other kinds
    ObjectState other = ObjectState::capture(*fixture.group);
    other.members[1].members = { stateOf(Type::Cuboid) };
    QSignalSpy rowsReset(&fixture.model, &QAbstractItemModel::modelReset);
    other.applyTo(*fixture.group);

    // THEN the old cone is nowhere: out of the selection, and the list shows the new member
    QCOMPARE(fixture.scene.selectionCount(), 0);
    QCOMPARE(fixture.scene.activePaintObject(), nullptr);
    QCOMPARE(rowsReset.count(), 1);
    QVERIFY(fixture.model.rowOf(cone) < 0);
    QVERIFY(fixture.rows().contains(QStringLiteral("    Cuboid 1")));

    // AND taking the group out lets go of a selected member
    fixture.scene.setActivePaintObject(fixture.sphere());
    fixture.scene.removePaintObjectAt(1);
    QCOMPARE(fixture.scene.selectionCount(), 0);
}

void tst_Selection::memberOfAMovedGroupShowsWhereItIsInTheScene()
{
    // GIVEN the group moved 3 units along x and turned a quarter about z
    GroupScene fixture;
    PaintObject *sphere = fixture.sphere();
    const QVector3D shownAtRest = SceneUnits::shownPosition(sphere);
    const QVector3D groupCentre = fixture.group->position();
    fixture.group->rotate(QVector3D(0, 0, 90));
    fixture.group->move(groupCentre + QVector3D(3, 0, 0));

    // THEN the sphere's position fields show the scene's place, not the one in its group
    const QVector3D shown = SceneUnits::shownPosition(sphere);
    const QVector3D centre = sphere->sceneBoundingBox().centre;
    QCOMPARE(SceneUnits::shownPosition(sphere).z(), shownAtRest.z());
    QVERIFY(std::abs(SceneUnits::toUnits(shown.x() - SceneUnits::shownPosition(fixture.group).x())
                     - (centre.x() - fixture.group->position().x()))
            < 1e-3);

    // AND a typed x moves it along the scene's x, as it shows
    const QVector3D wanted = shown + QVector3D(10, 0, 0);
    sphere->move(SceneUnits::translationFor(sphere, wanted));
    const QVector3D now = SceneUnits::shownPosition(sphere);
    QVERIFY2((now - wanted).length() < 1e-3f,
             qPrintable(QStringLiteral("%1 %2 %3").arg(now.x()).arg(now.y()).arg(now.z())));
}

QTEST_MAIN(tst_Selection)
#include "tst_selection.moc"
