#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QQuaternion>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "document/objectstate.h"
#include "geometry/objectbounds.h"
#include "geometry/units.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

using ToolType = PaintEntity::ToolType;

namespace {
// Height of every point of a freshly drawn curve.
constexpr float curveHeight = 0.21f;

Qt3DCore::QTransform *transformOf(const Qt3DCore::QEntity *entity)
{
    return entity->findChild<Qt3DCore::QTransform *>(QString(), Qt::FindDirectChildrenOnly);
}

// A curve's geometry as the scene shows it: three control spheres, then 39 segments.
struct CurveNodes
{
    QVector<Qt3DCore::QTransform *> spheres;
    QVector<Qt3DCore::QTransform *> segments;
};
} // namespace

// Drawing curves and texts, and editing objects through the panels beside the view, in the real
// window with mouse and key events.
class tst_Editing : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void curveDragDrawsStraightTube();
    void textDragSizesByHorizontalDistance_data();
    void textDragSizesByHorizontalDistance();
    void curveRightClickThenMoveSliderBendsTube();
    void shapeSliderDragUpdatesOnEveryMove();
    void zMoveSliderLiftsCone();
    void textFieldEditsText();
    void textEditReachesTheTextSelectedNow();
    void keysAfterTheTextPanelHidesEditNothing_data();
    void keysAfterTheTextPanelHidesEditNothing();
    void shapeSliderKeepsTheOtherValuesOutsideTheirRanges();
    void dialPressWithoutATurnTurnsNothing();

private:
    void clickToSelect(PaintObject *object, const QVector3D &world,
                       Qt::MouseButton button = Qt::LeftButton);
    // The geometry of the object whose entity is the `index`th under the scene controller.
    CurveNodes curveNodes(int index) const;
    // Clicks along the middle of the text's first line until a click lands on a glyph: where the
    // strokes lie depends on the font.
    void selectText(PaintObject *text);
    QQuickItem *transformButton(int mode) const;
    void clickItem(QQuickItem *item);
    // Clicks into the text panel's field and waits until it takes the keys.
    QQuickItem *focusTextField();
    // The fields of the text panel that edit the text itself.
    static QList<QQuickItem *> textFields(QQuickItem *textPanel);
    void typeKeys(const QByteArray &keys);
    // Paints one object of the tool's kind in the plate's upper right corner and returns it with
    // a point and button that select it.
    PaintObject *paintAside(ToolType tool, QVector3D *spot, Qt::MouseButton *button);
    QQuickItem *moveSliderArea() const;
    // Drags the move slider from local x `from` to `to` in `steps` moves; after each move,
    // `check` gets the pointer's local x as the slider received it.
    template<typename Check>
    void dragMoveSlider(qreal from, qreal to, int steps, Check check);
};

void tst_Editing::init()
{
    openWindow();
}

void tst_Editing::cleanup()
{
    closeWindowCleanly();
}

void tst_Editing::clickToSelect(PaintObject *object, const QVector3D &world, Qt::MouseButton button)
{
    if (m_paintEntity->activeTool() != ToolType::Select)
        chooseTool(ToolType::Select);
    // A press straight after a click in the panels, with no move before it, misses the view.
    QTest::mouseMove(m_window, toWindow(world) - QPoint(1, 0));
    waitFrames(2);
    QTest::mouseClick(m_window, button, Qt::NoModifier, toWindow(world));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), object);
}

CurveNodes tst_Editing::curveNodes(int index) const
{
    CurveNodes nodes;
    const auto entities =
            m_paintEntity->findChildren<Qt3DCore::QEntity *>(QString(), Qt::FindDirectChildrenOnly);
    if (index >= entities.size())
        return nodes;
    const auto children = entities.at(index)->findChildren<Qt3DCore::QEntity *>(
            QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < children.size(); ++i)
        (i < 3 ? nodes.spheres : nodes.segments).append(transformOf(children.at(i)));
    return nodes;
}

void tst_Editing::selectText(PaintObject *text)
{
    chooseTool(ToolType::Select);
    const float scale = float(text->parameters().constFirst());
    // The glyphs stand on the anchor and run along x, tilted back with the object.
    const QQuaternion tilt = QQuaternion::fromEulerAngles(45, 0, 0);
    for (int step = 1; step <= 40 && m_paintEntity->activePaintObject() != text; ++step) {
        const QVector3D at =
                text->position() + tilt.rotatedVector(QVector3D(0.04f * step, 0.35f, 0) * scale);
        QTest::mouseMove(m_window, toWindow(at) - QPoint(1, 0));
        waitFrames(1);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(at));
        waitFrames(3);
    }
    QTRY_COMPARE(m_paintEntity->activePaintObject(), text);
}

QQuickItem *tst_Editing::transformButton(int mode) const
{
    for (QQuickItem *button : itemsOfClass(panel("transformPanel"), "QQuickAbstractButton")) {
        if (button->property("transformMode").toInt() == mode)
            return button;
    }
    return nullptr;
}

void tst_Editing::clickItem(QQuickItem *item)
{
    QTest::mouseMove(m_window, centreOf(item) - QPoint(1, 0));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

QList<QQuickItem *> tst_Editing::textFields(QQuickItem *textPanel)
{
    // The panel's depth and font have fields of their own.
    QList<QQuickItem *> fields;
    for (QQuickItem *field : itemsOfClass(textPanel, "QQuickTextInput")) {
        if (field->objectName() == QLatin1String("textInput"))
            fields.append(field);
    }
    return fields;
}

QQuickItem *tst_Editing::focusTextField()
{
    QQuickItem *textPanel = panel("extrudedTextPanel");
    const QList<QQuickItem *> fields = textFields(textPanel);
    if (!textPanel->isVisible() || fields.size() != 1)
        return nullptr;
    QQuickItem *field = fields.constFirst();
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window, m_patienceMs))
        return nullptr;
    scrollIntoView(field);
    clickItem(field);
    if (!QTest::qWaitFor([field] { return field->hasActiveFocus(); }, m_patienceMs))
        return nullptr;
    QTest::keyClick(m_window, Qt::Key_End);
    return field;
}

void tst_Editing::typeKeys(const QByteArray &keys)
{
    // Qt Test types strings into widgets only; a window takes one key at a time.
    for (const char key : keys)
        QTest::keyClick(m_window, key);
    waitFrames(2);
}

PaintObject *tst_Editing::paintAside(ToolType tool, QVector3D *spot, Qt::MouseButton *button)
{
    chooseTool(tool);
    paint(onPlate(9, 5), onPlate(11, 7));
    PaintObject *object = m_paintEntity->paintObjects().constLast();
    *button = Qt::LeftButton;
    switch (tool) {
    case ToolType::Cuboid:
        *spot = object->position() + QVector3D(0, 0, float(object->parameters().at(2)) / 2);
        break;
    case ToolType::Torus:
        // The ring lies flat around its centre.
        *spot = object->position() + QVector3D(float(object->parameters().at(1)), 0, 0);
        break;
    case ToolType::Curve:
        // A curve is taken by a control point, with the right button.
        *spot = curveNodes(m_paintEntity->paintObjects().size() - 1).spheres.at(1)->translation();
        *button = Qt::RightButton;
        break;
    default:
        *spot = object->position();
        break;
    }
    return object;
}

QQuickItem *tst_Editing::moveSliderArea() const
{
    // The slider and the dial each hold one such area; only the current mode's control shows.
    for (QQuickItem *area : itemsOfClass(panel("transformPanel"), "QQuickMouseArea")) {
        if (area->isVisible() && area->property("preventStealing").toBool()
            && area->parentItem()->property("lineLength").isValid())
            return area;
    }
    return nullptr;
}

template<typename Check>
void tst_Editing::dragMoveSlider(qreal from, qreal to, int steps, Check check)
{
    QQuickItem *area = moveSliderArea();
    QVERIFY(area);
    const auto toScene = [area](qreal x) {
        return area->mapToScene(QPointF(x, area->height() / 2)).toPoint();
    };
    QTest::mouseMove(m_window, toScene(from) - QPoint(1, 1));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toScene(from));
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = toScene(from + (to - from) * i / steps);
        QTest::mouseMove(m_window, at);
        check(area->mapFromScene(at).x());
        if (QTest::currentTestFailed())
            break;
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toScene(to));
}

void tst_Editing::curveDragDrawsStraightTube()
{
    // GIVEN the curve tool
    chooseTool(ToolType::Curve);

    // WHEN the left button drags across the plate
    QVector3D pressed;
    QVector3D lastMoved;
    paint(onPlate(-7, -4), onPlate(5, 3), &pressed, &lastMoved);

    // THEN a curve starts at the pressed point, raised to the tube's height, and ends at the last
    // drag point
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *curve = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(curve->type(), PaintObject::Type::Curve);
    const QVector3D start(pressed.x(), pressed.y(), curveHeight);
    const QVector3D end(lastMoved.x(), lastMoved.y(), curveHeight);
    QVERIFY2(fuzzyNear(curve->position(), start, 1e-4f), describe(curve->position()));
    QVERIFY2(fuzzyNear(start, QVector3D(-7, -4, curveHeight), pixelTolerance), describe(start));
    QVERIFY2(fuzzyNear(end, QVector3D(5, 3, curveHeight), pixelTolerance), describe(end));
    const CurveNodes nodes = curveNodes(0);
    QCOMPARE(nodes.spheres.size(), 3);
    QCOMPARE(nodes.segments.size(), 39);
    QVERIFY2(fuzzyNear(nodes.spheres.at(0)->translation(), start, 1e-4f),
             describe(nodes.spheres.at(0)->translation()));
    QVERIFY2(fuzzyNear(nodes.spheres.at(1)->translation(), (start + end) / 2, 1e-4f),
             describe(nodes.spheres.at(1)->translation()));
    QVERIFY2(fuzzyNear(nodes.spheres.at(2)->translation(), end, 1e-4f),
             describe(nodes.spheres.at(2)->translation()));

    // AND the tube runs straight and evenly from one to the other
    const QVector3D direction = (end - start).normalized();
    for (int k = 0; k < 39; ++k) {
        const QVector3D centre = start + (end - start) * ((k + 0.5f) / 39);
        QVERIFY2(fuzzyNear(nodes.segments.at(k)->translation(), centre, 1e-4f),
                 QByteArray::number(k) + ": " + describe(nodes.segments.at(k)->translation()));
        const QVector3D axis = nodes.segments.at(k)->rotation().rotatedVector(QVector3D(0, 1, 0));
        QVERIFY2(fuzzyNear(axis, direction, 1e-4f), QByteArray::number(k) + ": " + describe(axis));
    }
}

void tst_Editing::textDragSizesByHorizontalDistance_data()
{
    QTest::addColumn<QVector3D>("from");
    QTest::addColumn<QVector3D>("to");

    QTest::newRow("rightwards") << onPlate(-6, -2) << onPlate(4, 1);
    QTest::newRow("leftwards, downwards") << onPlate(5, 3) << onPlate(-2.5, -4);
    QTest::newRow("along y only") << onPlate(1, -6) << onPlate(1, 5);
}

void tst_Editing::textDragSizesByHorizontalDistance()
{
    QFETCH(QVector3D, from);
    QFETCH(QVector3D, to);
    chooseTool(ToolType::ExtrudedText);

    QVector3D pressed;
    QVector3D lastMoved;
    paint(from, to, &pressed, &lastMoved);

    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *text = m_paintEntity->paintObjects().constFirst();
    QCOMPARE(text->type(), PaintObject::Type::ExtrudedText);
    QCOMPARE(text->property("text").toString(), QStringLiteral("Text"));
    QCOMPARE(text->parameters().size(), 1);
    const qreal scale = text->parameters().constFirst();
    QVERIFY2(qAbs(scale - qAbs(lastMoved.x() - pressed.x()) / 2.5) < 1e-4,
             QByteArray::number(scale));
    QVERIFY2(qAbs(scale - qAbs(to.x() - from.x()) / 2.5) < 2 * pixelTolerance / 2.5,
             QByteArray::number(scale));
    QVERIFY2(fuzzyNear(text->position(), QVector3D(pressed.x(), pressed.y(), plateTop), 1e-4f),
             describe(text->position()));
}

void tst_Editing::curveRightClickThenMoveSliderBendsTube()
{
    // GIVEN a curve, and a cuboid selected before it so that the shape sliders were shown
    paint(onPlate(8, -8), onPlate(11, -5));
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    clickToSelect(cuboid, cuboid->position() + QVector3D(0, 0, cuboid->parameters().at(2) / 2));
    QQuickItem *transformPanel = panel("transformPanel");
    QQuickItem *commonObjectPanel = panel("commonObjectPanel");
    QVERIFY(commonObjectPanel->isVisible());
    QVERIFY(transformButton(3)->isVisible());
    chooseTool(ToolType::Curve);
    paint(onPlate(-8, -5), onPlate(4, 3));
    PaintObject *curve = m_paintEntity->paintObjects().at(1);
    const CurveNodes nodes = curveNodes(1);
    QCOMPARE(nodes.spheres.size(), 3);
    QCOMPARE(nodes.segments.size(), 39);
    const QVector3D start = nodes.spheres.at(0)->translation();
    const QVector3D middle = nodes.spheres.at(1)->translation();
    const QVector3D end = nodes.spheres.at(2)->translation();
    const QVector3D middleSegment = nodes.segments.at(19)->translation();

    // WHEN its middle control sphere is clicked with the right button under Select
    clickToSelect(curve, middle, Qt::RightButton);

    // THEN the middle control point is the one to move, there are no rotations and no sliders
    QCOMPARE(curve->position(), middle);
    QVERIFY(transformPanel->isVisible());
    for (int mode = 0; mode < 6; ++mode) {
        QQuickItem *button = transformButton(mode);
        QVERIFY(button);
        QCOMPARE(button->isVisible(), mode < 3);
    }
    QTRY_VERIFY(itemsOfClass(commonObjectPanel, "QQuickSlider").isEmpty());
    QVERIFY(!panel("extrudedTextPanel")->isVisible());

    // WHEN the X move slider is dragged to the right
    QQuickItem *area = moveSliderArea();
    QVERIFY(area);
    const qreal lineLength = area->parentItem()->property("lineLength").toReal();
    const qreal centre = area->width() / 2;
    dragMoveSlider(centre, centre + 0.3 * lineLength, 5, [&](qreal x) {
        // THEN the control point follows the slider along x alone
        const float expected = float((x - centre) / lineLength * 35);
        QTRY_VERIFY2(
                fuzzyNear(curve->position(), QVector3D(expected, middle.y(), middle.z()), 1e-3f),
                describe(curve->position()));
    });
    QVERIFY(qAbs(curve->position().x() - 0.3f * 35) < 0.2f);

    // AND the tube bends towards it, its ends staying
    QCOMPARE(nodes.spheres.at(1)->translation(), curve->position());
    QCOMPARE(nodes.spheres.at(0)->translation(), start);
    QCOMPARE(nodes.spheres.at(2)->translation(), end);
    const QVector3D bent = nodes.segments.at(19)->translation();
    QVERIFY2(bent.x() - middleSegment.x() > 2, describe(bent));
    QCOMPARE(bent.y(), middleSegment.y());
}

void tst_Editing::shapeSliderDragUpdatesOnEveryMove()
{
    // GIVEN a selected cuboid
    paint(onPlate(-4, -3), onPlate(2, 2));
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    clickToSelect(cuboid, cuboid->position() + QVector3D(0, 0, cuboid->parameters().at(2) / 2));
    const QVector<qreal> before = cuboid->parameters();
    QQuickItem *commonObjectPanel = panel("commonObjectPanel");
    const QList<QQuickItem *> sliders = itemsOfClass(commonObjectPanel, "QQuickSlider");
    QCOMPARE(sliders.size(), 3);
    QQuickItem *slider = sliders.constFirst();
    QSignalSpy updates(commonObjectPanel, SIGNAL(parametersChanged()));
    QVERIFY(updates.isValid());

    // WHEN its X extent slider is dragged by its handle, in several moves
    const QQuickItem *handle = slider->property("handle").value<QQuickItem *>();
    QVERIFY(handle);
    // The rebuilt sliders place their handles when the window next polishes them.
    waitFrames(2);
    const QPoint grab =
            slider->mapToScene(QPointF(handle->x() + handle->width() / 2, slider->height() / 2))
                    .toPoint();
    QTest::mouseMove(m_window, grab - QPoint(1, 0));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, grab);
    // The press itself may already set the value under the pointer, a pixel's worth away.
    const int onPress = updates.count();
    QVERIFY2(onPress <= 1, QByteArray::number(onPress));
    // The slider shows millimetres.
    const auto sliderValue = [slider] {
        return Units::toUnits(slider->property("value").toReal());
    };
    QVERIFY(qAbs(cuboid->parameters().at(0) - sliderValue()) < 1e-5);
    qreal previous = cuboid->parameters().at(0);
    constexpr int moves = 5;
    for (int i = 1; i <= moves; ++i) {
        QTest::mouseMove(m_window, grab + QPoint(12 * i, 0));

        // THEN each move sends one update, and the extent is the slider's value
        QTRY_COMPARE(updates.count(), onPress + i);
        const qreal value = sliderValue();
        QVERIFY2(value > previous, QByteArray::number(value));
        QVERIFY2(qAbs(cuboid->parameters().at(0) - value) < 1e-5,
                 QByteArray::number(cuboid->parameters().at(0)));
        previous = value;
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, grab + QPoint(12 * moves, 0));
    waitFrames(2);

    // AND the release sends nothing more, and the other extents stay
    QCOMPARE(updates.count(), onPress + moves);
    QCOMPARE(cuboid->parameters().mid(1), before.mid(1));
}

void tst_Editing::zMoveSliderLiftsCone()
{
    // GIVEN a selected cone in the Z move mode
    chooseTool(ToolType::Cone);
    paint(onPlate(-3, 0), onPlate(0, 0));
    PaintObject *cone = m_paintEntity->paintObjects().constFirst();
    const QVector3D placed = cone->position();
    clickToSelect(cone, placed);
    QQuickItem *zMove = transformButton(2);
    QVERIFY(zMove);
    QTest::mouseMove(m_window, centreOf(zMove) - QPoint(1, 0));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(zMove));
    QTRY_COMPARE(panel("transformPanel")->property("activeMode").toInt(), 2);
    QCOMPARE(cone->position(), placed);

    // WHEN the upright slider is dragged from its middle upwards
    QQuickItem *area = moveSliderArea();
    QVERIFY(area);
    const qreal lineLength = area->parentItem()->property("lineLength").toReal();
    const qreal centre = area->width() / 2;
    QVERIFY2(area->mapToScene(QPointF(centre + 10, area->height() / 2)).y()
                     < area->mapToScene(QPointF(centre, area->height() / 2)).y(),
             "the slider's high end is not at the top");
    float previous = -1;
    // Its lowest point's height above the plate, which the bar sets over ±100 mm.
    const auto height = [cone] { return ObjectBounds::of(*cone).min.z() - Units::plateTop; };
    dragMoveSlider(centre, centre + 0.4 * lineLength, 6, [&](qreal x) {
        // THEN the cone rises with the pointer and keeps its place on the plate
        const float expected = float((x - centre) / lineLength * 20);
        QTRY_VERIFY2(qAbs(height() - expected) < 1e-3f, describe(cone->position()));
        QVERIFY2(cone->position().z() > previous, describe(cone->position()));
        QCOMPARE(cone->position().toVector2D(), placed.toVector2D());
        previous = cone->position().z();
    });
    QVERIFY2(qAbs(height() - 0.4f * 20) < 0.2f, describe(cone->position()));
}

void tst_Editing::textFieldEditsText()
{
    // GIVEN a selected text
    chooseTool(ToolType::ExtrudedText);
    paint(onPlate(-6, -2), onPlate(4, -2));
    PaintObject *text = m_paintEntity->paintObjects().constFirst();
    QMetaObject::invokeMethod(text, "updateText", Q_ARG(QString, QStringLiteral("Ab")));
    selectText(text);

    // THEN the text field shows its text
    QQuickItem *textPanel = panel("extrudedTextPanel");
    QVERIFY(textPanel->isVisible());
    const QList<QQuickItem *> fields = textFields(textPanel);
    QCOMPARE(fields.size(), 1);
    QQuickItem *field = fields.constFirst();
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ab"));

    // WHEN the user types at its end
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    scrollIntoView(field);
    QTest::mouseMove(m_window, centreOf(field) - QPoint(1, 0));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(field));
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_End);
    // Qt Test types strings into widgets only; a window takes one key at a time.
    for (const char key : { 'c', 'd' })
        QTest::keyClick(m_window, key);

    // THEN the object shows the edited text
    QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Abcd"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("Abcd"));

    // WHEN all of it is erased
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(m_window, Qt::Key_Backspace);

    // THEN the field is empty and so is the object's text (its mesh shows "-")
    QTRY_COMPARE(text->property("text").toString(), QString());
    QCOMPARE(field->property("text").toString(), QString());

    // WHEN the user types again, THEN nothing of the placeholder stays
    typeKeys("hi");
    QTRY_COMPARE(text->property("text").toString(), QStringLiteral("hi"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("hi"));
}

void tst_Editing::textEditReachesTheTextSelectedNow()
{
    // GIVEN two texts with the same string, the first edited to "Abc"
    chooseTool(ToolType::ExtrudedText);
    paint(onPlate(-10, -6), onPlate(-2, -6));
    paint(onPlate(-4, 4), onPlate(4, 4));
    PaintObject *first = m_paintEntity->paintObjects().at(0);
    PaintObject *second = m_paintEntity->paintObjects().at(1);
    for (PaintObject *text : { first, second })
        QMetaObject::invokeMethod(text, "updateText", Q_ARG(QString, QStringLiteral("Ab")));
    selectText(first);
    QVERIFY(focusTextField());
    typeKeys("c");
    QTRY_COMPARE(first->property("text").toString(), QStringLiteral("Abc"));

    // WHEN the second is selected and edited to the same string
    selectText(second);
    QQuickItem *field = focusTextField();
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ab"));
    typeKeys("c");

    // THEN the second text changes, the first stays
    QTRY_COMPARE(second->property("text").toString(), QStringLiteral("Abc"));
    QCOMPARE(first->property("text").toString(), QStringLiteral("Abc"));
}

void tst_Editing::keysAfterTheTextPanelHidesEditNothing_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("cuboid") << ToolType::Cuboid;
    QTest::newRow("sphere") << ToolType::Sphere;
    QTest::newRow("cone") << ToolType::Cone;
    QTest::newRow("cylinder") << ToolType::Cylinder;
    QTest::newRow("torus") << ToolType::Torus;
    QTest::newRow("curve") << ToolType::Curve;
}

void tst_Editing::keysAfterTheTextPanelHidesEditNothing()
{
    QFETCH(ToolType, tool);

    // GIVEN a text being typed into, and an object of another kind
    chooseTool(ToolType::ExtrudedText);
    paint(onPlate(-6, -2), onPlate(4, -2));
    PaintObject *text = m_paintEntity->paintObjects().constFirst();
    QVector3D spot;
    Qt::MouseButton button;
    PaintObject *other = paintAside(tool, &spot, &button);
    selectText(text);
    QQuickItem *field = focusTextField();
    QVERIFY(field);
    typeKeys("x");
    QTRY_VERIFY(text->property("text").toString().endsWith(QLatin1Char('x')));
    const ObjectState textBefore = ObjectState::capture(*text);

    // WHEN the other object is selected and keys are typed
    clickToSelect(other, spot, button);
    QVERIFY(!panel("extrudedTextPanel")->isVisible());
    const ObjectState otherBefore = ObjectState::capture(*other);
    typeKeys("yz");
    waitFrames(2);

    // THEN the hidden field has let go of the keys, and neither object changed (nor did a
    // handler complain: the cleanup checks the warnings)
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(ObjectState::capture(*text), textBefore);
    QCOMPARE(ObjectState::capture(*other), otherBefore);

    // AND Backspace, which the field would have taken, reaches the scene: it deletes the
    // selected object and leaves the text's characters alone
    QPointer<PaintObject> deleted = other;
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTRY_VERIFY(deleted.isNull());
    QCOMPARE(m_paintEntity->paintObjects(), QVector<PaintObject *> { text });
    QCOMPARE(ObjectState::capture(*text), textBefore);
}

void tst_Editing::shapeSliderKeepsTheOtherValuesOutsideTheirRanges()
{
    // GIVEN a cone whose bottom radius lies above its slider's range and top radius below it
    chooseTool(ToolType::Cone);
    paint(onPlate(-3, 0), onPlate(0, 0));
    PaintObject *cone = m_paintEntity->paintObjects().constFirst();
    QMetaObject::invokeMethod(cone, "update",
                              Q_ARG(QVector<qreal>, (QVector<qreal> { 3, 12, 0.05 })));
    clickToSelect(cone, cone->position());
    const QList<QQuickItem *> sliders = itemsOfClass(panel("commonObjectPanel"), "QQuickSlider");
    QCOMPARE(sliders.size(), 3);
    // Merely showing the sliders edits nothing.
    QCOMPARE(cone->parameters().at(1), 12.0);
    QCOMPARE(float(cone->parameters().at(2)), 0.05f);
    waitFrames(2);

    // WHEN its length slider is clicked at a quarter of its width
    QQuickItem *length = sliders.constFirst();
    const QPoint at =
            length->mapToScene(QPointF(length->width() / 4, length->height() / 2)).toPoint();
    QTest::mouseMove(m_window, at - QPoint(1, 0));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at);

    // THEN the length follows the slider and the radii stay as they were
    QTRY_VERIFY(qAbs(cone->parameters().at(0) - 3) > 0.1);
    QCOMPARE(cone->parameters().at(1), 12.0);
    QCOMPARE(float(cone->parameters().at(2)), 0.05f);
}

void tst_Editing::dialPressWithoutATurnTurnsNothing()
{
    // GIVEN a selected cuboid, turning about Z
    paint(onPlate(-4, -3), onPlate(2, 2));
    PaintObject *cuboid = m_paintEntity->paintObjects().constFirst();
    clickToSelect(cuboid, cuboid->position() + QVector3D(0, 0, cuboid->parameters().at(2) / 2));
    QQuickItem *zRotate = transformButton(5);
    QVERIFY(zRotate);
    clickItem(zRotate);
    QTRY_COMPARE(panel("transformPanel")->property("activeMode").toInt(), 5);
    QQuickItem *dial = nullptr;
    for (QQuickItem *area : itemsOfClass(panel("transformPanel"), "QQuickMouseArea")) {
        if (area->isVisible() && area->property("previousAngle").isValid())
            dial = area;
    }
    QVERIFY(dial);
    const QVector3D before = ObjectState::capture(*cuboid).rotation;
    const auto onDial = [dial](qreal x, qreal y) {
        return dial->mapToScene(QPointF(dial->width() / 2 + x, dial->height() / 2 + y)).toPoint();
    };

    // WHEN the dial is pressed at 9 o'clock and released there, THEN the object has not turned
    QTest::mouseMove(m_window, onDial(-60, -1));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, onDial(-60, 0));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, onDial(-60, 0));
    waitFrames(2);
    QCOMPARE(ObjectState::capture(*cuboid).rotation, before);

    // WHEN it is pressed there again and moved a little, THEN it turns by a few degrees
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, onDial(-60, 0));
    QTest::mouseMove(m_window, onDial(-60, 4));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, onDial(-60, 4));
    QTRY_VERIFY(ObjectState::capture(*cuboid).rotation != before);
    const float nudged = ObjectState::capture(*cuboid).rotation.z() - before.z();
    QVERIFY2(qAbs(nudged) < 8, QByteArray::number(nudged));
    const QVector3D afterNudge = ObjectState::capture(*cuboid).rotation;

    // WHEN it is pressed at 3 o'clock and dragged a little upwards
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, onDial(60, 0));
    QTest::mouseMove(m_window, onDial(60, -5));
    QTest::mouseMove(m_window, onDial(60, -10));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, onDial(60, -10));

    // THEN it turns by that small angle only (the dial tilts in perspective: not exact)
    QTRY_VERIFY(ObjectState::capture(*cuboid).rotation != afterNudge);
    const float turned = ObjectState::capture(*cuboid).rotation.z() - afterNudge.z();
    QVERIFY2(turned > 2 && turned < 20, QByteArray::number(turned));
}

QTEST_MAIN(tst_Editing)
#include "tst_editing.moc"
