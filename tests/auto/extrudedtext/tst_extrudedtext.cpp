/*
 * Checks a text paint object: its size, typed text, tilt, face, depth and bounding box. Each test
 * creates a text at the same pressed point, changes it by a drag or an update call, and reads the
 * result from the object, from its transform or from the mesh found on its entity. A new text has
 * scale 0, so tests that measure a box first call update() with a scale, mostly 1, which makes the
 * box sizes plain units. The face tests compare with fixed triangle counts and heights, which hold
 * for the fonts the program ships.
 */
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QExtrudedTextMesh>
#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QGeometry>

#include "fonts/shippedfonts.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/solidmaterial.h"
#include "paintobjecttesting.h"

using PaintObjectTesting::componentOf;
using PaintObjectTesting::entityOf;
using Parameters = QVector<qreal>;

class tst_ExtrudedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction();
    void dragScalesByTheXDistanceOnly_data();
    void dragScalesByTheXDistanceOnly();
    void updateSetsTheScale_data();
    void updateSetsTheScale();
    void updateTextKeepsTheTypedTextAndNeverLeavesTheMeshEmpty_data();
    void updateTextKeepsTheTypedTextAndNeverLeavesTheMeshEmpty();
    void rotateAddsToTheTilt();
    void theOutlineIsTheShippedFontsOnAnyMachine_data();
    void theOutlineIsTheShippedFontsOnAnyMachine();
    void theDepthIsItsOwnWhateverTheSize_data();
    void theDepthIsItsOwnWhateverTheSize();
    void aFaceThatIsNotShippedGivesTheDefault();
    void theBoxFollowsTheTextAndTheFace_data();
    void theBoxFollowsTheTextAndTheFace();

private:
    // Shared by the tests of this class. The texts are locals that end with their test, and their
    // entities are looked up through the text, not through the scene.
    Qt3DCore::QEntity m_scene;
    // The height of 0.3 is deliberately not the one a text ends up at: the tests expect it at
    // 0.05.
    const QVector3D m_press { 1, 2, 0.3f };
};

void tst_ExtrudedText::construction()
{
    // WHEN pressed above the plate's top: the text still stands on the plate
    ExtrudedText text(&m_scene, 5, m_press);

    // THEN
    QCOMPARE(text.type(), PaintObject::Type::ExtrudedText);
    QCOMPARE(text.property("type").toInt(), 6);
    QCOMPARE(text.text(), QStringLiteral("Text"));
    QCOMPARE(text.property("text").toString(), QStringLiteral("Text"));
    // With no drag yet the single parameter, the scale, is 0, and the text has no size until
    // extendTo() or update() sets one.
    QCOMPARE(text.parameters(), Parameters { 0 });
    QCOMPARE(text.transform()->scale3D(), QVector3D(0, 0, 0));
    COMPARE_NEAR(text.position(), QVector3D(1, 2, 0.05f));
    // The text starts tilted by 45 degrees about x, which rotate() later adds to.
    QVERIFY(qFuzzyCompare(text.transform()->rotationX(), 45.0f));
    QCOMPARE(text.color(), QStringLiteral("#000000"));

    const auto components = entityOf(&text)->components();
    // The order counts here: mesh at index 1, transform at 2 and material at 3.
    QCOMPARE(components.size(), 4);
    auto *mesh = qobject_cast<Qt3DExtras::QExtrudedTextMesh *>(components[1]);
    QVERIFY(mesh);
    QCOMPARE(mesh->depth(), 0.25f);
    QVERIFY(components[2] == text.transform());
    QVERIFY(components[3] == text.material());
}

void tst_ExtrudedText::dragScalesByTheXDistanceOnly_data()
{
    QTest::addColumn<QVector<QVector3D>>("drag");
    QTest::addColumn<qreal>("scale");

    // The scale is 0.4 times the distance in x from the press at x = 1: |6 - 1| * 0.4 = 2. To the
    // left, |-4 - 1| gives the same, so the text is not mirrored.
    QTest::newRow("5 to the right") << QVector<QVector3D> { { 6, 2, 0.05f } } << 2.0;
    QTest::newRow("5 to the left") << QVector<QVector3D> { { -4, 2, 0.05f } } << 2.0;
    QTest::newRow("5 to the right and along y") << QVector<QVector3D> { { 6, -7, 0.05f } } << 2.0;
    // With no distance in x the scale is 0, however far the drag goes along y.
    QTest::newRow("along y only") << QVector<QVector3D> { { 1, 9, 0.05f } } << 0.0;
    // The first point alone would give 4. The second is 1 away from the press and gives 0.4, so
    // scales do not add up over a drag.
    QTest::newRow("last point counts")
            << QVector<QVector3D> { { 11, 2, 0.05f }, { 2, 2, 0.05f } } << 0.4;
}

void tst_ExtrudedText::dragScalesByTheXDistanceOnly()
{
    QFETCH(QVector<QVector3D>, drag);
    QFETCH(qreal, scale);

    // GIVEN
    ExtrudedText text(&m_scene, 0, m_press);

    // WHEN
    for (const QVector3D &point : drag)
        text.extendTo(point);

    // THEN the size is uniform and the text stays where it was pressed
    COMPARE_NEAR(text.parameters(), Parameters { scale });
    COMPARE_NEAR(text.transform()->scale3D(), QVector3D(1, 1, 1) * float(scale));
    COMPARE_NEAR(text.position(), QVector3D(1, 2, 0.05f));
}

void tst_ExtrudedText::updateSetsTheScale_data()
{
    QTest::addColumn<Parameters>("update");
    QTest::addColumn<qreal>("scale");

    // An empty list leaves the scale from the drag, 0.8, in place, while a list starting with 0
    // sets it to 0.
    QTest::newRow("empty") << Parameters {} << 0.8;
    QTest::newRow("one value") << Parameters { 1.5 } << 1.5;
    QTest::newRow("extra values ignored") << Parameters { 1.5, 9 } << 1.5;
    QTest::newRow("zero") << Parameters { 0, 0, 0 } << 0.0;
}

void tst_ExtrudedText::updateSetsTheScale()
{
    QFETCH(Parameters, update);
    QFETCH(qreal, scale);

    // GIVEN a text dragged to scale 0.8
    ExtrudedText text(&m_scene, 0, m_press);
    // The point is 2 to the right of the press, and 2 * 0.4 = 0.8.
    text.extendTo(QVector3D(3, 2, 0.05f));

    // WHEN
    QVERIFY(QMetaObject::invokeMethod(&text, "update", Q_ARG(QVector<qreal>, update)));

    // THEN
    COMPARE_NEAR(text.parameters(), Parameters { scale });
    COMPARE_NEAR(text.transform()->scale3D(), QVector3D(1, 1, 1) * float(scale));
    QCOMPARE(text.text(), QStringLiteral("Text"));
}

void tst_ExtrudedText::updateTextKeepsTheTypedTextAndNeverLeavesTheMeshEmpty_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");

    // For empty input the mesh shows a dash while the text property stays empty, so whoever edits
    // the text gets back what was typed.
    QTest::newRow("empty") << QString() << "-";
    QTest::newRow("word") << "Hello"
                          << "Hello";
    // Spaces at the ends and in the middle must reach both the mesh and the property untrimmed.
    QTest::newRow("spaces kept") << " a b "
                                 << " a b ";
}

void tst_ExtrudedText::updateTextKeepsTheTypedTextAndNeverLeavesTheMeshEmpty()
{
    QFETCH(QString, input);
    QFETCH(QString, shown);

    // GIVEN
    ExtrudedText text(&m_scene, 0, m_press);
    auto *mesh = componentOf<Qt3DExtras::QExtrudedTextMesh>(entityOf(&text));

    // WHEN invoked the way the inspector does
    QVERIFY(QMetaObject::invokeMethod(&text, "updateText", Q_ARG(QString, input)));

    // THEN
    QCOMPARE(mesh->text(), shown);
    QCOMPARE(text.property("text").toString(), input);
}

// The angles are added to the current ones: 45 + 10 = 55 about x.
void tst_ExtrudedText::rotateAddsToTheTilt()
{
    // GIVEN
    ExtrudedText text(&m_scene, 0, m_press);

    // WHEN
    text.rotate(QVector3D(10, 0, 0));

    // THEN
    QVERIFY(qFuzzyCompare(text.transform()->rotationX(), 55.0f));
    // qFuzzyCompare() is of no use against 0, hence qFuzzyIsNull() for the axes that must not
    // turn.
    QVERIFY(qFuzzyIsNull(text.transform()->rotationY()));
    QVERIFY(qFuzzyIsNull(text.transform()->rotationZ()));
}

namespace {

// Reads the count from the index attribute, where three indexes make one triangle. The mesh must
// already have its geometry, and without an index attribute the result is 0.
int triangleCount(const Qt3DExtras::QExtrudedTextMesh *mesh)
{
    for (const Qt3DRender::QAttribute *attribute : mesh->geometry()->attributes()) {
        if (attribute->attributeType() == Qt3DRender::QAttribute::IndexAttribute)
            return int(attribute->count() / 3);
    }
    return 0;
}

} // namespace

void tst_ExtrudedText::theOutlineIsTheShippedFontsOnAnyMachine_data()
{
    // The same text in every shipped face: its triangles and the height of its letters (in
    // units of scale) are the face's own, whatever fonts the machine has; the suite runs this
    // also with only a default set of fonts and with none at all.
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("triangles");
    QTest::addColumn<float>("height");
    QTest::newRow("sans") << "DejaVu Sans"
                          << "DejaVu Sans" << false << 1088 << 1.210938f;
    QTest::newRow("serif") << "DejaVu Serif"
                           << "DejaVu Serif" << false << 1352 << 1.226563f;
    QTest::newRow("monospace") << "DejaVu Sans Mono"
                               << "DejaVu Sans Mono" << false << 1172 << 1.226563f;
    // The face name and the family differ here: this face is reported as family "DejaVu Sans" with
    // the bold flag set, which is why the rows carry both.
    QTest::newRow("bold display") << "DejaVu Sans Bold"
                                  << "DejaVu Sans" << true << 1064 << 1.21875f;
}

void tst_ExtrudedText::theOutlineIsTheShippedFontsOnAnyMachine()
{
    QFETCH(QString, face);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(int, triangles);
    QFETCH(float, height);
    // The shipped fonts must be loaded before a face is asked for, or the system could answer with
    // another font.
    QVERIFY(ShippedFonts::load());

    // GIVEN a text in the face
    ExtrudedText text(&m_scene, 0, m_press);
    text.setFontName(face);
    text.updateText(QStringLiteral("Blockwerk 25 g"));
    // A new text has scale 0, so its box would have no height to measure. At scale 1 the height
    // equals the value in the data row.
    text.update({ 1 });
    auto *mesh = componentOf<Qt3DExtras::QExtrudedTextMesh>(entityOf(&text));
    QVERIFY(mesh);

    // THEN the font the mesh is made from is that face itself, found without a stand-in
    const QFontInfo info(mesh->font());
    // QFontInfo tells which font was really matched, whereas QFont would just repeat the requested
    // family.
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(text.fontName(), face);

    // AND its outline is the same as on any other machine
    const OrientedBox box = text.boundingBox();
    // The count and the height belong to the string set above and to the font files, so changing
    // either calls for new numbers in the data.
    QCOMPARE(triangleCount(mesh), triangles);
    QVERIFY2(qAbs(box.size.y() - height) < 1e-4f, QByteArray::number(box.size.y(), 'f', 6));
}

void tst_ExtrudedText::theDepthIsItsOwnWhateverTheSize_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("depth");
    QTest::newRow("small, default depth") << 0.5 << ExtrudedText::defaultDepth;
    QTest::newRow("unit scale, default depth") << 1.0 << ExtrudedText::defaultDepth;
    // A fixed mesh depth would grow with a uniform scale: 0.1 at scale 2.5 would come out as 0.25.
    // The row passes only if the size is kept out of the depth.
    QTest::newRow("large, thin") << 2.5 << 0.1;
    QTest::newRow("large, deep") << 4.0 << 1.2;
}

void tst_ExtrudedText::theDepthIsItsOwnWhateverTheSize()
{
    QFETCH(qreal, scale);
    QFETCH(qreal, depth);
    ExtrudedText text(&m_scene, 0, m_press);
    text.update({ 1 });
    // The height at scale 1 serves as the yardstick, so the test needs no font measurements of its
    // own.
    const float unitHeight = text.boundingBox().size.y();

    // WHEN the depth is set and the size changes after it
    text.setDepth(depth);
    // The new scale comes after the depth on purpose: update() has to keep a depth that was set
    // earlier.
    text.update({ scale });

    // THEN the letters are that deep, and as tall as the scale makes them
    const OrientedBox box = text.boundingBox();
    // The text is tilted by 45 degrees, yet the box depth equals the letter depth, so the box is
    // measured along the text's own axes and not the scene's.
    QVERIFY2(qAbs(box.size.z() - float(depth)) < 1e-5f, QByteArray::number(box.size.z()));
    QVERIFY(qAbs(box.size.y() - unitHeight * float(scale)) < 1e-4f);
    QCOMPARE(text.depth(), depth);
    // A depth of nothing or less is no depth: the text keeps its own.
    text.setDepth(0);
    text.setDepth(-1);
    // Both calls above, with 0 and with -1, must leave the earlier depth unchanged.
    QCOMPARE(text.depth(), depth);
}

void tst_ExtrudedText::aFaceThatIsNotShippedGivesTheDefault()
{
    ExtrudedText text(&m_scene, 0, m_press);
    QCOMPARE(text.fontName(), ShippedFonts::defaultName());
    // Setting another shipped face first makes the next step meaningful: an unknown name must lead
    // back to the default, not leave the serif face in place.
    text.setFontName(QStringLiteral("DejaVu Serif"));
    text.setFontName(QStringLiteral("Comic Sans MS"));
    QCOMPARE(text.fontName(), ShippedFonts::defaultName());
    QCOMPARE(
            QFontInfo(componentOf<Qt3DExtras::QExtrudedTextMesh>(entityOf(&text))->font()).family(),
            QStringLiteral("DejaVu Sans"));
}

void tst_ExtrudedText::theBoxFollowsTheTextAndTheFace_data()
{
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("firstFace");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    // The rows change the text alone, the face alone and then both, so each of the two setters has
    // to renew the box by itself.
    QTest::newRow("longer text") << "ab"
                                 << "DejaVu Sans"
                                 << "abcdef"
                                 << "DejaVu Sans";
    QTest::newRow("other face") << "Wm"
                                << "DejaVu Sans"
                                << "Wm"
                                << "DejaVu Sans Mono";
    QTest::newRow("both") << "i"
                          << "DejaVu Serif"
                          << "WWW"
                          << "DejaVu Sans Bold";
}

void tst_ExtrudedText::theBoxFollowsTheTextAndTheFace()
{
    QFETCH(QString, firstText);
    QFETCH(QString, firstFace);
    QFETCH(QString, text);
    QFETCH(QString, face);
    QVERIFY(ShippedFonts::load());
    // Measures a text made directly in its final state, as the reference for the edited one. The
    // size is returned by value, so it stays valid after the temporary text is gone.
    const auto boxOf = [this](const QString &shown, const QString &fontName) {
        ExtrudedText made(&m_scene, 0, m_press);
        made.setFontName(fontName);
        made.updateText(shown);
        made.update({ 1 });
        return made.boundingBox().size;
    };
    const QVector3D wanted = boxOf(text, face);

    // GIVEN a text that showed another text in another face first
    ExtrudedText edited(&m_scene, 0, m_press);
    edited.setFontName(firstFace);
    edited.updateText(firstText);
    edited.update({ 1 });
    // Reading the box before the edits matters: if a size is kept from this call, the edits below
    // must replace it.
    const QVector3D first = edited.boundingBox().size;

    // WHEN its text and face change
    edited.setFontName(face);
    // No update() follows, so changing the face and the text has to be enough for the box to
    // follow.
    edited.updateText(text);

    // THEN its box is the one of a text made so, and no longer the first one
    const QVector3D size = edited.boundingBox().size;
    QVERIFY2((size - wanted).length() < 1e-5f,
             qPrintable(QStringLiteral("%1 %2 against %3 %4")
                                .arg(size.x())
                                .arg(size.y())
                                .arg(wanted.x())
                                .arg(wanted.y())));
    // The widths before and after must differ, otherwise a box that never changed could pass the
    // comparison above.
    QVERIFY(qAbs(size.x() - first.x()) > 1e-3f);
}

QTEST_MAIN(tst_ExtrudedText)
#include "tst_extrudedtext.moc"
