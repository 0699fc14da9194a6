#include <memory>

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DRender/QEffect>
#include <Qt3DRender/QMaterial>

#include "document/scenefile.h"
#include "paintobjects/paintobject.h"
#include "paintobjecttesting.h"
#include "scene/objectlistmodel.h"
#include "geometry/objectbounds.h"
#include "geometry/units.h"
#include "paintobjects/curve.h"
#include "scene/paintentity.h"

using PaintObjectTesting::click;
using PaintObjectTesting::componentOf;
using PaintObjectTesting::entityOf;
using PaintObjectTesting::pickerOf;
using ToolType = PaintEntity::ToolType;

class tst_PaintEntity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void pressCreatesTheToolsKind_data();
    void pressCreatesTheToolsKind();
    void pressUnderSelectOrDeleteCreatesNothing_data();
    void pressUnderSelectOrDeleteCreatesNothing();
    void moveExtendsOnlyTheNewestObject();
    void idsStayDenseThroughRemoval();
    void overlappingDeletionsRemoveTheRightObjects();
    void clicksUnderACreationToolDoNothing();
    void selectingACurvePulsesTheControlPointNearestTheClick();
    void pickingFollowsTheTool_data();
    void pickingFollowsTheTool();
    void repickingTheSelectedObjectPulsesAndAnnouncesAgain();
    void removingTheSelectedObjectClearsTheSelectionFirst();
    void activeColorRulesPerTool_data();
    void activeColorRulesPerTool();
    void removedObjectIsDestroyedOnlyOnceTheEventLoopIsBack();
    void unsizedObjectTakesItsKindsDefaultSize_data();
    void unsizedObjectTakesItsKindsDefaultSize();
    void paintedObjectStandsOnWhatItWasPaintedOn_data();
    void paintedObjectStandsOnWhatItWasPaintedOn();
    void unsizedCurveIsDroppedUnannounced_data();
    void unsizedCurveIsDroppedUnannounced();
    void sizedObjectKeepsItsDraggedSize_data();
    void sizedObjectKeepsItsDraggedSize();
    void cancelledPaintLeavesNothing();
    void removedObjectNoLongerReachesTheScene_data();
    void removedObjectNoLongerReachesTheScene();
    void destructionReleasesEveryObject();
    void openingAScenePublishesTheListOnce();
    void stagedObjectsJoinTheSceneWithItsSharedParts_data();
    void stagedObjectsJoinTheSceneWithItsSharedParts();
    void discardedStagedObjectsLeaveTheSceneAsItWas_data();
    void discardedStagedObjectsLeaveTheSceneAsItWas();
    void aCurveGivenBackByItsGroupKeepsItsControlSpheres();

private:
    static void press(PaintEntity &scene, ToolType tool, int count = 1);
    static void deleteByClick(PaintEntity &scene, int id);
};

void tst_PaintEntity::press(PaintEntity &scene, ToolType tool, int count)
{
    scene.setActiveTool(tool);
    for (int i = 0; i < count; ++i)
        scene.onBasePlaneMousePressed(QVector3D(i, i, 0.05f));
}

void tst_PaintEntity::deleteByClick(PaintEntity &scene, int id)
{
    scene.setActiveTool(ToolType::Delete);
    click(scene.paintObjects().at(id));
}

void tst_PaintEntity::cleanup()
{
    // Every scene of a test is gone by now, and the objects with it.
    QTRY_COMPARE(PaintObject::liveCount(), 0);
}

void tst_PaintEntity::pressCreatesTheToolsKind_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<PaintObject::Type>("type");
    QTest::addColumn<QByteArray>("className");

    QTest::newRow("cuboid") << ToolType::Cuboid << PaintObject::Type::Cuboid
                            << QByteArray("Cuboid");
    QTest::newRow("sphere") << ToolType::Sphere << PaintObject::Type::Sphere
                            << QByteArray("Sphere");
    QTest::newRow("cone") << ToolType::Cone << PaintObject::Type::Cone << QByteArray("Cone");
    QTest::newRow("cylinder") << ToolType::Cylinder << PaintObject::Type::Cylinder
                              << QByteArray("Cylinder");
    QTest::newRow("torus") << ToolType::Torus << PaintObject::Type::Torus << QByteArray("Torus");
    QTest::newRow("text") << ToolType::ExtrudedText << PaintObject::Type::ExtrudedText
                          << QByteArray("ExtrudedText");
    QTest::newRow("curve") << ToolType::Curve << PaintObject::Type::Curve << QByteArray("Curve");
}

void tst_PaintEntity::pressCreatesTheToolsKind()
{
    QFETCH(ToolType, tool);
    QFETCH(PaintObject::Type, type);
    QFETCH(QByteArray, className);

    // GIVEN
    PaintEntity scene;
    QCOMPARE(scene.activeTool(), ToolType::Cuboid);
    QSignalSpy selectionSpy(&scene, &PaintEntity::activePaintObjectChanged);

    // WHEN
    press(scene, tool, 3);

    // THEN
    const auto objects = scene.paintObjects();
    QCOMPARE(objects.size(), 3);
    for (int i = 0; i < objects.size(); ++i) {
        PaintObject *object = objects[i];
        QCOMPARE(object->id(), uint(i));
        QCOMPARE(object->type(), type);
        QCOMPARE(QByteArray(object->metaObject()->className()), className);
        QCOMPARE(object->color(), QStringLiteral("#b22222"));
        QVERIFY(!pickerOf(object)->isEnabled());
        QVERIFY(PaintObjectTesting::entityOf(object)->parentNode() == &scene);
    }
    QCOMPARE(scene.activePaintObject(), nullptr);
    QCOMPARE(selectionSpy.count(), 0);
}

void tst_PaintEntity::pressUnderSelectOrDeleteCreatesNothing_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<int>("existing");

    QTest::newRow("select, empty scene") << ToolType::Select << 0;
    QTest::newRow("select, two objects") << ToolType::Select << 2;
    QTest::newRow("delete, empty scene") << ToolType::Delete << 0;
    QTest::newRow("delete, two objects") << ToolType::Delete << 2;
    QTest::newRow("outside the table, two objects") << ToolType(42) << 2;
}

void tst_PaintEntity::pressUnderSelectOrDeleteCreatesNothing()
{
    QFETCH(ToolType, tool);
    QFETCH(int, existing);

    // GIVEN
    PaintEntity scene;
    press(scene, ToolType::Sphere, existing);
    scene.setActiveTool(tool);
    scene.setActiveColor(QStringLiteral("#3cb371"));
    const int nodes = scene.findChildren<Qt3DCore::QNode *>().size();
    const auto before = scene.paintObjects();

    // WHEN
    scene.onBasePlaneMousePressed(QVector3D(1, 1, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(3, 3, 0.05f));

    // THEN nothing was created, and the move reached the newest existing object only
    QCOMPARE(scene.paintObjects(), before);
    QCOMPARE(scene.findChildren<Qt3DCore::QNode *>().size(), nodes);
    for (auto *object : before)
        QCOMPARE(object->color(), QStringLiteral("#b22222"));
}

void tst_PaintEntity::moveExtendsOnlyTheNewestObject()
{
    // GIVEN
    PaintEntity scene;
    scene.setActiveTool(ToolType::Sphere);

    // WHEN a move comes before any press
    scene.onBasePlaneMouseMoved(QVector3D(4, 4, 0.05f));

    // THEN
    QVERIFY(scene.paintObjects().isEmpty());

    // WHEN two spheres are pressed and the pointer moves
    scene.onBasePlaneMousePressed(QVector3D(0, 0, 0.05f));
    scene.onBasePlaneMousePressed(QVector3D(1, 1, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(4, 5, 0.05f));

    // THEN only the second one grew
    QCOMPARE(scene.paintObjects().at(0)->parameters(), QVector<qreal>({ 0.0 }));
    QCOMPARE(scene.paintObjects().at(1)->parameters(), QVector<qreal>({ 5.0 }));
}

void tst_PaintEntity::idsStayDenseThroughRemoval()
{
    // GIVEN three objects, the first one selected
    PaintEntity scene;
    press(scene, ToolType::Cuboid, 3);
    const auto objects = scene.paintObjects();
    scene.setActiveTool(ToolType::Select);
    click(objects[0]);
    QCOMPARE(scene.activePaintObject(), objects[0]);
    QSignalSpy selectionSpy(&scene, &PaintEntity::activePaintObjectChanged);
    QSignalSpy removalSpy(objects[1], &PaintObject::readyForDeletion);

    // WHEN the middle one is clicked with the delete tool
    deleteByClick(scene, 1);

    // THEN it leaves once its animation ends, and the last one takes its place
    QVERIFY(removalSpy.wait());
    QCOMPARE(removalSpy.at(0).at(0).toUInt(), 1u);
    QCOMPARE(scene.paintObjects(), QVector<PaintObject *>({ objects[0], objects[2] }));
    QCOMPARE(objects[0]->id(), 0u);
    QCOMPARE(objects[2]->id(), 1u);
    QCOMPARE(selectionSpy.count(), 0);
    QCOMPARE(scene.activePaintObject(), objects[0]);

    // WHEN the renumbered object is deleted, and a new one is pressed
    QSignalSpy lastRemovalSpy(objects[2], &PaintObject::readyForDeletion);
    deleteByClick(scene, 1);
    QVERIFY(lastRemovalSpy.wait());
    press(scene, ToolType::Torus);

    // THEN the new object takes the freed id
    QCOMPARE(lastRemovalSpy.at(0).at(0).toUInt(), 1u);
    QCOMPARE(scene.paintObjects().size(), 2);
    QCOMPARE(scene.paintObjects().at(1)->id(), 1u);
    QCOMPARE(scene.paintObjects().at(1)->type(), PaintObject::Type::Torus);
}

void tst_PaintEntity::overlappingDeletionsRemoveTheRightObjects()
{
    // GIVEN four objects
    PaintEntity scene;
    press(scene, ToolType::Sphere, 4);
    const auto objects = scene.paintObjects();
    QPointer<PaintObject> second = objects[1];
    QPointer<PaintObject> third = objects[2];

    // WHEN the third and then the second are deleted, both shrinking at once
    deleteByClick(scene, 2);
    deleteByClick(scene, 1);

    // THEN whichever ends first, the survivors keep their order and dense ids
    QTRY_VERIFY(second.isNull() && third.isNull());
    QCOMPARE(scene.paintObjects(), QVector<PaintObject *>({ objects[0], objects[3] }));
    QCOMPARE(objects[0]->id(), 0u);
    QCOMPARE(objects[3]->id(), 1u);
    QCOMPARE(objects[3]->transform()->scale3D(), QVector3D(1, 1, 1));
}

void tst_PaintEntity::clicksUnderACreationToolDoNothing()
{
    // GIVEN a selected object, and a creation tool chosen afterwards
    PaintEntity scene;
    press(scene, ToolType::Cuboid, 2);
    scene.setActiveTool(ToolType::Select);
    click(scene.paintObjects().at(0));
    QTRY_COMPARE(scene.paintObjects().at(0)->transform()->scale3D(), QVector3D(1, 1, 1));
    scene.setActiveTool(ToolType::Cuboid);
    QSignalSpy selectionSpy(&scene, &PaintEntity::activePaintObjectChanged);
    PaintObject *other = scene.paintObjects().at(1);
    QSignalSpy pickedSpy(other, &PaintObject::picked);

    // WHEN a click still arrives for the other object
    click(other);

    // THEN it neither pulses, nor is selected, nor goes
    QCOMPARE(pickedSpy.count(), 1);
    QCOMPARE(selectionSpy.count(), 0);
    QCOMPARE(scene.activePaintObject(), scene.paintObjects().at(0));
    QTest::qWait(100);
    QCOMPARE(other->transform()->scale3D(), QVector3D(1, 1, 1));
    QCOMPARE(scene.paintObjects().size(), 2);
}

void tst_PaintEntity::selectingACurvePulsesTheControlPointNearestTheClick()
{
    // GIVEN a drawn curve, its tube on the plate
    PaintEntity scene;
    scene.setActiveTool(ToolType::Curve);
    scene.onBasePlaneMousePressed(QVector3D(1, 2, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(4, 6, 0.05f));
    PaintObject *curve = scene.paintObjects().at(0);
    scene.setActiveTool(ToolType::Select);
    QVector3D positionWhenAnnounced;
    connect(&scene, &PaintEntity::activePaintObjectChanged, this,
            [&] { positionWhenAnnounced = scene.activePaintObject()->position(); });

    // WHEN it is clicked with the right button near its end
    click(curve, Qt3DRender::QPickEvent::RightButton, QVector3D(3.8f, 5.7f, 0.25f));

    // THEN the announcement already shows the end point, and the end sphere pulses
    QVERIFY(PaintObjectTesting::fuzzyEqual(positionWhenAnnounced,
                                           QVector3D(4, 6, Units::plateTop + Curve::tubeRadius)));
    Qt3DCore::QTransform *endSphere = curve->transform();
    QTRY_VERIFY(endSphere->scale3D().x() > 1.0f);
    QTRY_COMPARE(endSphere->scale3D(), QVector3D(1, 1, 1));
}

void tst_PaintEntity::pickingFollowsTheTool_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<bool>("picking");

    QTest::newRow("select") << ToolType::Select << true;
    QTest::newRow("delete") << ToolType::Delete << true;
    QTest::newRow("cuboid") << ToolType::Cuboid << false;
    QTest::newRow("sphere") << ToolType::Sphere << false;
    QTest::newRow("cone") << ToolType::Cone << false;
    QTest::newRow("cylinder") << ToolType::Cylinder << false;
    QTest::newRow("torus") << ToolType::Torus << false;
    QTest::newRow("text") << ToolType::ExtrudedText << false;
    QTest::newRow("curve") << ToolType::Curve << false;
    QTest::newRow("outside the table") << ToolType(42) << false;
}

void tst_PaintEntity::pickingFollowsTheTool()
{
    QFETCH(ToolType, tool);
    QFETCH(bool, picking);

    // GIVEN a selected object among others, and picking set to the opposite of what is expected
    PaintEntity scene;
    press(scene, ToolType::Cuboid, 2);
    press(scene, ToolType::Curve);
    scene.setActiveTool(ToolType::Select);
    click(scene.paintObjects().at(1));
    PaintObject *selected = scene.activePaintObject();
    QVERIFY(selected);
    scene.setActiveTool(picking ? ToolType::Cuboid : ToolType::Select);
    QSignalSpy selectionSpy(&scene, &PaintEntity::activePaintObjectChanged);

    // WHEN
    scene.setActiveTool(tool);

    // THEN
    QCOMPARE(scene.activeTool(), tool);
    for (auto *object : scene.paintObjects())
        QCOMPARE(pickerOf(object)->isEnabled(), picking);
    QCOMPARE(scene.activePaintObject(), selected);
    QCOMPARE(selectionSpy.count(), 0);
}

void tst_PaintEntity::repickingTheSelectedObjectPulsesAndAnnouncesAgain()
{
    // GIVEN a selected object whose pulse has ended
    PaintEntity scene;
    press(scene, ToolType::Sphere, 2);
    scene.setActiveTool(ToolType::Select);
    PaintObject *object = scene.paintObjects().at(1);
    QSignalSpy selectionSpy(&scene, &PaintEntity::activePaintObjectChanged);
    click(object);
    QCOMPARE(selectionSpy.count(), 1);
    QCOMPARE(scene.activePaintObject(), object);
    QTRY_VERIFY(object->transform()->scale3D().x() > 1.0f);
    QTRY_COMPARE(object->transform()->scale3D(), QVector3D(1, 1, 1));

    // WHEN it is picked again
    click(object);

    // THEN it pulses again and the selection is announced again
    QCOMPARE(selectionSpy.count(), 2);
    QCOMPARE(scene.activePaintObject(), object);
    QTRY_VERIFY(object->transform()->scale3D().x() > 1.0f);
    QTRY_COMPARE(object->transform()->scale3D(), QVector3D(1, 1, 1));
    QCOMPARE(scene.paintObjects().at(0)->transform()->scale3D(), QVector3D(1, 1, 1));
}

void tst_PaintEntity::removingTheSelectedObjectClearsTheSelectionFirst()
{
    // GIVEN a selected object
    PaintEntity scene;
    press(scene, ToolType::Cone, 2);
    scene.setActiveTool(ToolType::Select);
    PaintObject *object = scene.paintObjects().at(0);
    click(object);
    QCOMPARE(scene.activePaintObject(), object);

    bool seen = false;
    connect(&scene, &PaintEntity::activePaintObjectChanged, this, [&] {
        seen = true;
        QCOMPARE(scene.activePaintObject(), nullptr);
        QVERIFY(scene.paintObjects().contains(object));
        QCOMPARE(object->type(), PaintObject::Type::Cone);
    });

    // WHEN it is deleted
    deleteByClick(scene, 0);

    // THEN the selection went while the object was still in the scene
    QTRY_VERIFY(seen);
    QCOMPARE(scene.activePaintObject(), nullptr);
    QCOMPARE(scene.paintObjects().size(), 1);
    QCOMPARE(scene.paintObjects().at(0)->id(), 0u);
}

void tst_PaintEntity::activeColorRulesPerTool_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QString>("selectedColor");

    QTest::newRow("select recolours the selection") << ToolType::Select << "#3cb371";
    QTest::newRow("delete keeps it") << ToolType::Delete << "#b22222";
    QTest::newRow("cuboid keeps it") << ToolType::Cuboid << "#b22222";
    QTest::newRow("curve keeps it") << ToolType::Curve << "#b22222";
}

void tst_PaintEntity::activeColorRulesPerTool()
{
    QFETCH(ToolType, tool);
    QFETCH(QString, selectedColor);

    // GIVEN a selected object and another one
    PaintEntity scene;
    press(scene, ToolType::Cylinder, 2);
    scene.setActiveTool(ToolType::Select);
    PaintObject *selected = scene.paintObjects().at(0);
    click(selected);
    scene.setActiveTool(tool);

    // WHEN
    scene.setActiveColor(QStringLiteral("#3cb371"));

    // THEN
    QCOMPARE(scene.activeColor(), QStringLiteral("#3cb371"));
    QCOMPARE(selected->color(), selectedColor);
    QCOMPARE(scene.paintObjects().at(1)->color(), QStringLiteral("#b22222"));

    // WHEN a new object is pressed
    press(scene, ToolType::Torus);

    // THEN it takes the new colour
    QCOMPARE(scene.paintObjects().at(2)->color(), QStringLiteral("#3cb371"));
}

void tst_PaintEntity::removedObjectIsDestroyedOnlyOnceTheEventLoopIsBack()
{
    // GIVEN
    PaintEntity scene;
    press(scene, ToolType::ExtrudedText, 2);
    QCOMPARE(PaintObject::liveCount(), 2);
    QPointer<PaintObject> object = scene.paintObjects().at(0);
    QPointer<Qt3DCore::QEntity> entity = PaintObjectTesting::entityOf(object);

    // Connected after the scene, so it runs once the scene has dropped the object.
    bool aliveInNotification = false;
    connect(object.data(), &PaintObject::readyForDeletion, this, [&] {
        aliveInNotification = !object.isNull() && !entity.isNull()
                && !scene.paintObjects().contains(object.data()) && PaintObject::liveCount() == 2;
    });

    // WHEN
    deleteByClick(scene, 0);

    // THEN
    QTRY_VERIFY(object.isNull());
    QVERIFY(aliveInNotification);
    QVERIFY(entity.isNull());
    QCOMPARE(PaintObject::liveCount(), 1);
}

void tst_PaintEntity::paintedObjectStandsOnWhatItWasPaintedOn_data()
{
    QTest::addColumn<ToolType>("tool");
    // The height of the face pressed: the plate's top, or another object's top.
    QTest::addColumn<float>("ground");

    const QVector<QPair<const char *, ToolType>> kinds {
        { "cuboid", ToolType::Cuboid }, { "sphere", ToolType::Sphere },
        { "cone", ToolType::Cone },     { "cylinder", ToolType::Cylinder },
        { "torus", ToolType::Torus },   { "text", ToolType::ExtrudedText },
        { "curve", ToolType::Curve },
    };
    for (const auto &kind : kinds) {
        QTest::addRow("%s on the plate", kind.first) << kind.second << Units::plateTop;
        QTest::addRow("%s on a face", kind.first) << kind.second << 1.25f;
    }
}

void tst_PaintEntity::paintedObjectStandsOnWhatItWasPaintedOn()
{
    QFETCH(ToolType, tool);
    QFETCH(float, ground);

    // GIVEN a press at that height
    PaintEntity scene;
    scene.setActiveTool(tool);
    scene.onBasePlaneMousePressed(QVector3D(1, 2, ground));

    // WHEN the drag sizes the object there and ends
    scene.onBasePlaneMouseMoved(QVector3D(2.5f, 3, ground));
    const float whileSized = ObjectBounds::of(*scene.paintObjects().constFirst()).min.z();
    scene.finishPaint();

    // THEN its lowest point is on that face all along, neither floating nor sunk into it
    QCOMPARE(scene.paintObjects().size(), 1);
    const float bottom = ObjectBounds::of(*scene.paintObjects().constFirst()).min.z();
    QVERIFY2(std::abs(whileSized - ground) < 1e-5f, QByteArray::number(whileSized));
    QVERIFY2(std::abs(bottom - ground) < 1e-5f, QByteArray::number(bottom));
}

void tst_PaintEntity::unsizedObjectTakesItsKindsDefaultSize_data()
{
    QTest::addColumn<ToolType>("tool");
    // Plate points the pointer moved through after the press at (1, 2), if any.
    QTest::addColumn<QVector<QVector3D>>("moves");
    QTest::addColumn<QVector<qreal>>("parameters");
    // Where its middle stands in plan: on the pressed point.
    QTest::addColumn<QPointF>("position");

    const QVector<QVector3D> click;
    QTest::newRow("cuboid, click")
            << ToolType::Cuboid << click << QVector<qreal> { 2, 2, 1 } << QPointF(1, 2);
    QTest::newRow("sphere, click")
            << ToolType::Sphere << click << QVector<qreal> { 1 } << QPointF(1, 2);
    QTest::newRow("cone, click") << ToolType::Cone << click << QVector<qreal> { 5, 1, 0.1 }
                                 << QPointF(1, 2);
    QTest::newRow("cylinder, click")
            << ToolType::Cylinder << click << QVector<qreal> { 5, 1, 0 } << QPointF(1, 2);
    QTest::newRow("torus, click") << ToolType::Torus << click << QVector<qreal> { 0.5, 1.5, 0 }
                                  << QPointF(1, 2);
    QTest::newRow("text, click") << ToolType::ExtrudedText << click << QVector<qreal> { 1 }
                                 << QPointF(1, 2);
    QTest::newRow("cuboid, jitter of a click")
            << ToolType::Cuboid
            << QVector<QVector3D> { QVector3D(1.03f, 2.02f, 0.05f), QVector3D(1.05f, 1.96f, 0.05f) }
            << QVector<qreal> { 2, 2, 1 } << QPointF(1, 2);
    QTest::newRow("sphere, dragged back to its press")
            << ToolType::Sphere
            << QVector<QVector3D> { QVector3D(4, 5, 0.05f), QVector3D(1, 2, 0.05f) }
            << QVector<qreal> { 1 } << QPointF(1, 2);
}

void tst_PaintEntity::unsizedObjectTakesItsKindsDefaultSize()
{
    QFETCH(ToolType, tool);
    QFETCH(QVector<QVector3D>, moves);
    QFETCH(QVector<qreal>, parameters);
    QFETCH(QPointF, position);

    // GIVEN a press that has not sized its object
    PaintEntity scene;
    QSignalSpy finishedSpy(&scene, &PaintEntity::paintFinished);
    scene.setActiveTool(tool);
    scene.onBasePlaneMousePressed(QVector3D(1, 2, 0.05f));
    for (const QVector3D &move : moves)
        scene.onBasePlaneMouseMoved(move);
    QCOMPARE(finishedSpy.count(), 0);

    // WHEN the button is released
    scene.finishPaint();

    // THEN the object stands at its kind's default size on the pressed point, its lowest point
    // on the plate's top, and is announced
    QCOMPARE(scene.paintObjects().size(), 1);
    PaintObject *object = scene.paintObjects().constFirst();
    COMPARE_NEAR(object->parameters(), parameters);
    COMPARE_NEAR(object->position(),
                 QVector3D(float(position.x()), float(position.y()), object->position().z()));
    QVERIFY2(std::abs(ObjectBounds::of(*object).min.z() - Units::plateTop) < 1e-5f,
             QByteArray::number(ObjectBounds::of(*object).min.z()));
    QCOMPARE(finishedSpy.count(), 1);
    QCOMPARE(finishedSpy.at(0).at(0).value<PaintObject *>(), object);

    // WHEN the gesture's end arrives twice, as a release and a click do
    scene.finishPaint();

    // THEN it is announced once
    QCOMPARE(finishedSpy.count(), 1);
}

void tst_PaintEntity::unsizedCurveIsDroppedUnannounced_data()
{
    QTest::addColumn<QVector<QVector3D>>("moves");

    QTest::newRow("click") << QVector<QVector3D>();
    QTest::newRow("jitter of a click") << QVector<QVector3D> { QVector3D(1.04f, 2.03f, 0.05f) };
    QTest::newRow("dragged back to its press")
            << QVector<QVector3D> { QVector3D(5, 2, 0.05f), QVector3D(1, 2, 0.05f) };
}

void tst_PaintEntity::unsizedCurveIsDroppedUnannounced()
{
    QFETCH(QVector<QVector3D>, moves);

    // GIVEN a sphere already painted, and a curve pressed and not drawn out
    PaintEntity scene;
    press(scene, ToolType::Sphere);
    scene.finishPaint();
    PaintObject *sphere = scene.paintObjects().constFirst();
    QSignalSpy finishedSpy(&scene, &PaintEntity::paintFinished);
    QSignalSpy listSpy(&scene, &PaintEntity::paintObjectsChanged);
    scene.setActiveTool(ToolType::Curve);
    scene.onBasePlaneMousePressed(QVector3D(1, 2, 0.05f));
    for (const QVector3D &move : moves)
        scene.onBasePlaneMouseMoved(move);
    QPointer<PaintObject> curve = scene.paintObjects().constLast();

    // WHEN the button is released
    scene.finishPaint();

    // THEN the curve goes, unannounced, and the sphere stays as it was
    QCOMPARE(scene.paintObjects(), QVector<PaintObject *> { sphere });
    QCOMPARE(finishedSpy.count(), 0);
    QCOMPARE(listSpy.count(), 2);
    QCOMPARE(sphere->parameters(), QVector<qreal> { 1 });
    QTRY_VERIFY(curve.isNull());
}

void tst_PaintEntity::sizedObjectKeepsItsDraggedSize_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QVector<qreal>>("parameters");

    QTest::newRow("cuboid") << ToolType::Cuboid << QVector<qreal> { 3, 4, 1 };
    QTest::newRow("sphere") << ToolType::Sphere << QVector<qreal> { 5 };
    QTest::newRow("torus") << ToolType::Torus << QVector<qreal> { 0.5, 5, 0 };
    QTest::newRow("curve") << ToolType::Curve << QVector<qreal>();
}

void tst_PaintEntity::sizedObjectKeepsItsDraggedSize()
{
    QFETCH(ToolType, tool);
    QFETCH(QVector<qreal>, parameters);

    // GIVEN a drag from (1, 1) out to (4, 5)
    PaintEntity scene;
    QSignalSpy finishedSpy(&scene, &PaintEntity::paintFinished);
    scene.setActiveTool(tool);
    scene.onBasePlaneMousePressed(QVector3D(1, 1, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(2, 2, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(4, 5, 0.05f));

    // WHEN the button is released
    scene.finishPaint();

    // THEN the object keeps the dragged size and is announced
    QCOMPARE(scene.paintObjects().size(), 1);
    COMPARE_NEAR(scene.paintObjects().constFirst()->parameters(), parameters);
    QCOMPARE(finishedSpy.count(), 1);
}

void tst_PaintEntity::cancelledPaintLeavesNothing()
{
    // GIVEN a painted cuboid, and a cuboid being dragged out
    PaintEntity scene;
    press(scene, ToolType::Cuboid);
    scene.onBasePlaneMouseMoved(QVector3D(3, 3, 0.05f));
    scene.finishPaint();
    PaintObject *first = scene.paintObjects().constFirst();
    const QVector<qreal> firstSize = first->parameters();
    QSignalSpy finishedSpy(&scene, &PaintEntity::paintFinished);
    scene.onBasePlaneMousePressed(QVector3D(-4, -4, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(-2, -1, 0.05f));
    QPointer<PaintObject> second = scene.paintObjects().constLast();

    // WHEN the gesture turns into a pan, and its buttons are released
    scene.cancelPaint();
    scene.finishPaint();

    // THEN only the first cuboid is left, untouched, and nothing was announced
    QCOMPARE(scene.paintObjects(), QVector<PaintObject *> { first });
    QCOMPARE(first->parameters(), firstSize);
    QCOMPARE(finishedSpy.count(), 0);
    QTRY_VERIFY(second.isNull());

    // WHEN a cancel comes with no gesture under way
    scene.cancelPaint();

    // THEN it removes nothing
    QCOMPARE(scene.paintObjects(), QVector<PaintObject *> { first });
}

void tst_PaintEntity::removedObjectNoLongerReachesTheScene_data()
{
    QTest::addColumn<QString>("removal");

    QTest::newRow("deletion by click") << QStringLiteral("click");
    QTest::newRow("removal at an index") << QStringLiteral("index");
    QTest::newRow("cancelled paint") << QStringLiteral("cancel");
    QTest::newRow("clearing the scene") << QStringLiteral("clear");
}

void tst_PaintEntity::removedObjectNoLongerReachesTheScene()
{
    QFETCH(QString, removal);

    // GIVEN the first of two objects removed, and waiting for its deferred release
    PaintEntity scene;
    press(scene, ToolType::Sphere, 2);
    QPointer<PaintObject> removed = scene.paintObjects().at(0);
    if (removal == QLatin1String("cancel")) {
        // The object being painted is the newest: let the other one be it.
        removed = scene.paintObjects().at(1);
        scene.cancelPaint();
    } else if (removal == QLatin1String("click")) {
        // Back from the wait as the shrink ends, before the event loop releases the object.
        QSignalSpy shrunk(removed.data(), &PaintObject::readyForDeletion);
        deleteByClick(scene, 0);
        QVERIFY(shrunk.wait());
    } else if (removal == QLatin1String("index")) {
        scene.removePaintObjectAt(0);
    } else {
        scene.clear();
    }
    QVERIFY(removed);
    QVERIFY(!scene.paintObjects().contains(removed.data()));
    const QVector<PaintObject *> remaining = scene.paintObjects();
    QSignalSpy selectionSpy(&scene, &PaintEntity::activePaintObjectChanged);
    QSignalSpy strayPressSpy(&scene, &PaintEntity::strayPress);
    QSignalSpy listSpy(&scene, &PaintEntity::paintObjectsChanged);

    // WHEN the removed object still signals with the id that now belongs to another object
    for (ToolType tool : { ToolType::Select, ToolType::Delete }) {
        scene.setActiveTool(tool);
        emit removed->picked(0);
        emit removed->readyForDeletion(0);
    }
    emit removed->strayPressed(QVector3D(1, 1, 0.05f), Qt::LeftButton);

    // THEN the scene hears none of it
    QCOMPARE(scene.paintObjects(), remaining);
    QCOMPARE(scene.activePaintObject(), nullptr);
    QCOMPARE(selectionSpy.count(), 0);
    QCOMPARE(strayPressSpy.count(), 0);
    QCOMPARE(listSpy.count(), 0);
    for (PaintObject *object : remaining)
        QCOMPARE(object->transform()->scale3D(), QVector3D(1, 1, 1));
    QTRY_VERIFY(removed.isNull());
}

void tst_PaintEntity::destructionReleasesEveryObject()
{
    // GIVEN a scene with one object of each kind, one of them in its deletion animation, and
    // objects of an open in steps: staged ones outside the scene and in it, and dropped ones
    // waiting to be destroyed
    auto scene = std::make_unique<PaintEntity>();
    for (int tool = int(ToolType::Cuboid); tool <= int(ToolType::Curve); ++tool)
        press(*scene, ToolType(tool));
    QCOMPARE(PaintObject::liveCount(), 7);
    deleteByClick(*scene, 3);
    const QVector<ObjectState> states = SceneFile::capture(*scene);
    for (int i = 0; i < 3; ++i)
        scene->stagePaintObject(states.at(i));
    QVERIFY(scene->bringNextStagedIn());
    scene->discardStaged();
    for (int i = 3; i < states.size(); ++i)
        scene->stagePaintObject(states.at(i));
    QVERIFY(scene->bringNextStagedIn());
    QCOMPARE(PaintObject::liveCount(), 7 + states.size());
    QSignalSpy selectionSpy(scene.get(), &PaintEntity::activePaintObjectChanged);

    // WHEN
    scene.reset();

    // THEN
    QCOMPARE(PaintObject::liveCount(), 0);
    QCOMPARE(selectionSpy.count(), 0);
}

void tst_PaintEntity::openingAScenePublishesTheListOnce()
{
    // GIVEN a scene of a few objects shown in the object list
    PaintEntity scene;
    ObjectState cuboid;
    cuboid.type = PaintObject::Type::Cuboid;
    cuboid.color = QStringLiteral("#4682b4");
    cuboid.shapeValues = { 1, 1, 1 };
    SceneFile::load(scene, { cuboid, cuboid, cuboid });
    ObjectListModel list;
    list.setScene(&scene);
    QSignalSpy changed(&scene, &PaintEntity::paintObjectsChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    // WHEN a scene of many objects replaces it
    const QVector<ObjectState> many(200, cuboid);
    SceneFile::load(scene, many);

    // THEN the list is read anew once, not once an object (each read is as long as the list)
    QCOMPARE(scene.paintObjects().size(), many.size());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.rowCount(), many.size());
    for (int i = 0; i < many.size(); ++i)
        QCOMPARE(scene.paintObjects().at(i)->id(), uint(i));
}

namespace {

bool hangsUnder(const Qt3DCore::QNode *node, const Qt3DCore::QNode *ancestor)
{
    for (; node; node = node->parentNode()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

Qt3DRender::QEffect *solidEffectOf(const PaintObject *object)
{
    return componentOf<Qt3DRender::QMaterial>(entityOf(object))->effect();
}

QVector<Qt3DExtras::QSphereMesh *> controlSphereMeshesOf(const PaintObject *curve)
{
    QVector<Qt3DExtras::QSphereMesh *> meshes;
    const auto children = entityOf(curve)->findChildren<Qt3DCore::QEntity *>(
            QString(), Qt::FindDirectChildrenOnly);
    for (const Qt3DCore::QEntity *child : children) {
        if (auto *mesh = componentOf<Qt3DExtras::QSphereMesh>(child))
            meshes.append(mesh);
    }
    return meshes;
}

} // namespace

void tst_PaintEntity::stagedObjectsJoinTheSceneWithItsSharedParts_data()
{
    QTest::addColumn<bool>("broughtIn");

    QTest::newRow("put in place from outside the scene") << false;
    QTest::newRow("brought into the scene hidden first") << true;
}

void tst_PaintEntity::stagedObjectsJoinTheSceneWithItsSharedParts()
{
    QFETCH(bool, broughtIn);

    // GIVEN a scene with a cuboid and a curve, and a solid and a curve staged for a scene that
    // is to replace it
    PaintEntity scene;
    press(scene, ToolType::Cuboid);
    press(scene, ToolType::Curve);
    Qt3DRender::QEffect *sceneEffect = solidEffectOf(scene.paintObjects().at(0));
    const QVector<Qt3DExtras::QSphereMesh *> sceneSpheres =
            controlSphereMeshesOf(scene.paintObjects().at(1));
    QVERIFY(sceneEffect);
    QVERIFY(!sceneSpheres.isEmpty());
    const QVector<ObjectState> states = SceneFile::capture(scene);
    PaintObject *solid = scene.stagePaintObject(states.at(0));
    PaintObject *curve = scene.stagePaintObject(states.at(1));
    QVERIFY(solid && curve);
    // Qt 3D does not know them yet: building and dropping them costs it nothing.
    QVERIFY(!hangsUnder(entityOf(solid), &scene));
    QVERIFY(!hangsUnder(entityOf(curve), &scene));
    if (broughtIn) {
        while (scene.bringNextStagedIn()) { }
        QCOMPARE(scene.stagedInSceneCount(), 2);
        QVERIFY(hangsUnder(entityOf(solid), &scene));
        QVERIFY(!solid->isShown());
        QVERIFY(!curve->isShown());
        QCOMPARE(scene.paintObjects().size(), 2);
    }

    // WHEN they take the place of the scene's objects
    scene.commitStaged();

    // THEN they are the scene's own, shown, and drawn with the parts its solids and curves
    // share, not with parts of their own
    QCOMPARE(scene.paintObjects(), (QVector<PaintObject *> { solid, curve }));
    QCOMPARE(scene.stagedCount(), 0);
    for (PaintObject *object : { solid, curve }) {
        QVERIFY(object->isShown());
        QCOMPARE(object->parentNode(), &scene);
    }
    QCOMPARE(solidEffectOf(solid), sceneEffect);
    QCOMPARE(controlSphereMeshesOf(curve), sceneSpheres);
    QTRY_COMPARE(PaintObject::liveCount(), 2);
}

void tst_PaintEntity::discardedStagedObjectsLeaveTheSceneAsItWas_data()
{
    QTest::addColumn<int>("broughtIn");

    QTest::newRow("none in the scene yet") << 0;
    QTest::newRow("some in the scene") << 2;
    QTest::newRow("all in the scene") << 5;
}

void tst_PaintEntity::discardedStagedObjectsLeaveTheSceneAsItWas()
{
    QFETCH(int, broughtIn);

    // GIVEN a scene of two objects, one selected, and five staged for a scene to replace it, of
    // which some are in the scene already
    PaintEntity scene;
    press(scene, ToolType::Cuboid);
    press(scene, ToolType::Curve);
    scene.setActivePaintObject(scene.paintObjects().at(0));
    const QVector<PaintObject *> before = scene.paintObjects();
    const QVector<ObjectState> states = SceneFile::capture(scene);
    QVector<QPointer<PaintObject>> staged;
    for (int i = 0; i < 5; ++i)
        staged.append(scene.stagePaintObject(states.at(i % 2)));
    for (int i = 0; i < broughtIn; ++i)
        QVERIFY(scene.bringNextStagedIn());
    QCOMPARE(scene.stagedInSceneCount(), broughtIn);
    QSignalSpy listSpy(&scene, &PaintEntity::paintObjectsChanged);
    QSignalSpy selectionSpy(&scene, &PaintEntity::selectionChanged);

    // WHEN they are dropped
    scene.discardStaged();

    // THEN the scene is the one before, and every staged object goes, hidden until it does
    QCOMPARE(scene.paintObjects(), before);
    QCOMPARE(SceneFile::capture(scene), states);
    QCOMPARE(scene.selectedPaintObjects(), QVector<PaintObject *> { before.at(0) });
    QCOMPARE(scene.stagedCount(), 0);
    QCOMPARE(scene.stagedInSceneCount(), 0);
    QCOMPARE(listSpy.count(), 0);
    QCOMPARE(selectionSpy.count(), 0);
    for (const QPointer<PaintObject> &object : qAsConst(staged)) {
        if (object)
            QVERIFY(!object->isShown());
    }
    QTRY_COMPARE(PaintObject::liveCount(), before.size());
    QCOMPARE(scene.heldObjectCount(), before.size());
    for (const QPointer<PaintObject> &object : qAsConst(staged))
        QVERIFY(object.isNull());
}

void tst_PaintEntity::aCurveGivenBackByItsGroupKeepsItsControlSpheres()
{
    // GIVEN a scene opened from a file that holds a group of a cuboid and a curve
    PaintEntity painted;
    press(painted, ToolType::Cuboid);
    press(painted, ToolType::Curve);
    painted.groupObjectsAt({ 0, 1 });
    const QVector<ObjectState> states = SceneFile::capture(painted);
    PaintEntity scene;
    SceneFile::load(scene, states);
    QCOMPARE(scene.objectCount(), 1);

    // WHEN the group gives its members back, and is destroyed
    const int liveBefore = PaintObject::liveCount();
    const QVector<PaintObject *> members = scene.ungroupObjectAt(0, { 0, 1 });
    QCOMPARE(members.size(), 2);
    PaintObject *curve = members.at(1);
    QCOMPARE(curve->type(), PaintObject::Type::Curve);
    const int spheres = controlSphereMeshesOf(curve).size();
    QVERIFY(spheres > 0);
    QTRY_COMPARE(PaintObject::liveCount(), liveBefore - 1);

    // THEN the curve still has a mesh for every control sphere: the parts its spheres share did
    // not go with the group
    QCOMPARE(controlSphereMeshesOf(curve).size(), spheres);
}

QTEST_MAIN(tst_PaintEntity)
#include "tst_paintentity.moc"
