#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QExtrudedTextMesh>

#include "paintobjects/extrudedtext.h"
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

private:
    Qt3DCore::QEntity m_scene;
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
    QCOMPARE(text.parameters(), Parameters { 0 });
    QCOMPARE(text.transform()->scale3D(), QVector3D(0, 0, 0));
    COMPARE_NEAR(text.position(), QVector3D(1, 2, 0.05f));
    QVERIFY(qFuzzyCompare(text.transform()->rotationX(), 45.0f));
    QCOMPARE(text.color(), QStringLiteral("#000000"));

    const auto components = entityOf(&text)->components();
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

    QTest::newRow("5 to the right") << QVector<QVector3D> { { 6, 2, 0.05f } } << 2.0;
    QTest::newRow("5 to the left") << QVector<QVector3D> { { -4, 2, 0.05f } } << 2.0;
    QTest::newRow("5 to the right and along y") << QVector<QVector3D> { { 6, -7, 0.05f } } << 2.0;
    QTest::newRow("along y only") << QVector<QVector3D> { { 1, 9, 0.05f } } << 0.0;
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

    QTest::newRow("empty") << QString() << "-";
    QTest::newRow("word") << "Hello"
                          << "Hello";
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

void tst_ExtrudedText::rotateAddsToTheTilt()
{
    // GIVEN
    ExtrudedText text(&m_scene, 0, m_press);

    // WHEN
    text.rotate(QVector3D(10, 0, 0));

    // THEN
    QVERIFY(qFuzzyCompare(text.transform()->rotationX(), 55.0f));
    QVERIFY(qFuzzyIsNull(text.transform()->rotationY()));
    QVERIFY(qFuzzyIsNull(text.transform()->rotationZ()));
}

QTEST_MAIN(tst_ExtrudedText)
#include "tst_extrudedtext.moc"
