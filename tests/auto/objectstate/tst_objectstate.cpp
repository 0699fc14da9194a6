#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QDiffuseSpecularMaterial>

#include "document/objectstate.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/paintobject.h"
#include "paintobjects/solidmaterial.h"
#include "scene/paintentity.h"
#include "scenetesting.h"

using ToolType = PaintEntity::ToolType;
using Type = PaintObject::Type;

namespace {

// The colour a body is drawn with: a solid's own material, or a curve tube's.
QColor ambientShown(const Qt3DCore::QEntity *body)
{
    const auto solid = body->componentsOfType<SolidMaterial>();
    if (!solid.isEmpty())
        return solid.constFirst()->ambient();
    const auto tube = body->componentsOfType<Qt3DExtras::QDiffuseSpecularMaterial>();
    return tube.isEmpty() ? QColor() : tube.constFirst()->ambient();
}

} // namespace

// The state of an object is everything that rebuilds it: taken from one scene and given to an
// object built in another, it must give back the same values.
class tst_ObjectState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateRebuildsTheEditedObject_data();
    void stateRebuildsTheEditedObject();
    void captureDuringAPulseOrShrinkTakesTheRestScale();
    void aHoleKeepsItsColourForWhenItIsSolidAgain_data();
    void aHoleKeepsItsColourForWhenItIsSolidAgain();
    void insertPutsTheObjectAtItsPlaceAndRenumbers();
    void removeAtTakesTheObjectOutAtOnce();
    void kindNamesRoundTrip();
};

void tst_ObjectState::stateRebuildsTheEditedObject_data()
{
    SceneTesting::addKindRows();
}

void tst_ObjectState::stateRebuildsTheEditedObject()
{
    QFETCH(ToolType, tool);

    // GIVEN an object painted, moved, turned, reshaped, recoloured and retexted
    PaintEntity source;
    PaintObject *original = SceneTesting::paintEdited(source, tool);
    const ObjectState state = ObjectState::capture(*original);

    // WHEN it is rebuilt in another scene
    PaintEntity target;
    PaintObject *copy = target.insertPaintObject(0, state);

    // THEN every value is the same
    QVERIFY(copy);
    QCOMPARE(ObjectState::capture(*copy), state);
    QCOMPARE(copy->type(), original->type());
    QCOMPARE(copy->color(), QStringLiteral("#4682b4"));
    QCOMPARE(copy->position(), original->position());
    QCOMPARE(copy->parameters(), original->parameters());
    if (tool != ToolType::Curve)
        QCOMPARE(copy->transform()->matrix(), original->transform()->matrix());
    if (tool == ToolType::ExtrudedText)
        QCOMPARE(copy->property("text").toString(), QString());
}

void tst_ObjectState::aHoleKeepsItsColourForWhenItIsSolidAgain_data()
{
    SceneTesting::addKindRows();
}

void tst_ObjectState::aHoleKeepsItsColourForWhenItIsSolidAgain()
{
    QFETCH(ToolType, tool);

    // GIVEN an edited object made a hole, and recoloured while it is one
    PaintEntity source;
    PaintObject *original = SceneTesting::paintEdited(source, tool);
    QSignalSpy holeChanged(original, &PaintObject::holeChanged);
    original->setHole(true);
    original->setHole(true);
    QCOMPARE(holeChanged.count(), 1);
    original->setColor(QStringLiteral("#daa520"));
    const QColor shown = ambientShown(original->solidEntities().constFirst());

    // WHEN its state rebuilds it elsewhere
    const ObjectState state = ObjectState::capture(*original);
    PaintEntity target;
    PaintObject *copy = target.insertPaintObject(0, state);

    // THEN it is a hole there too, drawn grey, with the colour it was given
    QVERIFY(state.hole);
    QVERIFY(copy && copy->isHole());
    QCOMPARE(copy->color(), QStringLiteral("#daa520"));
    QVERIFY(shown != QColor(QStringLiteral("#daa520")));

    // AND made solid again it shows that colour
    ObjectState solid = state;
    solid.hole = false;
    solid.applyTo(*copy);
    QVERIFY(!copy->isHole());
    QCOMPARE(copy->color(), QStringLiteral("#daa520"));
    QCOMPARE(ambientShown(copy->solidEntities().constFirst()), QColor(QStringLiteral("#daa520")));
}

void tst_ObjectState::captureDuringAPulseOrShrinkTakesTheRestScale()
{
    // GIVEN a sphere that pulses, then one that shrinks away
    PaintEntity scene;
    scene.setActiveTool(ToolType::Sphere);
    scene.onBasePlaneMousePressed(QVector3D());
    scene.onBasePlaneMousePressed(QVector3D(4, 0, 0));
    PaintObject *pulsing = scene.paintObjects().at(0);
    PaintObject *shrinking = scene.paintObjects().at(1);
    pulsing->animatePicked();
    shrinking->animateDeletion();
    QTest::qWait(20);

    // THEN both states hold the scale at rest, and stopping puts it back
    QCOMPARE(ObjectState::capture(*pulsing).scale, QVector3D(1, 1, 1));
    QCOMPARE(ObjectState::capture(*shrinking).scale, QVector3D(1, 1, 1));
    pulsing->stopAnimations();
    QCOMPARE(pulsing->transform()->scale3D(), QVector3D(1, 1, 1));
}

void tst_ObjectState::insertPutsTheObjectAtItsPlaceAndRenumbers()
{
    // GIVEN three cuboids
    PaintEntity scene;
    scene.setActiveTool(ToolType::Cuboid);
    for (int i = 0; i < 3; ++i)
        scene.onBasePlaneMousePressed(QVector3D(i, 0, 0.05f));
    QSignalSpy changed(&scene, &PaintEntity::paintObjectsChanged);
    ObjectState sphere;
    sphere.type = Type::Sphere;
    sphere.color = QStringLiteral("#ffd700");
    sphere.shapeValues = { 2.0 };

    // WHEN a sphere goes in at position 1, and a state of no kind anywhere
    PaintObject *inserted = scene.insertPaintObject(1, sphere);
    QVERIFY(!scene.insertPaintObject(0, ObjectState()));

    // THEN the ids are dense again and the list announced its change once
    const QVector<PaintObject *> objects = scene.paintObjects();
    QCOMPARE(objects.size(), 4);
    QCOMPARE(objects.at(1), inserted);
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(objects.at(i)->id(), uint(i));
    QCOMPARE(changed.count(), 1);
}

void tst_ObjectState::removeAtTakesTheObjectOutAtOnce()
{
    // GIVEN two spheres, the first one selected
    PaintEntity scene;
    scene.setActiveTool(ToolType::Sphere);
    scene.onBasePlaneMousePressed(QVector3D());
    scene.onBasePlaneMousePressed(QVector3D(3, 0, 0));
    PaintObject *first = scene.paintObjects().at(0);
    scene.setActivePaintObject(first);
    QSignalSpy selection(&scene, &PaintEntity::activePaintObjectChanged);

    // WHEN it is removed while it pulses
    first->animatePicked();
    scene.removePaintObjectAt(0);

    // THEN the selection is gone, the other is renumbered, and out-of-range indexes do nothing
    QCOMPARE(selection.count(), 1);
    QVERIFY(!scene.activePaintObject());
    QCOMPARE(scene.paintObjects().size(), 1);
    QCOMPARE(scene.paintObjects().at(0)->id(), 0u);
    scene.removePaintObjectAt(5);
    scene.removePaintObjectAt(-1);
    QCOMPARE(scene.paintObjects().size(), 1);
    QTest::qWait(1);
}

void tst_ObjectState::kindNamesRoundTrip()
{
    for (Type type : { Type::Cuboid, Type::Sphere, Type::Cone, Type::Cylinder, Type::Torus,
                       Type::ExtrudedText, Type::Curve })
        QCOMPARE(ObjectState::kindFromName(ObjectState::kindName(type)), type);
    QCOMPARE(ObjectState::kindName(Type::Cuboid), QStringLiteral("Cuboid"));
    QCOMPARE(ObjectState::kindFromName(QStringLiteral("Teapot")), Type::None);
    QCOMPARE(ObjectState::kindFromName(QStringLiteral("None")), Type::None);
    QCOMPARE(ObjectState::kindFromName(QString()), Type::None);
}

QTEST_MAIN(tst_ObjectState)
#include "tst_objectstate.moc"
