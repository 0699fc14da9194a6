/*
 * Checks how the five solid shapes are built, sized by dragging and reshaped by new parameter
 * values. Each test is driven by a table: its data function lists shapes with expected numbers,
 * and the test builds a shape through create, acts on it and compares its parameters, position and
 * scale. Nearly all numbers follow from one press at (1, 1, 0.05) and a drag to (4, 5), which lie
 * exactly 5 apart. Size has to show up in the parameters, while the transform's scale stays as it
 * was.
 */
#include <memory>

#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QConeMesh>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DExtras/QTorusMesh>
#include <Qt3DRender/QObjectPicker>

#include "paintobjects/cone.h"
#include "paintobjects/cuboid.h"
#include "paintobjects/cylinder.h"
#include "paintobjects/solidmaterial.h"
#include "paintobjects/sphere.h"
#include "paintobjects/torus.h"
#include "paintobjecttesting.h"

using PaintObjectTesting::componentOf;
using PaintObjectTesting::entityOf;
using Parameters = QVector<qreal>;

class tst_SolidShapes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data();
    void construction();
    void dragSizesFromThePressedPoint_data();
    void dragSizesFromThePressedPoint();
    void updateReshapes_data();
    void updateReshapes();
    void updateKeepsTheLowerEndOfARotatedShape_data();
    void updateKeepsTheLowerEndOfARotatedShape();

private:
    // Members are destroyed in reverse order, so the object goes first, while the scene it was
    // built under still exists. Keep the scene declared above it.
    struct Fixture
    {
        Qt3DCore::QEntity scene;
        std::unique_ptr<PaintObject> object;
    };
    static std::unique_ptr<Fixture> create(PaintObject::Type kind, const QVector3D &at);
    static void addKindRow(const char *name, PaintObject::Type kind);
};

// The fixture lives on the heap because the object is given the address of its scene, which must
// stay the same when the fixture is handed to the caller. A kind without a case leaves the object
// null, and the tests use it without checking, so a new shape needs its own case here.
std::unique_ptr<tst_SolidShapes::Fixture> tst_SolidShapes::create(PaintObject::Type kind,
                                                                  const QVector3D &at)
{
    auto f = std::make_unique<Fixture>();
    switch (kind) {
    case PaintObject::Type::Cuboid:
        f->object = std::make_unique<Cuboid>(&f->scene, 0, at);
        break;
    case PaintObject::Type::Sphere:
        f->object = std::make_unique<Sphere>(&f->scene, 0, at);
        break;
    case PaintObject::Type::Cone:
        f->object = std::make_unique<Cone>(&f->scene, 0, at);
        break;
    case PaintObject::Type::Cylinder:
        f->object = std::make_unique<Cylinder>(&f->scene, 0, at);
        break;
    case PaintObject::Type::Torus:
        f->object = std::make_unique<Torus>(&f->scene, 0, at);
        break;
    default:
        break;
    }
    return f;
}

// The centre of the mesh's local -Y end in world space.
static QVector3D lowerEnd(const PaintObject *object)
{
    // The first parameter is taken as the length, which holds for the cone and cylinder only. For
    // a fresh cone of length 5 centred at z 2.55, the turn of 90 degrees about X takes the local
    // offset (0, -2.5, 0) to (0, 0, -2.5), so the end lies at z 0.05.
    const auto *t = object->transform();
    const qreal length = object->parameters().at(0);
    return t->translation() + t->rotation().rotatedVector(QVector3D(0, -0.5f * length, 0));
}

void tst_SolidShapes::construction_data()
{
    QTest::addColumn<PaintObject::Type>("kind");
    QTest::addColumn<QByteArray>("meshClass");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<float>("z");
    QTest::addColumn<float>("rotationX");
    QTest::addColumn<int>("meshDetail");

    // No detail is checked for the cuboid, so its 0 is just a filler for the column.
    QTest::newRow("cuboid") << PaintObject::Type::Cuboid << QByteArray("Qt3DExtras::QCuboidMesh")
                            << Parameters { 0, 0, 0 } << 0.05f << 0.0f << 0;
    QTest::newRow("sphere") << PaintObject::Type::Sphere << QByteArray("Qt3DExtras::QSphereMesh")
                            << Parameters { 0 } << 0.05f << 0.0f << 50;
    // The length of 5 is there before any drag. Half of it lifts the centre from 0.05 to 2.55, and
    // the turn of 90 degrees about X stands the mesh, whose axis is local Y, upright.
    QTest::newRow("cone") << PaintObject::Type::Cone << QByteArray("Qt3DExtras::QConeMesh")
                          << Parameters { 5, 0, 0 } << 2.55f << 90.0f << 50;
    QTest::newRow("cylinder") << PaintObject::Type::Cylinder
                              << QByteArray("Qt3DExtras::QCylinderMesh") << Parameters { 5, 0, 0 }
                              << 2.55f << 90.0f << 50;
    // The first value is 0.5 from the start and the centre lies that much above 0.05, at 0.55.
    QTest::newRow("torus") << PaintObject::Type::Torus << QByteArray("Qt3DExtras::QTorusMesh")
                           << Parameters { 0.5, 0, 0 } << 0.55f << 0.0f << 50;
}

void tst_SolidShapes::construction()
{
    QFETCH(PaintObject::Type, kind);
    QFETCH(QByteArray, meshClass);
    QFETCH(Parameters, parameters);
    QFETCH(float, z);
    QFETCH(float, rotationX);
    QFETCH(int, meshDetail);

    // WHEN pressed off the plate's top, so that the pressed height must not matter
    auto f = create(kind, QVector3D(1.5f, -2, 0.3f));
    PaintObject *object = f->object.get();

    // THEN
    QCOMPARE(object->type(), kind);
    COMPARE_NEAR(object->parameters(), parameters);
    // Reading through the property system also tests the property's type: a value that cannot be
    // converted would give an empty vector, and the sizes would differ.
    QCOMPARE(object->property("parameters").value<Parameters>().size(), parameters.size());
    COMPARE_NEAR(object->position(), QVector3D(1.5f, -2, z));
    // qFuzzyCompare works relative to the values and is no use when one of them is 0, as the
    // expected angle is for three of the shapes. Adding 1 to both sides avoids that.
    QVERIFY(qFuzzyCompare(1 + object->transform()->rotationX(), 1 + rotationX));
    QVERIFY(qFuzzyIsNull(object->transform()->rotationY()));
    QVERIFY(qFuzzyIsNull(object->transform()->rotationZ()));
    QCOMPARE(object->transform()->scale3D(), QVector3D(1, 1, 1));

    // picker, mesh, transform, material, in that order, on an entity under the scene
    Qt3DCore::QEntity *entity = entityOf(object);
    QVERIFY(entity->parentNode() == &f->scene);
    const auto components = entity->components();
    // The checks below index into this list, so the count has to be confirmed first.
    QCOMPARE(components.size(), 4);
    auto *picker = qobject_cast<Qt3DRender::QObjectPicker *>(components[0]);
    QVERIFY(picker);
    QVERIFY(!picker->isEnabled());
    QVERIFY(picker->isHoverEnabled());
    QCOMPARE(QByteArray(components[1]->metaObject()->className()), meshClass);
    QVERIFY(components[2] == object->transform());
    QVERIFY(components[3] == object->material());

    // The class name was compared above, so the casts only choose which detail to read. A cuboid
    // matches none of the branches, and a torus is checked by its rings, not its slices.
    if (auto *cone = qobject_cast<Qt3DExtras::QConeMesh *>(components[1])) {
        QVERIFY(cone->hasBottomEndcap());
        QVERIFY(cone->hasTopEndcap());
        QCOMPARE(cone->slices(), meshDetail);
    } else if (auto *cylinder = qobject_cast<Qt3DExtras::QCylinderMesh *>(components[1])) {
        QCOMPARE(cylinder->slices(), meshDetail);
    } else if (auto *sphere = qobject_cast<Qt3DExtras::QSphereMesh *>(components[1])) {
        QCOMPARE(sphere->slices(), meshDetail);
    } else if (auto *torus = qobject_cast<Qt3DExtras::QTorusMesh *>(components[1])) {
        QCOMPARE(torus->rings(), meshDetail);
    }
}

void tst_SolidShapes::dragSizesFromThePressedPoint_data()
{
    QTest::addColumn<PaintObject::Type>("kind");
    QTest::addColumn<QVector<QVector3D>>("drag");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QVector3D>("position");

    // Must equal the point the test passes to create, or the distances below no longer hold.
    const QVector3D press(1, 1, 0.05f);
    // The offset from the press is (3, 4), so the distance is 5. Round shapes take that distance,
    // the cuboid the two offsets.
    const QVector<QVector3D> out { QVector3D(4, 5, 0.05f) };
    const QVector<QVector3D> outAndBack { QVector3D(4, 5, 0.05f), press };
    // A pick on the plate's side face: only the projection counts.
    const QVector<QVector3D> outOffThePlate { QVector3D(4, 5, -0.03f) };
    // The last point is off by (-3, -4), again a distance of 5, so the result must match a single
    // drag: earlier points leave no trace and the sign of the offset does not matter.
    const QVector<QVector3D> otherSide { QVector3D(4, 5, 0.05f), QVector3D(-2, -3, 0.05f) };

    const struct
    {
        const char *name;
        PaintObject::Type kind;
        Parameters dragged;
        // Dragging back to the press shows which values a drag leaves alone: the cylinder and cone
        // keep their 5 and the torus its 0.5, while the dragged sizes return to 0.
        Parameters back;
        float z;
    } kinds[] = {
        { "sphere", PaintObject::Type::Sphere, { 5 }, { 0 }, 0.05f },
        { "cylinder", PaintObject::Type::Cylinder, { 5, 5, 0 }, { 5, 0, 0 }, 2.55f },
        { "torus", PaintObject::Type::Torus, { 0.5, 5, 0 }, { 0.5, 0, 0 }, 0.55f },
        { "cone", PaintObject::Type::Cone, { 5, 5, 0.5 }, { 5, 0, 0 }, 2.55f },
    };
    for (const auto &k : kinds) {
        // Round shapes grow around the pressed point, so x and y stay at 1 whichever way the drag
        // goes.
        const QVector3D centre(1, 1, k.z);
        QTest::addRow("%s, out", k.name) << k.kind << out << k.dragged << centre;
        QTest::addRow("%s, out and back", k.name) << k.kind << outAndBack << k.back << centre;
        QTest::addRow("%s, off the plate", k.name)
                << k.kind << outOffThePlate << k.dragged << centre;
        QTest::addRow("%s, other side", k.name) << k.kind << otherSide << k.dragged << centre;
    }

    const auto cuboid = PaintObject::Type::Cuboid;
    // For the cuboid the press and the drag point are opposite corners. Its sides are 3 and 4, and
    // its centre is halfway between: (1 + 4) / 2 = 2.5 and (1 + 5) / 2 = 3.
    QTest::newRow("cuboid, out") << cuboid << out << Parameters { 3, 4, 1 }
                                 << QVector3D(2.5f, 3, 0.6f);
    // Returning to the press does not restore a freshly built cuboid: the third value stays 1 and
    // the centre stays at z 0.6, where a new one has 0 and 0.05.
    QTest::newRow("cuboid, out and back")
            << cuboid << outAndBack << Parameters { 0, 0, 1 } << QVector3D(1, 1, 0.6f);
    QTest::newRow("cuboid, off the plate")
            << cuboid << outOffThePlate << Parameters { 3, 4, 1 } << QVector3D(2.5f, 3, 0.6f);
    // The centre follows the drag to the other side, (1 - 2) / 2 = -0.5 and (1 - 3) / 2 = -1,
    // while the sides stay positive.
    QTest::newRow("cuboid, other side")
            << cuboid << otherSide << Parameters { 3, 4, 1 } << QVector3D(-0.5f, -1, 0.6f);
}

void tst_SolidShapes::dragSizesFromThePressedPoint()
{
    QFETCH(PaintObject::Type, kind);
    QFETCH(QVector<QVector3D>, drag);
    QFETCH(Parameters, parameters);
    QFETCH(QVector3D, position);

    // GIVEN
    auto f = create(kind, QVector3D(1, 1, 0.05f));

    // WHEN
    for (const QVector3D &point : drag)
        f->object->extendTo(point);

    // THEN
    COMPARE_NEAR(f->object->parameters(), parameters);
    COMPARE_NEAR(f->object->position(), position);
    QCOMPARE(f->object->transform()->scale3D(), QVector3D(1, 1, 1));
}

void tst_SolidShapes::updateReshapes_data()
{
    QTest::addColumn<PaintObject::Type>("kind");
    QTest::addColumn<QVector3D>("drag");
    QTest::addColumn<Parameters>("update");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QVector3D>("position");

    const auto cuboid = PaintObject::Type::Cuboid;
    const auto sphere = PaintObject::Type::Sphere;
    const auto cone = PaintObject::Type::Cone;
    const auto cylinder = PaintObject::Type::Cylinder;
    const auto torus = PaintObject::Type::Torus;
    // Equal to the press in the test, which then skips the drag altogether.
    const QVector3D noDrag(1, 1, 0.05f);
    const QVector3D drag(4, 5, 0.05f);

    // Too short a vector is ignored.
    QTest::newRow("cuboid, two values") << cuboid << drag << Parameters { 2, 1 }
                                        << Parameters { 3, 4, 1 } << QVector3D(2.5f, 3, 0.6f);
    QTest::newRow("cone, two values") << cone << drag << Parameters { 2, 1 }
                                      << Parameters { 5, 5, 0.5 } << QVector3D(1, 1, 2.55f);
    QTest::newRow("cylinder, two values") << cylinder << drag << Parameters { 2, 1 }
                                          << Parameters { 5, 5, 0 } << QVector3D(1, 1, 2.55f);
    QTest::newRow("torus, two values") << torus << drag << Parameters { 2, 1 }
                                       << Parameters { 0.5, 5, 0 } << QVector3D(1, 1, 0.55f);
    // A sphere has a single value, so only an empty vector is too short for it.
    QTest::newRow("sphere, empty")
            << sphere << drag << Parameters {} << Parameters { 5 } << QVector3D(1, 1, 0.05f);

    // Values reach the mesh; the cuboid, sphere and torus keep their centre.
    QTest::newRow("sphere") << sphere << noDrag << Parameters { 2 } << Parameters { 2 }
                            << QVector3D(1, 1, 0.05f);
    // Values beyond the ones a shape uses are dropped, and reading back gives one value again.
    QTest::newRow("sphere, extra values") << sphere << drag << Parameters { 2, 7, 7 }
                                          << Parameters { 2 } << QVector3D(1, 1, 0.05f);
    QTest::newRow("cuboid") << cuboid << drag << Parameters { 1, 1, 4 } << Parameters { 1, 1, 4 }
                            << QVector3D(2.5f, 3, 0.6f);
    QTest::newRow("torus") << torus << drag << Parameters { 1.5, 3, 0 } << Parameters { 1.5, 3, 0 }
                           << QVector3D(1, 1, 0.55f);
    // The third value always reads back as 0, whatever was passed in.
    QTest::newRow("torus, third value ignored") << torus << noDrag << Parameters { 1, 2, 9 }
                                                << Parameters { 1, 2, 0 } << QVector3D(1, 1, 0.55f);
    // Values are stored as given, with no clamping to a smallest size.
    QTest::newRow("zero and negative values") << cuboid << noDrag << Parameters { 0, -1, 2 }
                                              << Parameters { 0, -1, 2 } << QVector3D(1, 1, 0.05f);

    // A standing cone or cylinder keeps its foot on the plate.
    QTest::newRow("cone") << cone << noDrag << Parameters { 3, 2, 1 } << Parameters { 3, 2, 1 }
                          << QVector3D(1, 1, 1.55f);
    // The centre rises by half the added length: 2.55 + (8 - 5) / 2 = 4.05. The shorter cone above
    // sinks the same way, 2.55 + (3 - 5) / 2 = 1.55.
    QTest::newRow("cone, longer") << cone << drag << Parameters { 8, 1, 0.25 }
                                  << Parameters { 8, 1, 0.25 } << QVector3D(1, 1, 4.05f);
    // Like the torus, the cylinder reads its third value back as 0, here after 1 was passed.
    QTest::newRow("cylinder") << cylinder << noDrag << Parameters { 3, 2, 1 }
                              << Parameters { 3, 2, 0 } << QVector3D(1, 1, 1.55f);
    QTest::newRow("cylinder, same length") << cylinder << drag << Parameters { 5, 0.5, 0 }
                                           << Parameters { 5, 0.5, 0 } << QVector3D(1, 1, 2.55f);
}

void tst_SolidShapes::updateReshapes()
{
    QFETCH(PaintObject::Type, kind);
    QFETCH(QVector3D, drag);
    QFETCH(Parameters, update);
    QFETCH(Parameters, parameters);
    QFETCH(QVector3D, position);

    // GIVEN a shape in the middle of its pulse
    const QVector3D press(1, 1, 0.05f);
    auto f = create(kind, press);
    // A drag to the press itself would not be harmless: it would give the cuboid a third value of
    // 1 and move its centre to z 0.6, while the row without a drag expects 0.05.
    if (drag != press)
        f->object->extendTo(drag);
    // A scale other than 1 shows whether the update leaves it alone. The update is then called by
    // name, which fails unless the meta-object system knows a matching method.
    f->object->transform()->setScale3D(QVector3D(1.1f, 1.1f, 1.1f));

    // WHEN
    QVERIFY(QMetaObject::invokeMethod(f->object.get(), "update", Q_ARG(QVector<qreal>, update)));

    // THEN
    COMPARE_NEAR(f->object->parameters(), parameters);
    COMPARE_NEAR(f->object->position(), position);
    QCOMPARE(f->object->transform()->scale3D(), QVector3D(1.1f, 1.1f, 1.1f));
}

void tst_SolidShapes::updateKeepsTheLowerEndOfARotatedShape_data()
{
    QTest::addColumn<PaintObject::Type>("kind");
    QTest::addColumn<QVector3D>("rotation");
    QTest::addColumn<Parameters>("update");

    const auto cone = PaintObject::Type::Cone;
    const auto cylinder = PaintObject::Type::Cylinder;
    // The rows cover both shrinking and growing from the initial length of 5, down to 0.5 and up
    // to 7.5. None may use 5 itself, because the relative comparison in the test needs a move that
    // isn't zero.
    QTest::newRow("cone tipped over") << cone << QVector3D(-90, 0, 0) << Parameters { 3, 2, 1 };
    QTest::newRow("cone turned on all axes")
            << cone << QVector3D(20, 35, -70) << Parameters { 7.5, 1, 0.5 };
    QTest::newRow("cylinder tipped over")
            << cylinder << QVector3D(0, 0, 90) << Parameters { 3, 2, 0 };
    QTest::newRow("cylinder turned on all axes")
            << cylinder << QVector3D(-45, 10, 120) << Parameters { 0.5, 1, 0 };
}

void tst_SolidShapes::updateKeepsTheLowerEndOfARotatedShape()
{
    QFETCH(PaintObject::Type, kind);
    QFETCH(QVector3D, rotation);
    QFETCH(Parameters, update);

    // GIVEN a rotated shape
    auto f = create(kind, QVector3D(1, 1, 0.05f));
    f->object->rotate(rotation);
    // Both points are taken after the rotation and before the update, so that only the update's
    // own movement is measured.
    const QVector3D end = lowerEnd(f->object.get());
    const QVector3D centre = f->object->position();

    // WHEN
    f->object->update(update);

    // THEN its centre moved by half the change along its own axis, and its lower end stayed
    const qreal change = update[0] - 5;
    COMPARE_NEAR(lowerEnd(f->object.get()), end);
    // A length has no direction, so this check alone would accept a move the wrong way; the one on
    // the lower end rules that out.
    QVERIFY(qFuzzyCompare(float((f->object->position() - centre).length()),
                          float(std::abs(change) / 2)));
    COMPARE_NEAR(f->object->parameters().at(0), update[0]);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(tst_SolidShapes)
#include "tst_solidshapes.moc"
