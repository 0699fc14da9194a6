#include <QtCore/QLocale>
#include <QtGui/QWheelEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DRender/QCamera>

#include "document/objectstate.h"
#include "fonts/shippedfonts.h"
#include "geometry/objectbounds.h"
#include "geometry/units.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "paintobjects/extrudedtext.h"
#include "scene/paintentity.h"
#include "view/sceneunits.h"

using ToolType = PaintEntity::ToolType;

namespace {
// The transform panel's modes, in the order of its buttons.
constexpr int xMove = 0;
constexpr int yMove = 1;
constexpr int zMove = 2;
constexpr int xRotate = 3;
constexpr int zRotate = 5;

// Where an object of each kind can be clicked to select it, and with which button.
struct Grip
{
    QVector3D point;
    Qt::MouseButton button = Qt::LeftButton;
};
} // namespace

// The panels beside the view in the real window: every name readable at every size, values
// typed into the number fields reach the object in the user's locale, and the column scrolls to
// what lies below the window's edge.
class tst_Panels : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void cleanup();

    void noTextInThePanelsIsCut_data();
    void noTextInThePanelsIsCut();
    void typedValuesReachTheObject_data();
    void typedValuesReachTheObject();
    void textThatIsNoNumberChangesNothing();
    void theFieldShowsTheChosenAxisAndSwitchingEditsNothing();
    void enterAndEscapeGiveTheKeysBackToTheScene();
    void theTurnFieldsShowTheObjectsAngles_data();
    void theTurnFieldsShowTheObjectsAngles();
    void aTextsFontAndDepthAreStepsOfTheirOwn();
    void theColumnScrollsToTheLastSlider();

private:
    void openWindowSized(const QSize &size);
    PaintObject *paintAndSelect(ToolType tool);
    Grip gripOf(PaintObject *object) const;
    QQuickItem *scrollFlickable() const;
    void clickItem(QQuickItem *item);
    void chooseMode(int mode);
    // Types the text into the field and presses Enter, one key at a time as a user does.
    void typeInto(QQuickItem *field, const QString &text);
    QList<QQuickItem *> shapeFields() const;
    QQuickItem *transformField() const;
    int stepCount() const;
    // Every visible text item in the panels and the hint line that is cut or sticks out.
    QStringList cutTexts() const;
};

void tst_Panels::cleanup()
{
    closeWindowCleanly();
    QLocale::setDefault(QLocale::c());
}

void tst_Panels::openWindowSized(const QSize &size)
{
    openWindow();
    if (QTest::currentTestFailed())
        return;
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);
    QTRY_COMPARE(m_camera->aspectRatio(), float(m_scene3D->width() / m_scene3D->height()));
    waitFrames(3);
}

Grip tst_Panels::gripOf(PaintObject *object) const
{
    const QVector<qreal> values = object->parameters();
    switch (object->type()) {
    case PaintObject::Type::Cuboid:
        return { object->position() + QVector3D(0, 0, float(values.at(2)) / 2) };
    case PaintObject::Type::Torus:
        // The ring lies flat around its centre.
        return { object->position() + QVector3D(float(values.at(1)), 0, 0) };
    case PaintObject::Type::Curve: {
        // Taken by its middle control point, with the right button.
        const ObjectState state = ObjectState::capture(*object);
        return { state.controlPoints.at(1), Qt::RightButton };
    }
    default:
        return { object->position() };
    }
}

PaintObject *tst_Panels::paintAndSelect(ToolType tool)
{
    chooseTool(tool);
    paint(onPlate(-4, -2), onPlate(-1, 1));
    if (QTest::currentTestFailed() || m_paintEntity->paintObjects().isEmpty())
        return nullptr;
    PaintObject *object = m_paintEntity->paintObjects().constLast();
    chooseTool(ToolType::Select);
    if (object->type() == PaintObject::Type::ExtrudedText) {
        // The glyphs stand on the anchor and run along x, tilted back: click along them until
        // one is hit, as where the strokes lie depends on the font.
        for (int step = 1; step <= 40 && m_paintEntity->activePaintObject() != object; ++step) {
            const float scale = float(object->parameters().constFirst());
            const QVector3D at = object->position() + QVector3D(0.04f * step, 0.25f, 0.25f) * scale;
            QTest::mouseMove(m_window, toWindow(at) - QPoint(1, 0));
            waitFrames(1);
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(at));
            waitFrames(3);
        }
    } else {
        const Grip grip = gripOf(object);
        QTest::mouseMove(m_window, toWindow(grip.point) - QPoint(1, 0));
        waitFrames(2);
        QTest::mouseClick(m_window, grip.button, Qt::NoModifier, toWindow(grip.point));
    }
    if (!QTest::qWaitFor([&] { return m_paintEntity->activePaintObject() == object; },
                         m_patienceMs))
        return nullptr;
    // The rebuilt sliders are placed on the next polish.
    waitFrames(2);
    return object;
}

QQuickItem *tst_Panels::scrollFlickable() const
{
    QQuickItem *scroll = panel("objectScroll");
    return scroll ? scroll->property("contentItem").value<QQuickItem *>() : nullptr;
}

void tst_Panels::clickItem(QQuickItem *item)
{
    scrollIntoView(item);
    QTest::mouseMove(m_window, centreOf(item) - QPoint(1, 0));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

void tst_Panels::chooseMode(int mode)
{
    QQuickItem *transformPanel = panel("transformPanel");
    for (QQuickItem *button : itemsOfClass(transformPanel, "QQuickAbstractButton")) {
        if (button->property("transformMode").toInt() == mode && button->isVisible()) {
            clickItem(button);
            QTRY_COMPARE(transformPanel->property("activeMode").toInt(), mode);
            return;
        }
    }
    QFAIL("no button for the mode");
}

void tst_Panels::typeInto(QQuickItem *field, const QString &text)
{
    clickItem(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
    QTest::keyClick(m_window, Qt::Key_Return);
    waitFrames(1);
}

QList<QQuickItem *> tst_Panels::shapeFields() const
{
    QList<QQuickItem *> fields;
    for (QQuickItem *field : itemsOfClass(panel("commonObjectPanel"), "QQuickTextField")) {
        if (field->isVisible())
            fields.append(field);
    }
    return fields;
}

QQuickItem *tst_Panels::transformField() const
{
    return m_window->findChild<QQuickItem *>(QStringLiteral("transformValueField"));
}

int tst_Panels::stepCount() const
{
    return m_window->findChild<QObject *>(QStringLiteral("sceneHistory"))
            ->property("index")
            .toInt();
}

QStringList tst_Panels::cutTexts() const
{
    QStringList cut;
    QQuickItem *column = panel("objectScroll");
    if (!column)
        return { QStringLiteral("no object column") };
    QList<QQuickItem *> texts = itemsOfClass(column, "QQuickText");
    texts += itemsOfClass(panel("gestureHints"), "QQuickText");
    for (QQuickItem *text : texts) {
        if (!text->isVisible() || text->property("text").toString().isEmpty()
            || text->opacity() == 0)
            continue;
        // Tooltips and the popup's rows are not the panels' own.
        QQuickItem *area = column->isAncestorOf(text) ? column : panel("gestureHints");
        if (!area->isAncestorOf(text))
            continue;
        const QString name = text->property("text").toString();
        const qreal painted = text->property("contentWidth").toReal();
        const QQuickItem *owner = text->parentItem();
        const QRectF inOwner = text->mapRectToItem(owner, QRectF(0, 0, painted, text->height()));
        const qreal alignedLeft = text->property("horizontalAlignment").toInt() == Qt::AlignHCenter
                ? (text->width() - painted) / 2
                : 0;
        const qreal left = text->mapToItem(area, QPointF(alignedLeft, 0)).x();
        if (text->property("truncated").toBool())
            cut << name + QStringLiteral(": truncated");
        else if (painted > text->width() + 0.5 && text->width() > 0)
            cut << name + QStringLiteral(": painted %1 in %2").arg(painted).arg(text->width());
        else if (left < -0.5 || left + painted > area->width() + 0.5)
            cut << name + QStringLiteral(": sticks out at %1").arg(left);
        else if (owner && owner->clip() && inOwner.right() > owner->width() + 0.5)
            cut << name + QStringLiteral(": clipped by its parent");
    }
    return cut;
}

void tst_Panels::noTextInThePanelsIsCut_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("800 x 500, cone") << QSize(800, 500) << ToolType::Cone;
    QTest::newRow("800 x 500, text") << QSize(800, 500) << ToolType::ExtrudedText;
    QTest::newRow("1280 x 800, cuboid") << QSize(1280, 800) << ToolType::Cuboid;
    QTest::newRow("1920 x 1080, torus") << QSize(1920, 1080) << ToolType::Torus;
}

void tst_Panels::noTextInThePanelsIsCut()
{
    QFETCH(QSize, size);
    QFETCH(ToolType, tool);
    openWindowSized(size);
    QVERIFY(!QTest::currentTestFailed());
    // The tool names and the colour label, before anything is selected.
    QVERIFY2(cutTexts().isEmpty(), qPrintable(cutTexts().join(QStringLiteral("; "))));

    // GIVEN a selected object (painted in a larger window, where a pixel is finer than the
    // painting's tolerance), WHEN each mode shows its control and caption
    m_window->resize(QSize(1280, 800));
    QTRY_COMPARE(m_camera->aspectRatio(), float(m_scene3D->width() / m_scene3D->height()));
    QVERIFY(paintAndSelect(tool));
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);
    waitFrames(2);
    for (int mode = xMove; mode <= zRotate; ++mode) {
        chooseMode(mode);
        waitFrames(1);
        // THEN no text is cut or sticks out
        QVERIFY2(cutTexts().isEmpty(), qPrintable(cutTexts().join(QStringLiteral("; "))));
    }
}

void tst_Panels::typedValuesReachTheObject_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QString>("locale");
    const QList<QPair<const char *, ToolType>> kinds = {
        { "cuboid", ToolType::Cuboid }, { "sphere", ToolType::Sphere },
        { "cone", ToolType::Cone },     { "cylinder", ToolType::Cylinder },
        { "torus", ToolType::Torus },   { "text", ToolType::ExtrudedText },
        { "curve", ToolType::Curve },
    };
    // Every kind once, the locales taking turns, and the first kind in both.
    const char *locales[] = { "en_GB", "de_DE" };
    for (int i = 0; i < kinds.size(); ++i) {
        const char *locale = locales[i % 2];
        QTest::addRow("%s, %s", kinds.at(i).first, locale)
                << kinds.at(i).second << QString::fromLatin1(locale);
    }
    QTest::addRow("%s, %s", kinds.constFirst().first, locales[1])
            << kinds.constFirst().second << QString::fromLatin1(locales[1]);
}

void tst_Panels::typedValuesReachTheObject()
{
    QFETCH(ToolType, tool);
    QFETCH(QString, locale);
    const QLocale userLocale(locale);
    QLocale::setDefault(userLocale);
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());

    // GIVEN a selected object of the kind
    PaintObject *object = paintAndSelect(tool);
    QVERIFY(object);

    // WHEN a new value is typed into each shape value's field, in the user's locale
    const QList<QQuickItem *> fields = shapeFields();
    QCOMPARE(fields.size(),
             tool == ToolType::Curve ? 0
                                     : object->parameters().size()
                             - (tool == ToolType::Cylinder || tool == ToolType::Torus ? 1 : 0));
    for (int i = 0; i < fields.size(); ++i) {
        const QVector<qreal> before = object->parameters();
        // Beyond every slider's range: the field takes it all the same. Lengths are in mm, a
        // text's scale is a factor.
        const qreal typed = 111.25 + i;
        const qreal value = tool == ToolType::ExtrudedText ? typed : typed / Units::mmPerUnit;
        typeInto(fields.at(i), userLocale.toString(typed, 'f', 2));

        // THEN that value reaches the object and the others stay
        QVector<qreal> expected = before;
        expected[i] = value;
        QTRY_VERIFY2(qAbs(object->parameters().at(i) - value) < 1e-4,
                     QByteArray::number(object->parameters().at(i)));
        for (int j = 0; j < before.size(); ++j)
            QCOMPARE(float(object->parameters().at(j)), float(expected.at(j)));
        QCOMPARE(fields.at(i)->property("text").toString(), userLocale.toString(typed, 'f', 2));
    }

    // WHEN a height in mm is typed in the Z move mode, THEN the object's lowest point (a curve:
    // its tube's underside at its point) goes that high above the plate, and typing 0 puts it
    // on the plate, whatever its kind
    chooseMode(zMove);
    const QVector3D placed = object->position();
    const auto height = [object] {
        return ObjectBounds::ofMovedPart(*object).min.z() - Units::plateTop;
    };
    typeInto(transformField(), userLocale.toString(25.0, 'f', 2));
    QTRY_VERIFY2(qAbs(height() - 2.5f) < 1e-4f, describe(object->position()));
    QCOMPARE(object->position().toVector2D(), placed.toVector2D());
    typeInto(transformField(), userLocale.toString(0.0, 'f', 2));
    QTRY_VERIFY2(qAbs(height()) < 1e-4f, describe(object->position()));
    QCOMPARE(object->position().toVector2D(), placed.toVector2D());

    // WHEN an angle is typed in the Z rotate mode, THEN the object turns by it
    if (tool != ToolType::Curve) {
        chooseMode(zRotate);
        const QVector3D turned = ObjectState::capture(*object).rotation;
        typeInto(transformField(), userLocale.toString(turned.z() - 37.5, 'f', 1));
        QTRY_VERIFY(qAbs(ObjectState::capture(*object).rotation.z() - turned.z() + 37.5f) < 1e-3f);
    }
}

void tst_Panels::textThatIsNoNumberChangesNothing()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());
    PaintObject *cone = paintAndSelect(ToolType::Cone);
    QVERIFY(cone);
    const ObjectState before = ObjectState::capture(*cone);

    // WHEN words, an English decimal point under the German locale and an empty text are typed
    const QList<QQuickItem *> fields = shapeFields();
    QCOMPARE(fields.size(), 3);
    typeInto(fields.at(0), QStringLiteral("wide"));
    typeInto(fields.at(1), QStringLiteral("1.5"));
    QTest::keyClick(m_window, Qt::Key_Tab);
    typeInto(transformField(), QStringLiteral("x"));
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTest::keyClick(m_window, Qt::Key_Return);
    waitFrames(2);

    // THEN the fields are marked and the cone has not changed
    QVERIFY(fields.at(0)->property("refused").toBool());
    QVERIFY(fields.at(1)->property("refused").toBool());
    QVERIFY(transformField()->property("refused").toBool());
    QCOMPARE(ObjectState::capture(*cone), before);
}

void tst_Panels::theFieldShowsTheChosenAxisAndSwitchingEditsNothing()
{
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());
    // Keys and shortcuts reach the window that has the keyboard.
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    PaintObject *cuboid = paintAndSelect(ToolType::Cuboid);
    QVERIFY(cuboid);
    const QVector3D start = cuboid->position();
    // The fields read millimetres from the plate.
    const QVector3D read = SceneUnits::shownPosition(cuboid);
    const QLocale locale;
    const auto shown = [&] { return transformField()->property("text").toString(); };

    // WHEN X is typed, THEN the object goes there and the field shows it
    typeInto(transformField(), QStringLiteral("30"));
    // Typed in mm: within a float's rounding of 3 units, which QTRY_COMPARE would wait out.
    QTRY_VERIFY2(qAbs(cuboid->position().x() - 3.0f) < 1e-5f, describe(cuboid->position()));
    const int steps = stepCount();

    // WHEN another axis is chosen, THEN the field shows that axis's own value
    chooseMode(yMove);
    QCOMPARE(shown(), locale.toString(read.y(), 'f', 2));
    chooseMode(zMove);
    QCOMPARE(shown(), locale.toString(read.z(), 'f', 2));

    // WHEN the field holds the focus, untyped, while the axes change and the focus then goes
    // to the object list
    clickItem(transformField());
    QTRY_VERIFY(transformField()->hasActiveFocus());
    chooseMode(xMove);
    QCOMPARE(shown(), locale.toString(30.0, 'f', 2));
    chooseMode(yMove);
    QCOMPARE(shown(), locale.toString(read.y(), 'f', 2));
    QTest::keyClick(m_window, Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(panel("objectListPanel")->isVisible());
    QTRY_VERIFY(!transformField()->hasActiveFocus());
    waitFrames(2);

    // THEN nothing was edited
    QCOMPARE(stepCount(), steps);
    // Typed in mm: within a float's rounding of 3 units.
    QVERIFY2(fuzzyNear(cuboid->position(), QVector3D(3, start.y(), start.z()), 1e-5f),
             describe(cuboid->position()).constData());
}

void tst_Panels::enterAndEscapeGiveTheKeysBackToTheScene()
{
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());
    // Keys and shortcuts reach the window that has the keyboard.
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    PaintObject *cuboid = paintAndSelect(ToolType::Cuboid);
    QVERIFY(cuboid);
    const QVector<qreal> shape = cuboid->parameters();

    // GIVEN a height (mm above the plate) typed and Enter pressed
    chooseMode(zMove);
    const auto height = [cuboid] { return ObjectBounds::of(*cuboid).min.z() - Units::plateTop; };
    typeInto(transformField(), QStringLiteral("20"));
    QTRY_VERIFY2(qAbs(height() - 2.0f) < 1e-5f, describe(cuboid->position()).constData());
    const QVector3D placed = cuboid->position();

    // WHEN an arrow and a digit follow, THEN they nudge by the snap step (1 mm) and choose a
    // tool, and type nothing
    QTRY_VERIFY(!transformField()->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_Right);
    QTRY_VERIFY2(fuzzyNear(cuboid->position(), placed + QVector3D(0.1f, 0, 0), 1e-4f),
                 describe(cuboid->position()).constData());
    QTest::keyClick(m_window, Qt::Key_1);
    QTest::keyClick(m_window, Qt::Key_8);
    QTRY_COMPARE(m_paintEntity->activeTool(), ToolType::ExtrudedText);
    QCOMPARE(cuboid->position().z(), placed.z());
    QCOMPARE(transformField()->property("text").toString(), QLocale().toString(20.0, 'f', 2));
    // Back to the select tool, with the cuboid selected as before.
    QTest::keyClick(m_window, Qt::Key_1);
    QTRY_COMPARE(m_paintEntity->activeTool(), ToolType::Select);
    QMetaObject::invokeMethod(m_paintEntity, "setActivePaintObject", Q_ARG(PaintObject *, cuboid));
    QTRY_VERIFY(panel("transformPanel")->isVisible());
    chooseMode(zMove);

    // WHEN a value is typed and Escape pressed, THEN the value stays, and the next Escape
    // clears the selection
    clickItem(transformField());
    QTRY_VERIFY(transformField()->hasActiveFocus());
    // Away from the field, whose tooltip would take an Escape for itself.
    QTest::mouseMove(m_window, toWindow(onPlate(8, 6)));
    QTRY_VERIFY(!transformField()->property("hovered").toBool());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_7);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!transformField()->hasActiveFocus());
    QCOMPARE(transformField()->property("text").toString(), QLocale().toString(20.0, 'f', 2));
    QCOMPARE(m_paintEntity->activePaintObject(), cuboid);
    QTest::keyClick(m_window, Qt::Key_Left);
    QTRY_VERIFY2(fuzzyNear(cuboid->position(), placed, 1e-4f),
                 describe(cuboid->position()).constData());
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_paintEntity->activePaintObject(), nullptr);
    QCOMPARE(cuboid->parameters(), shape);
}

void tst_Panels::theTurnFieldsShowTheObjectsAngles_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("cuboid") << ToolType::Cuboid;
    QTest::newRow("cone") << ToolType::Cone;
    QTest::newRow("cylinder") << ToolType::Cylinder;
    QTest::newRow("torus") << ToolType::Torus;
    QTest::newRow("text") << ToolType::ExtrudedText;
}

void tst_Panels::theTurnFieldsShowTheObjectsAngles()
{
    QFETCH(ToolType, tool);
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());
    PaintObject *object = paintAndSelect(tool);
    QVERIFY(object);
    const QVector3D pose = ObjectState::capture(*object).rotation;

    // WHEN each rotate mode is chosen, THEN its field shows the object's angle about that axis
    for (int axis = 0; axis < 3; ++axis) {
        chooseMode(xRotate + axis);
        QCOMPARE(transformField()->property("value").toFloat(), pose[axis]);
    }

    // WHEN an angle about X is typed, THEN the object stands at that angle, and says so
    chooseMode(xRotate);
    typeInto(transformField(), QLocale().toString(30.0, 'f', 1));
    QTRY_COMPARE(ObjectState::capture(*object).rotation.x(), 30.0f);
    QCOMPARE(transformField()->property("value").toFloat(), 30.0f);
}

void tst_Panels::aTextsFontAndDepthAreStepsOfTheirOwn()
{
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());
    auto *text = qobject_cast<ExtrudedText *>(paintAndSelect(ToolType::ExtrudedText));
    QVERIFY(text);
    QObject *history = m_window->findChild<QObject *>(QStringLiteral("sceneHistory"));
    const ObjectState start = ObjectState::capture(*text);
    auto *depthField = m_window->findChild<QQuickItem *>(QStringLiteral("textDepthField"));
    auto *fontBox = m_window->findChild<QQuickItem *>(QStringLiteral("textFontBox"));
    QVERIFY(depthField && fontBox);

    // THEN the panel offers the shipped faces, and shows the text's depth in millimetres
    QStringList offered;
    for (const QVariant &face : panel("extrudedTextPanel")->property("fonts").toList())
        offered.append(face.toMap().value(QStringLiteral("name")).toString());
    QCOMPARE(offered, ShippedFonts::names());
    QCOMPARE(depthField->property("value").toReal(), ExtrudedText::defaultDepth * 10);

    // WHEN a depth is typed, THEN the letters are that deep, in a step of its own
    typeInto(depthField, QLocale().toString(4.5, 'f', 2));
    QTRY_COMPARE(float(text->depth()), 0.45f);
    QVERIFY(qAbs(text->boundingBox().size.z() - 0.45f) < 1e-4f);
    QCOMPARE(history->property("undoText").toString(), QStringLiteral("Change Depth of Text"));

    // WHEN another face is chosen from the list, THEN the text is set in it, in a step of its own
    clickItem(fontBox);
    auto *popup = fontBox->property("popup").value<QObject *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *serif = nullptr;
    QTRY_VERIFY([&] {
        const auto list = popup->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *row : itemsOfClass(list, "QQuickItemDelegate")) {
            if (row->isVisible() && row->property("text").toString() == QLatin1String("Serif"))
                serif = row;
        }
        return serif != nullptr && serif->width() > 0;
    }());
    QTest::mouseMove(m_window, centreOf(serif));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(serif));
    QTRY_COMPARE(text->fontName(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(history->property("undoText").toString(), QStringLiteral("Change Font of Text"));
    QCOMPARE(fontBox->property("currentText").toString(), QStringLiteral("Serif"));

    // AND undo takes them back one at a time, and the panel shows what is back
    QMetaObject::invokeMethod(history, "undo");
    QCOMPARE(text->fontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(float(text->depth()), 0.45f);
    QTRY_COMPARE(fontBox->property("currentText").toString(), QStringLiteral("Sans"));
    QMetaObject::invokeMethod(history, "undo");
    QCOMPARE(ObjectState::capture(*text), start);
    QTRY_COMPARE(depthField->property("value").toReal(), ExtrudedText::defaultDepth * 10);
}

void tst_Panels::theColumnScrollsToTheLastSlider()
{
    // Painted where a pixel is finer than the painting's tolerance, then seen at 800 x 500.
    openWindowSized(QSize(1280, 800));
    QVERIFY(!QTest::currentTestFailed());
    PaintObject *cuboid = paintAndSelect(ToolType::Cuboid);
    QVERIFY(cuboid);
    m_window->resize(QSize(800, 500));
    QTRY_COMPARE(m_window->size(), QSize(800, 500));
    waitFrames(2);
    QQuickItem *scroll = panel("objectScroll");
    const QList<QQuickItem *> sliders = itemsOfClass(panel("commonObjectPanel"), "QQuickSlider");
    QCOMPARE(sliders.size(), 3);
    QQuickItem *last = sliders.constLast();
    const auto bottomOf = [&] { return last->mapToItem(scroll, QPointF(0, last->height())).y(); };

    // GIVEN the last slider below the window's edge, and a scroll bar that shows it
    QVERIFY2(bottomOf() > scroll->height(), QByteArray::number(bottomOf()));
    QList<QQuickItem *> bars = itemsOfClass(scroll, "QQuickScrollBar");
    QVERIFY(!bars.isEmpty());
    QQuickItem *bar = nullptr;
    for (QQuickItem *candidate : bars) {
        if (candidate->property("orientation").toInt() == Qt::Vertical)
            bar = candidate;
    }
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->property("policy").toInt(), 2); // ScrollBar.AlwaysOn
    QVERIFY(bar->opacity() > 0);
    // The bar has its own strip: it covers no panel.
    QVERIFY(panel("toolPanel")->width() + bar->width() <= scroll->width() + 0.5);

    // WHEN the wheel turns over the column
    const QPoint over = centreOf(panel("toolPanel"));
    for (int i = 0; i < 30 && bottomOf() > scroll->height(); ++i) {
        QWheelEvent wheel(QPointF(over), QPointF(m_window->mapToGlobal(over)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &wheel);
        waitFrames(1);
    }

    // THEN the last slider lies wholly inside the column, and it takes a click once the column
    // stands still (a click on a moving column only stops it)
    QTRY_VERIFY(!scrollFlickable()->property("moving").toBool());
    QVERIFY2(bottomOf() <= scroll->height(), QByteArray::number(bottomOf()));
    QVERIFY(last->mapToItem(scroll, QPointF(0, 0)).y() >= 0);
    const qreal zBefore = cuboid->parameters().at(2);
    const QPoint at = last->mapToScene(QPointF(last->width() * 0.8, last->height() / 2)).toPoint();
    QTest::mouseMove(m_window, at - QPoint(1, 0));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(qAbs(cuboid->parameters().at(2) - zBefore) > 0.5);
}

QTEST_MAIN(tst_Panels)
#include "tst_panels.moc"
