#include <cmath>

#include <QtCore/QHash>
#include <QtTest/QTest>

#include "document/objectstate.h"
#include "export/meshcollector.h"
#include "solids/solidboolean.h"
#include "solidscenes.h"

using SolidScenes::volumeOf;

namespace {

constexpr int cylinderSlices = 50;

ObjectState stateOf(PaintObject::Type type, QVector3D translation, QVector3D rotation,
                    QVector<qreal> values)
{
    ObjectState state;
    state.type = type;
    state.color = QStringLiteral("#2e8b57");
    state.translation = translation;
    state.rotation = rotation;
    state.shapeValues = std::move(values);
    return state;
}

ObjectState cuboid(QVector3D centre, QVector3D extents)
{
    return stateOf(PaintObject::Type::Cuboid, centre, {},
                   { extents.x(), extents.y(), extents.z() });
}

// A cylinder standing along Z.
ObjectState cylinder(QVector3D centre, qreal radius, qreal length)
{
    return stateOf(PaintObject::Type::Cylinder, centre, { 90, 0, 0 }, { length, radius });
}

// A flat text, its letters extruded along Z from the translation up.
ObjectState text(const QString &letters, QVector3D at)
{
    ObjectState state = stateOf(PaintObject::Type::ExtrudedText, at, {}, { 1 });
    state.text = letters;
    return state;
}

// The welded world-space mesh the exporters would write for the state.
ExportMesh meshOf(const ObjectState &state, const char *name)
{
    QVector<ExportMesh> parts = MeshCollector::collect({ state });
    if (parts.size() != 1)
        return {};
    parts[0].name = QString::fromLatin1(name);
    return parts.at(0);
}

// Closed and consistently wound: every edge is walked once each way, by two triangles. With a
// positive volume, the winding is outward.
QString closednessFault(const ExportMesh &mesh)
{
    QHash<QPair<quint32, quint32>, int> edges;
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            ++edges[qMakePair(mesh.indices.at(t + k), mesh.indices.at(t + (k + 1) % 3))];
    }
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices.at(int(mesh.indices.at(t)));
        const QVector3D b = mesh.vertices.at(int(mesh.indices.at(t + 1)));
        const QVector3D c = mesh.vertices.at(int(mesh.indices.at(t + 2)));
        // What the file readers take for a degenerate facet: two corners at one point.
        if (a == b || b == c || a == c)
            return QStringLiteral("triangle %1 has two corners at one point").arg(t / 3);
    }
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        if (it.value() != 1)
            return QStringLiteral("edge %1-%2 walked %3 times the same way")
                    .arg(it.key().first)
                    .arg(it.key().second)
                    .arg(it.value());
        if (edges.value(qMakePair(it.key().second, it.key().first)) != 1)
            return QStringLiteral("edge %1-%2 open").arg(it.key().first).arg(it.key().second);
    }
    return {};
}

// An axis-aligned box built by hand, for inputs no paint object gives.
ExportMesh box(QVector3D low, QVector3D high, const char *name = "")
{
    ExportMesh mesh;
    mesh.name = QString::fromLatin1(name);
    for (int i = 0; i < 8; ++i)
        mesh.vertices.append(QVector3D(i & 1 ? high.x() : low.x(), i & 2 ? high.y() : low.y(),
                                       i & 4 ? high.z() : low.z()));
    // Two triangles a face, counter-clockwise seen from outside.
    mesh.indices = { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
    return mesh;
}

ExportMesh joined(const ExportMesh &a, const ExportMesh &b, const char *name)
{
    ExportMesh mesh = a;
    mesh.name = QString::fromLatin1(name);
    const quint32 base = quint32(mesh.vertices.size());
    mesh.vertices += b.vertices;
    for (const quint32 index : b.indices)
        mesh.indices.append(base + index);
    return mesh;
}

} // namespace

Q_DECLARE_METATYPE(ExportMesh)

class tst_SolidBoolean : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plateWithAHoleHasTheAnalyticVolume();
    void cutsGiveClosedOutwardSolids_data();
    void cutsGiveClosedOutwardSolids();
    void aHoleLargerThanItsSolidLeavesNothing();
    void aFaultyMemberIsNamed_data();
    void aFaultyMemberIsNamed();
    void theResultTakesTheFirstSolidsColour();
    void cutsAfterAnEditTakeTheMembersAsTheyAreNow();
};

// A plate 40 x 10 x 3 mm (4 x 1 x 0.3 units) with a hole of radius 1.5 mm through it: the hole
// takes away the cylinder's polygon, whose area is n/2 r^2 sin(2 pi/n) for n slices.
void tst_SolidBoolean::plateWithAHoleHasTheAnalyticVolume()
{
    // GIVEN
    const double thickness = 0.3;
    const double radius = 0.15;
    const ExportMesh plate = meshOf(cuboid({ 0, 0, 0.5f }, { 4, 1, float(thickness) }), "Cuboid 1");
    const ExportMesh hole = meshOf(cylinder({ 1.2f, 0, 0.5f }, radius, 1), "Cylinder 2");
    QVERIFY(!plate.isEmpty() && !hole.isEmpty());

    // WHEN
    const SolidResult result = SolidBoolean::combine({ plate }, { hole });

    // THEN
    QVERIFY2(!result.failed(), qPrintable(result.message()));
    QCOMPARE(closednessFault(result.mesh), QString());
    const double polygonArea =
            cylinderSlices / 2.0 * radius * radius * std::sin(2 * M_PI / cylinderSlices);
    const double circleArea = M_PI * radius * radius;
    const double expected = 4 * 1 * thickness - polygonArea * thickness;
    const double tessellationError = (circleArea - polygonArea) * thickness;
    const double volume = volumeOf(result.mesh);
    QVERIFY2(std::abs(volume - expected) < 0.05 * tessellationError,
             qPrintable(QStringLiteral("volume %1, expected %2 (the tessellation makes %3)")
                                .arg(volume, 0, 'g', 9)
                                .arg(expected, 0, 'g', 9)
                                .arg(tessellationError)));
}

void tst_SolidBoolean::cutsGiveClosedOutwardSolids_data()
{
    QTest::addColumn<QVector<ExportMesh>>("solids");
    QTest::addColumn<QVector<ExportMesh>>("holes");
    QTest::addColumn<double>("expectedVolume");

    const ExportMesh plate = meshOf(cuboid({ 0, 0, 0.5f }, { 4, 2, 0.5f }), "Cuboid 1");
    const double plateVolume = 4 * 2 * 0.5;

    // Faces that touch exactly: a second block standing on the plate's top face, and pockets
    // whose faces lie in the plate's faces.
    const ExportMesh standing = meshOf(cuboid({ 1, 0, 1 }, { 1, 1, 0.5f }), "Cuboid 2");
    QTest::newRow("a block on the plate's top face") << QVector<ExportMesh> { plate, standing }
                                                     << QVector<ExportMesh> {} << plateVolume + 0.5;
    const ExportMesh side = meshOf(cuboid({ 2.5f, 0, 0.5f }, { 1, 2, 0.5f }), "Cuboid 2");
    QTest::newRow("a block against the plate's whole end face")
            << QVector<ExportMesh> { plate, side } << QVector<ExportMesh> {} << plateVolume + 1;
    const ExportMesh pocket = meshOf(cuboid({ -1, 0, 0.625f }, { 1, 1, 0.25f }), "Cuboid 2");
    QTest::newRow("a pocket from the top face")
            << QVector<ExportMesh> { plate } << QVector<ExportMesh> { pocket }
            << plateVolume - 0.25;
    const ExportMesh notch = meshOf(cuboid({ -1, 0.75f, 0.5f }, { 1, 0.5f, 0.5f }), "Cuboid 2");
    QTest::newRow("a notch flush with the top, bottom and side faces")
            << QVector<ExportMesh> { plate } << QVector<ExportMesh> { notch } << plateVolume - 0.25;
    const ExportMesh under = meshOf(cuboid({ 1, 0, 0 }, { 1, 1, 0.5f }), "Cuboid 2");
    QTest::newRow("a hole that only touches the bottom face")
            << QVector<ExportMesh> { plate } << QVector<ExportMesh> { under } << plateVolume;

    // Apart from each other: the union is both, side by side.
    const ExportMesh apart = meshOf(cuboid({ 0, 5, 0.5f }, { 1, 1, 1 }), "Cuboid 2");
    QTest::newRow("two solids apart")
            << QVector<ExportMesh> { plate, apart } << QVector<ExportMesh> {} << plateVolume + 1;

    // Letters standing on a plate, their feet in it: many short cuts along curved outlines.
    const ExportMesh tag = meshOf(cuboid({ 0, 0, 0.2f }, { 5, 2.5f, 0.3f }), "Cuboid 1");
    const ExportMesh keys = meshOf(text(QStringLiteral("KEYS"), { -1.75f, -0.4f, 0.3f }), "Text 2");
    QTest::newRow("a text standing on a plate")
            << QVector<ExportMesh> { tag, keys } << QVector<ExportMesh> {} << -1.0;

    // A text "O" as the solid with a bar cut across its ring, and as a hole through a plate.
    // The letter stands 0.25 high from z 0.3; the plate is 0.05 thinner at each side.
    const ExportMesh letter = meshOf(text(QStringLiteral("O"), { 0, 0, 0.3f }), "Text 1");
    QVERIFY(!letter.isEmpty());
    const double letterVolume = volumeOf(letter);
    QVector3D low = letter.vertices.first();
    QVector3D high = low;
    for (const QVector3D &v : letter.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v[axis]);
            high[axis] = std::max(high[axis], v[axis]);
        }
    }
    const QVector3D middle = (low + high) / 2;
    const float width = high.x() - low.x();
    const ExportMesh bar = meshOf(
            cuboid({ middle.x(), middle.y(), middle.z() }, { 2 * width, 0.1f, 1 }), "Cuboid 2");
    // The bar cuts the ring twice, where it is about as wide as the letter's stroke: the result
    // is closed, smaller, and in two pieces.
    QTest::newRow("text O with a bar through its middle")
            << QVector<ExportMesh> { letter } << QVector<ExportMesh> { bar } << -1.0;
    const ExportMesh plateUnderLetter =
            meshOf(cuboid({ middle.x(), middle.y(), middle.z() }, { 2 * width, 2 * width, 0.15f }),
                   "Cuboid 1");
    QTest::newRow("text O as a hole through a plate")
            << QVector<ExportMesh> { plateUnderLetter } << QVector<ExportMesh> { letter }
            << 4 * width * width * 0.15 - letterVolume * 0.15 / 0.25;
}

void tst_SolidBoolean::cutsGiveClosedOutwardSolids()
{
    // GIVEN
    QFETCH(QVector<ExportMesh>, solids);
    QFETCH(QVector<ExportMesh>, holes);
    QFETCH(double, expectedVolume);

    // WHEN
    const SolidResult result = SolidBoolean::combine(solids, holes);

    // THEN
    QVERIFY2(!result.failed(), qPrintable(result.message()));
    QVERIFY(!result.mesh.isEmpty());
    QCOMPARE(closednessFault(result.mesh), QString());
    const double volume = volumeOf(result.mesh);
    QVERIFY2(volume > 0, "wound inside out");
    if (expectedVolume >= 0) {
        QVERIFY2(std::abs(volume - expectedVolume) < 1e-4 * expectedVolume,
                 qPrintable(QStringLiteral("volume %1, expected %2")
                                    .arg(volume, 0, 'g', 9)
                                    .arg(expectedVolume, 0, 'g', 9)));
    } else {
        double before = 0;
        for (const ExportMesh &solid : qAsConst(solids))
            before += volumeOf(solid);
        QVERIFY(volume < before || (holes.isEmpty() && volume <= before * (1 + 1e-6)));
    }
}

void tst_SolidBoolean::aHoleLargerThanItsSolidLeavesNothing()
{
    const ExportMesh small = meshOf(cuboid({ 0, 0, 0.5f }, { 1, 1, 1 }), "Cuboid 1");
    const ExportMesh large = meshOf(cylinder({ 0, 0, 0.5f }, 2, 3), "Cylinder 2");

    const SolidResult result = SolidBoolean::combine({ small }, { large });

    QVERIFY2(!result.failed(), qPrintable(result.message()));
    QVERIFY(result.mesh.isEmpty());
}

void tst_SolidBoolean::aFaultyMemberIsNamed_data()
{
    QTest::addColumn<QVector<ExportMesh>>("solids");
    QTest::addColumn<QVector<ExportMesh>>("holes");
    QTest::addColumn<QString>("message");

    const ExportMesh plate = box({ 0, 0, 0 }, { 4, 2, 1 }, "Cuboid 1");
    ExportMesh open = box({ 1, 1, 0.5f }, { 2, 3, 2 }, "Cuboid 2");
    open.indices.resize(open.indices.size() - 6);
    QTest::newRow("an open surface as a solid")
            << QVector<ExportMesh> { plate, open } << QVector<ExportMesh> {}
            << QStringLiteral("Cuboid 2 is not a closed surface");
    open.name = QStringLiteral("Cuboid 3");
    QTest::newRow("an open surface as a hole")
            << QVector<ExportMesh> { plate } << QVector<ExportMesh> { open }
            << QStringLiteral("Cuboid 3 is not a closed surface");

    // Two letters that overlap make one member whose surface runs through itself.
    const ExportMesh overlapping = joined(box({ 1, 1, 0 }, { 2, 2, 1 }),
                                          box({ 1.5f, 1.5f, 0 }, { 2.5f, 2.5f, 1 }), "Text 2");
    QTest::newRow("a self-intersecting solid")
            << QVector<ExportMesh> { plate, overlapping } << QVector<ExportMesh> {}
            << QStringLiteral("Text 2 intersects itself (parts of it overlap, such as letters "
                              "that touch)");
    // Checked before any cut: the first member at fault is named, not the cut that follows.
    QTest::newRow("a self-intersecting hole after a good one")
            << QVector<ExportMesh> { plate }
            << QVector<ExportMesh> { box({ 0.5f, 0.5f, -1 }, { 1, 1, 2 }, "Cuboid 3"), overlapping }
            << QStringLiteral("Text 2 intersects itself (parts of it overlap, such as letters "
                              "that touch)");
    QTest::newRow("solids that share only an edge")
            << QVector<ExportMesh> { plate, box({ 4, 2, 0 }, { 5, 3, 1 }, "Cuboid 2") }
            << QVector<ExportMesh> {}
            << QStringLiteral("Cuboid 2 touches the others only along an edge or at a point");
}

void tst_SolidBoolean::aFaultyMemberIsNamed()
{
    QFETCH(QVector<ExportMesh>, solids);
    QFETCH(QVector<ExportMesh>, holes);
    QFETCH(QString, message);

    const SolidResult result = SolidBoolean::combine(solids, holes);

    QVERIFY(result.failed());
    QCOMPARE(result.message(), message);
    QVERIFY(result.mesh.isEmpty());

    // AND the same members again, checked by the first cut already, fail the same way
    QCOMPARE(SolidBoolean::combine(solids, holes).message(), message);
}

void tst_SolidBoolean::theResultTakesTheFirstSolidsColour()
{
    ExportMesh first = box({ 0, 0, 0 }, { 2, 2, 1 }, "Cuboid 1");
    first.color = QColor(QStringLiteral("#b22222"));
    ExportMesh second = box({ 1, 1, 0 }, { 3, 3, 1 }, "Cuboid 2");
    second.color = QColor(QStringLiteral("#4682b4"));

    const SolidResult result = SolidBoolean::combine({ first, second }, {});

    QVERIFY2(!result.failed(), qPrintable(result.message()));
    QCOMPARE(result.mesh.color, first.color);
    QCOMPARE(closednessFault(result.mesh), QString());
    QVERIFY(std::abs(volumeOf(result.mesh) - 7) < 1e-5);
}

// The members checked by one cut are kept for the next: a member that changed, or came back as
// it was, must be taken as it is now.
void tst_SolidBoolean::cutsAfterAnEditTakeTheMembersAsTheyAreNow()
{
    const ExportMesh plate = box({ 0, 0, 0 }, { 4, 2, 1 }, "Cuboid 1");
    const ExportMesh narrow = box({ 1, 0.5f, -1 }, { 2, 1.5f, 2 }, "Cuboid 2");
    const ExportMesh wide = box({ 1, 0.5f, -1 }, { 3, 1.5f, 2 }, "Cuboid 2");
    ExportMesh open = wide;
    open.indices.resize(open.indices.size() - 6);
    const auto volumeAfter = [&plate](const ExportMesh &hole) {
        const SolidResult result = SolidBoolean::combine({ plate }, { hole });
        return result.failed() ? -1.0 : volumeOf(result.mesh);
    };

    QVERIFY(std::abs(volumeAfter(narrow) - 7) < 1e-5);
    QVERIFY(std::abs(volumeAfter(narrow) - 7) < 1e-5);
    QVERIFY(std::abs(volumeAfter(wide) - 6) < 1e-5);
    QCOMPARE(volumeAfter(open), -1.0);
    QVERIFY(std::abs(volumeAfter(narrow) - 7) < 1e-5);
    QVERIFY(std::abs(volumeAfter(wide) - 6) < 1e-5);

    // AND forgetting them changes nothing but the time
    SolidBoolean::forgetCheckedMembers();
    QVERIFY(std::abs(volumeAfter(wide) - 6) < 1e-5);
}

QTEST_MAIN(tst_SolidBoolean)
#include "tst_solidboolean.moc"
