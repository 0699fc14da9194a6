#include <memory>

#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

#include "document/objectstate.h"
#include "document/scenedocument.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "paintobjects/curve.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/paintobject.h"
#include "paintobjecttesting.h"
#include "scene/paintentity.h"

using PaintObjectTesting::click;
using ToolType = PaintEntity::ToolType;
using States = QVector<ObjectState>;

enum class Edit {
    Paint,
    Delete,
    Move,
    Turn,
    Reshape,
    Recolour,
    EditText,
    TextFont,
    TextDepth,
    MoveCurvePoint,
    MakeHole,
    MakeSolid
};
Q_DECLARE_METATYPE(Edit)

namespace {

// The whole scene as values, leaving out objects whose shrink is still running: they are gone as
// far as the history knows.
States sceneStates(const PaintEntity &scene)
{
    States states;
    for (const PaintObject *object : scene.paintObjects()) {
        if (!object->isBeingDeleted())
            states.append(ObjectState::capture(*object));
    }
    return states;
}

// Names the first object that differs, which a whole scene's dump would bury.
QByteArray describe(const States &actual, const States &expected)
{
    if (actual.size() != expected.size())
        return "object counts differ: " + PaintObjectTesting::describe(actual, expected);
    for (int i = 0; i < actual.size(); ++i) {
        if (actual.at(i) != expected.at(i))
            return "object " + QByteArray::number(i) + ": "
                    + PaintObjectTesting::describe(actual.at(i), expected.at(i));
    }
    return QByteArray();
}

void paint(PaintEntity &scene, ToolType tool, const QVector3D &from, const QVector3D &to)
{
    scene.setActiveTool(tool);
    scene.onBasePlaneMousePressed(from);
    scene.onBasePlaneMouseMoved(to);
    scene.finishPaint();
}

// A scene of one object of every kind, painted without a history.
void paintOneOfEach(PaintEntity &scene)
{
    const ToolType tools[] = { ToolType::Cuboid,   ToolType::Sphere, ToolType::Cone,
                               ToolType::Cylinder, ToolType::Torus,  ToolType::ExtrudedText,
                               ToolType::Curve };
    float x = -6;
    for (ToolType tool : tools) {
        paint(scene, tool, QVector3D(x, 0, 0.05f), QVector3D(x + 1, 1.5f, 0.05f));
        x += 2;
    }
}

PaintObject *objectOfKind(const PaintEntity &scene, PaintObject::Type type)
{
    for (PaintObject *object : scene.paintObjects()) {
        if (object->type() == type)
            return object;
    }
    return nullptr;
}

} // namespace

#define COMPARE_STATES(actual, expected) \
    do { \
        const States actual_ = (actual); \
        const States expected_ = (expected); \
        QVERIFY2(actual_ == expected_, describe(actual_, expected_).constData()); \
    } while (false)

class tst_SceneHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyEditUndoesAndRedoes_data();
    void everyEditUndoesAndRedoes();
    void oneDragOrBurstIsOneStep();
    void aHeldControlIsOneStepHoweverSlow();
    void nudgesMergeOnlyWhileAKeyRepeats_data();
    void nudgesMergeOnlyWhileAKeyRepeats();
    void editsThatChangeNothingMakeNoStep();
    void deleteUndoneRestoresPlaceAndSelection();
    void undoDuringARunningShrinkEndsIt();
    void echoesOfRestoredValuesAreNoEdits();
    void cleanStateFollowsSaveAndUndo();
    void setIndexJumpsToAStep();
    void stepsOfAGoneSceneAreDropped();
    void documentModifiedFollowsTheHistory();
    void savingDuringAShrinkLeavesTheObjectOut();
    void randomSessionsMatchTheModel();

private:
    void randomSession(quint32 seed, int operations);
    QString severalObjectsEdit(QRandomGenerator &random, int choice);

    std::unique_ptr<PaintEntity> m_scene;
    std::unique_ptr<SceneHistory> m_history;
    std::unique_ptr<SceneDocument> m_document;
    QTemporaryDir m_dir;
};

void tst_SceneHistory::initTestCase()
{
    // The document keeps recent files and recovery copies: none of the user's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_SceneHistory::init()
{
    m_scene = std::make_unique<PaintEntity>();
    m_history = std::make_unique<SceneHistory>();
    m_history->setScene(m_scene.get());
    // Tests say where a burst ends; wall-clock gaps on a loaded machine must not.
    m_history->setMergeInterval(std::numeric_limits<int>::max());
    m_document = std::make_unique<SceneDocument>();
    m_document->setScene(m_scene.get());
    m_document->setHistory(m_history.get());
}

void tst_SceneHistory::cleanup()
{
    m_document.reset();
    m_history.reset();
    m_scene.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(PaintObject::liveCount(), 0);
}

void tst_SceneHistory::everyEditUndoesAndRedoes_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<PaintObject::Type>("kind");
    QTest::addColumn<QString>("stepName");

    QTest::newRow("paint") << Edit::Paint << PaintObject::Type::Cuboid << "Paint Cuboid";
    QTest::newRow("delete") << Edit::Delete << PaintObject::Type::Sphere << "Delete Sphere";
    QTest::newRow("move") << Edit::Move << PaintObject::Type::Torus << "Move Torus";
    QTest::newRow("turn") << Edit::Turn << PaintObject::Type::ExtrudedText << "Turn Text";
    QTest::newRow("reshape") << Edit::Reshape << PaintObject::Type::Cone << "Reshape Cone";
    QTest::newRow("recolour") << Edit::Recolour << PaintObject::Type::Cylinder
                              << "Recolour Cylinder";
    QTest::newRow("edit text") << Edit::EditText << PaintObject::Type::ExtrudedText << "Edit Text";
    QTest::newRow("text font") << Edit::TextFont << PaintObject::Type::ExtrudedText
                               << "Change Font of Text";
    QTest::newRow("text depth") << Edit::TextDepth << PaintObject::Type::ExtrudedText
                                << "Change Depth of Text";
    QTest::newRow("move curve point")
            << Edit::MoveCurvePoint << PaintObject::Type::Curve << "Move Curve Point";
    QTest::newRow("make hole") << Edit::MakeHole << PaintObject::Type::Torus << "Make Torus a Hole";
    QTest::newRow("make solid") << Edit::MakeSolid << PaintObject::Type::Curve
                                << "Make Curve Solid";
}

void tst_SceneHistory::everyEditUndoesAndRedoes()
{
    QFETCH(Edit, edit);
    QFETCH(PaintObject::Type, kind);
    QFETCH(QString, stepName);

    // GIVEN a scene of every kind, with the edited object selected, and no steps yet
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *object = objectOfKind(*m_scene, kind);
    if (auto *curve = qobject_cast<Curve *>(object))
        curve->setControlPoints(curve->controlPoints(), 1);
    if (edit == Edit::MakeSolid)
        object->setHole(true);
    m_scene->setActiveTool(ToolType::Select);
    m_scene->setActivePaintObject(object);
    const States before = sceneStates(*m_scene);

    // WHEN the edit is made the way the documents make it
    switch (edit) {
    case Edit::Paint:
        paint(*m_scene, ToolType::Cuboid, QVector3D(2, -5, 0.05f), QVector3D(4, -3, 0.05f));
        break;
    case Edit::Delete:
        m_scene->setActiveTool(ToolType::Delete);
        click(object);
        QTRY_COMPARE(m_scene->paintObjects().size(), before.size() - 1);
        break;
    case Edit::Move:
        m_history->moveObject(object, object->position() + QVector3D(1.5f, 0, 0));
        break;
    case Edit::Turn:
        m_history->turnObject(object, QVector3D(0, 0, 30));
        break;
    case Edit::Reshape: {
        QVector<qreal> values = object->parameters();
        values[1] *= 1.5;
        m_history->reshapeObject(object, values);
        break;
    }
    case Edit::Recolour:
        m_history->setActiveColor(QStringLiteral("#3cb371"));
        break;
    case Edit::EditText:
        m_history->editText(object, QStringLiteral("Hello"));
        break;
    case Edit::TextFont:
        m_history->setTextFont(object, QStringLiteral("DejaVu Serif"));
        break;
    case Edit::TextDepth:
        m_history->setTextDepth(object, 0.6);
        break;
    case Edit::MoveCurvePoint:
        m_history->moveObject(object, object->position() + QVector3D(0, 2, 0));
        break;
    case Edit::MakeHole:
        m_history->setHole(object, true);
        break;
    case Edit::MakeSolid:
        m_history->setHole(object, false);
        break;
    }
    const States after = sceneStates(*m_scene);

    // THEN it is one named step that undo and redo take back and forth
    QVERIFY(after != before);
    QCOMPARE(m_history->stepNames(), QStringList { stepName });
    QCOMPARE(m_history->undoText(), stepName);
    m_history->undo();
    COMPARE_STATES(sceneStates(*m_scene), before);
    QCOMPARE(m_history->redoText(), stepName);
    QVERIFY(!m_history->canUndo());
    m_history->redo();
    COMPARE_STATES(sceneStates(*m_scene), after);
    m_history->undo();
    COMPARE_STATES(sceneStates(*m_scene), before);
}

void tst_SceneHistory::oneDragOrBurstIsOneStep()
{
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *cuboid = objectOfKind(*m_scene, PaintObject::Type::Cuboid);
    PaintObject *text = objectOfKind(*m_scene, PaintObject::Type::ExtrudedText);
    const States start = sceneStates(*m_scene);
    const QVector3D origin = cuboid->position();

    // WHEN a slider drags along x in many moves, then along y
    for (int i = 1; i <= 20; ++i)
        m_history->moveObject(cuboid, origin + QVector3D(0.1f * i, 0, 0));
    for (int i = 1; i <= 5; ++i)
        m_history->moveObject(cuboid, origin + QVector3D(2, 0.2f * i, 0));
    // and the dial turns in moves, and a word is typed key by key
    for (int i = 0; i < 10; ++i)
        m_history->turnObject(text, QVector3D(3, 0, 0));
    const QString word = QStringLiteral("Blockwerk");
    for (int i = 1; i <= word.size(); ++i)
        m_history->editText(text, word.left(i));

    // THEN each control's run is one step
    QCOMPARE(m_history->stepNames(),
             (QStringList { "Move Cuboid", "Move Cuboid", "Turn Text", "Edit Text" }));
    QCOMPARE(static_cast<ExtrudedText *>(text)->text(), word);
    m_history->undo();
    QCOMPARE(static_cast<ExtrudedText *>(text)->text(), QStringLiteral("Text"));
    m_history->setIndex(0);
    COMPARE_STATES(sceneStates(*m_scene), start);

    // WHEN the same control is used again after its burst ended
    m_history->clear();
    const States cleared = sceneStates(*m_scene);
    m_history->moveObject(cuboid, origin + QVector3D(0.5f, 0, 0));
    m_history->endBurst();
    m_history->moveObject(cuboid, origin + QVector3D(1, 0, 0));
    // or after an undo
    m_history->undo();
    m_history->moveObject(cuboid, origin + QVector3D(3, 0, 0));
    // THEN it starts a step of its own
    QCOMPARE(m_history->stepNames(), (QStringList { "Move Cuboid", "Move Cuboid" }));

    // WHEN a drag ends where it started
    m_history->endBurst();
    m_history->moveObject(cuboid, origin + QVector3D(4, 0, 0));
    m_history->moveObject(cuboid, origin + QVector3D(3, 0, 0));
    // THEN it leaves no step
    QCOMPARE(m_history->index(), 2);
    m_history->setIndex(0);
    COMPARE_STATES(sceneStates(*m_scene), cleared);
    m_history->clear();
    m_history->undo();
    COMPARE_STATES(sceneStates(*m_scene), cleared);
}

void tst_SceneHistory::aHeldControlIsOneStepHoweverSlow()
{
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *cuboid = objectOfKind(*m_scene, PaintObject::Type::Cuboid);
    const QVector3D origin = cuboid->position();

    // WHEN a slider is held while its edits come too far apart to merge by time
    m_history->setMergeInterval(-1);
    m_history->setGestureHeld(true);
    for (int i = 1; i <= 3; ++i)
        m_history->moveObject(cuboid, origin + QVector3D(0.5f * i, 0, 0));
    // THEN they are one step
    QCOMPARE(m_history->index(), 1);

    // WHEN it is let go and held again at once, with edits that would merge by time
    m_history->setGestureHeld(false);
    m_history->setMergeInterval(std::numeric_limits<int>::max());
    m_history->setGestureHeld(true);
    m_history->moveObject(cuboid, origin + QVector3D(3, 0, 0));
    m_history->moveObject(cuboid, origin + QVector3D(4, 0, 0));
    m_history->setGestureHeld(false);
    // THEN the second hold is a step of its own, as is an edit after it
    m_history->moveObject(cuboid, origin + QVector3D(5, 0, 0));
    QCOMPARE(m_history->stepNames(), (QStringList { "Move Cuboid", "Move Cuboid", "Move Cuboid" }));
    m_history->undo();
    QCOMPARE(cuboid->position(), origin + QVector3D(4, 0, 0));
    m_history->undo();
    QCOMPARE(cuboid->position(), origin + QVector3D(1.5f, 0, 0));
}

void tst_SceneHistory::nudgesMergeOnlyWhileAKeyRepeats_data()
{
    // Key events in order: "a" a new press on the cuboid, "a+" a repeat of a held key on it,
    // "b"/"b+" the same on the sphere, "~" a pause longer than a burst lasts.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("steps");
    QTest::newRow("one held key") << QStringList { "a", "a+", "a+", "a+" } << 1;
    QTest::newRow("presses in quick succession") << QStringList { "a", "a", "a" } << 3;
    QTest::newRow("a press after a hold") << QStringList { "a", "a+", "a" } << 2;
    QTest::newRow("another object's repeats") << QStringList { "a", "a+", "b+", "b+" } << 2;
    QTest::newRow("back to the first object") << QStringList { "a", "b", "a+" } << 3;
    QTest::newRow("a pause in a hold") << QStringList { "a", "a+", "~", "a+" } << 2;
}

void tst_SceneHistory::nudgesMergeOnlyWhileAKeyRepeats()
{
    QFETCH(QStringList, keys);
    QFETCH(int, steps);
    // The history as the program has it: how long a burst lasts is its own.
    m_history->setMergeInterval(SceneHistory().mergeInterval());
    QVERIFY(m_history->mergeInterval() <= 600);
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *cuboid = objectOfKind(*m_scene, PaintObject::Type::Cuboid);
    PaintObject *sphere = objectOfKind(*m_scene, PaintObject::Type::Sphere);
    const States start = sceneStates(*m_scene);

    for (const QString &key : qAsConst(keys)) {
        if (key == QLatin1String("~")) {
            QTest::qWait(m_history->mergeInterval() + 100);
            continue;
        }
        PaintObject *object = key.startsWith(QLatin1Char('a')) ? cuboid : sphere;
        m_history->nudgeObject(object, QVector3D(0.1f, 0, 0), key.endsWith(QLatin1Char('+')));
    }

    QCOMPARE(m_history->index(), steps);
    // Every step undoes on its own object: all of them together give the start back.
    m_history->setIndex(0);
    COMPARE_STATES(sceneStates(*m_scene), start);
}

void tst_SceneHistory::editsThatChangeNothingMakeNoStep()
{
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *cone = objectOfKind(*m_scene, PaintObject::Type::Cone);
    PaintObject *text = objectOfKind(*m_scene, PaintObject::Type::ExtrudedText);
    m_scene->setActiveTool(ToolType::Select);
    m_scene->setActivePaintObject(cone);

    m_history->moveObject(cone, cone->position());
    m_history->turnObject(cone, QVector3D());
    m_history->reshapeObject(cone, cone->parameters());
    m_history->setActiveColor(cone->color());
    m_history->editText(text, static_cast<ExtrudedText *>(text)->text());
    // Edits of something that is not in the scene, or not a text, are ignored too.
    m_history->editText(cone, QStringLiteral("x"));
    m_history->moveObject(nullptr, QVector3D(1, 1, 1));
    PaintEntity otherScene;
    otherScene.setActiveTool(ToolType::Sphere);
    otherScene.onBasePlaneMousePressed(QVector3D());
    PaintObject *stranger = otherScene.paintObjects().first();
    const QVector3D strangerPosition = stranger->position();
    m_history->moveObject(stranger, strangerPosition + QVector3D(1, 1, 1));

    QCOMPARE(m_history->stepNames(), QStringList());
    QVERIFY(!m_history->canUndo());
    QCOMPARE(stranger->position(), strangerPosition);
}

void tst_SceneHistory::deleteUndoneRestoresPlaceAndSelection()
{
    // GIVEN three objects, the middle one selected
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *middle = m_scene->paintObjects().at(3);
    m_scene->setActiveTool(ToolType::Select);
    m_scene->setActivePaintObject(middle);
    const States before = sceneStates(*m_scene);

    // WHEN it is deleted with the delete tool, then the delete undone
    m_scene->setActiveTool(ToolType::Delete);
    click(middle);
    QTRY_COMPARE(m_scene->paintObjects().size(), before.size() - 1);
    QCOMPARE(m_scene->activePaintObject(), nullptr);
    m_history->undo();

    // THEN it is back at its place with its state, ids dense again, and selected
    COMPARE_STATES(sceneStates(*m_scene), before);
    const auto objects = m_scene->paintObjects();
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(objects.at(i)->id(), uint(i));
    QCOMPARE(m_scene->activePaintObject(), objects.at(3));
    // and the tool's picking applies to it
    click(objects.at(3));
    QTRY_COMPARE(m_scene->paintObjects().size(), before.size() - 1);
}

void tst_SceneHistory::undoDuringARunningShrinkEndsIt()
{
    paintOneOfEach(*m_scene);
    m_history->clear();
    const States before = sceneStates(*m_scene);
    PaintObject *sphere = objectOfKind(*m_scene, PaintObject::Type::Sphere);

    // WHEN undo comes while the delete's shrink is still running
    m_scene->setActiveTool(ToolType::Delete);
    click(sphere);
    QVERIFY(sphere->isBeingDeleted());
    QCOMPARE(m_history->undoText(), QStringLiteral("Delete Sphere"));
    m_history->undo();

    // THEN the object is whole and stays, with no shrink left to end later
    COMPARE_STATES(sceneStates(*m_scene), before);
    QCOMPARE(m_scene->paintObjects().size(), before.size());
    QTest::qWait(120);
    COMPARE_STATES(sceneStates(*m_scene), before);
    for (const PaintObject *object : m_scene->paintObjects())
        QVERIFY(!object->isBeingDeleted());

    // WHEN redo then comes, and an edit arrives during a second shrink
    m_history->redo();
    QCOMPARE(m_scene->paintObjects().size(), before.size() - 1);
    PaintObject *cone = objectOfKind(*m_scene, PaintObject::Type::Cone);
    PaintObject *torus = objectOfKind(*m_scene, PaintObject::Type::Torus);
    click(cone);
    m_history->moveObject(torus, torus->position() + QVector3D(0, 0, 1));
    // THEN the shrink ended first, so the move's step names the torus at its final place
    QCOMPARE(m_scene->paintObjects().size(), before.size() - 2);
    QCOMPARE(m_history->stepNames(),
             (QStringList { "Delete Sphere", "Delete Cone", "Move Torus" }));
    m_history->setIndex(0);
    COMPARE_STATES(sceneStates(*m_scene), before);
}

void tst_SceneHistory::echoesOfRestoredValuesAreNoEdits()
{
    // GIVEN a panel that, like the real ones, writes its values back when the selection is
    // announced
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *cuboid = objectOfKind(*m_scene, PaintObject::Type::Cuboid);
    m_scene->setActiveTool(ToolType::Select);
    m_scene->setActivePaintObject(cuboid);
    int announcements = 0;
    connect(m_scene.get(), &PaintEntity::activePaintObjectChanged, this, [&] {
        ++announcements;
        if (auto *object = m_scene->activePaintObject())
            m_history->moveObject(object, object->position() + QVector3D(0.5f, 0, 0));
    });
    const QVector3D start = cuboid->position();
    m_history->endBurst();
    m_history->moveObject(cuboid, start + QVector3D(2, 0, 0));

    // WHEN the move is undone
    m_history->undo();

    // THEN the panels were told, and their echo made no step
    QCOMPARE(announcements, 1);
    QCOMPARE(cuboid->position(), start);
    QCOMPARE(m_history->index(), 0);
    QVERIFY(m_history->canRedo());
}

void tst_SceneHistory::cleanStateFollowsSaveAndUndo()
{
    paintOneOfEach(*m_scene);
    m_history->clear();
    PaintObject *sphere = objectOfKind(*m_scene, PaintObject::Type::Sphere);
    QSignalSpy cleanChanges(m_history.get(), &SceneHistory::cleanChanged);
    QVERIFY(m_history->isClean());

    m_history->moveObject(sphere, QVector3D(1, 1, 1));
    m_history->setClean();
    // An edit after the save starts its own step, even through the same control.
    m_history->moveObject(sphere, QVector3D(2, 1, 1));
    QCOMPARE(m_history->index(), 2);
    QVERIFY(!m_history->isClean());

    m_history->undo();
    QVERIFY(m_history->isClean());
    m_history->undo();
    QVERIFY(!m_history->isClean());
    QCOMPARE(cleanChanges.size(), 5);
    QCOMPARE(cleanChanges.last().first().toBool(), false);

    m_history->clear();
    QVERIFY(m_history->isClean());
    QCOMPARE(m_history->stepNames(), QStringList());
}

void tst_SceneHistory::setIndexJumpsToAStep()
{
    paint(*m_scene, ToolType::Cuboid, QVector3D(0, 0, 0.05f), QVector3D(1, 1, 0.05f));
    const States one = sceneStates(*m_scene);
    paint(*m_scene, ToolType::Sphere, QVector3D(3, 0, 0.05f), QVector3D(4, 1, 0.05f));
    PaintObject *sphere = m_scene->paintObjects().at(1);
    m_history->reshapeObject(sphere, { 2.5 });
    const States three = sceneStates(*m_scene);
    QSignalSpy steps(m_history.get(), &SceneHistory::stepsChanged);

    QCOMPARE(m_history->stepNames(),
             (QStringList { "Paint Cuboid", "Paint Sphere", "Reshape Sphere" }));
    m_history->setIndex(1);
    COMPARE_STATES(sceneStates(*m_scene), one);
    QVERIFY(!steps.isEmpty());
    m_history->setIndex(0);
    QVERIFY(m_scene->paintObjects().isEmpty());
    m_history->setIndex(3);
    COMPARE_STATES(sceneStates(*m_scene), three);
    // Out of range clamps, as QUndoStack does.
    m_history->setIndex(99);
    COMPARE_STATES(sceneStates(*m_scene), three);
}

void tst_SceneHistory::stepsOfAGoneSceneAreDropped()
{
    paint(*m_scene, ToolType::Cuboid, QVector3D(0, 0, 0.05f), QVector3D(1, 1, 0.05f));
    QVERIFY(m_history->canUndo());
    m_scene.reset();
    QVERIFY(!m_history->canUndo());
    m_history->undo();
    m_history->redo();
    QCOMPARE(m_history->scene(), nullptr);
}

void tst_SceneHistory::documentModifiedFollowsTheHistory()
{
    const QString path = m_dir.filePath(QStringLiteral("modified.blockwerk"));
    QVERIFY(!m_document->isModified());

    // WHEN an object is painted, saved, moved, and the move undone
    paint(*m_scene, ToolType::Cone, QVector3D(0, 0, 0.05f), QVector3D(2, 0, 0.05f));
    QVERIFY(m_document->isModified());
    QVERIFY(m_document->saveAs(path));
    QVERIFY(!m_document->isModified());
    PaintObject *cone = m_scene->paintObjects().constFirst();
    m_history->moveObject(cone, QVector3D(3, 3, 3));
    QVERIFY(m_document->isModified());
    QVERIFY(m_document->windowTitle().startsWith(QStringLiteral("modified.blockwerk*")));
    m_history->undo();
    // THEN the scene is the saved one again, and not modified
    QVERIFY(!m_document->isModified());
    // and one undo further, or a redo, it is modified again
    m_history->undo();
    QVERIFY(m_document->isModified());
    QVERIFY(m_scene->paintObjects().isEmpty());
    m_history->redo();
    QVERIFY(!m_document->isModified());

    // WHEN the saved file is opened, or a new scene begun
    m_history->redo();
    QVERIFY(m_document->open(path));
    // THEN the history starts empty and the document unmodified
    QCOMPARE(m_history->stepNames(), QStringList());
    QVERIFY(!m_document->isModified());
    QCOMPARE(m_scene->paintObjects().size(), 1);
    paint(*m_scene, ToolType::Sphere, QVector3D(4, 0, 0.05f), QVector3D(5, 0, 0.05f));
    m_document->newScene();
    QCOMPARE(m_history->stepNames(), QStringList());
    QVERIFY(!m_document->isModified());
    QVERIFY(m_scene->paintObjects().isEmpty());

    // WHEN no state is a saved one (a restored recovery copy), an undo cannot clear the mark
    m_history->forgetCleanState();
    QVERIFY(m_document->isModified());
    paint(*m_scene, ToolType::Sphere, QVector3D(4, 0, 0.05f), QVector3D(5, 0, 0.05f));
    m_history->undo();
    QVERIFY(m_document->isModified());
}

void tst_SceneHistory::savingDuringAShrinkLeavesTheObjectOut()
{
    const QString path = m_dir.filePath(QStringLiteral("shrink.blockwerk"));
    paintOneOfEach(*m_scene);
    const States all = sceneStates(*m_scene);
    PaintObject *torus = objectOfKind(*m_scene, PaintObject::Type::Torus);
    m_scene->setActiveTool(ToolType::Delete);
    click(torus);
    QVERIFY(torus->isBeingDeleted());

    QVERIFY(m_document->saveAs(path));

    const SceneFileResult saved = SceneFile::read(path);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    COMPARE_STATES(saved.objects, sceneStates(*m_scene));
    QCOMPARE(saved.objects.size(), all.size() - 1);
    QVERIFY(!m_document->isModified());
    m_history->undo();
    COMPARE_STATES(sceneStates(*m_scene), all);
    QVERIFY(m_document->isModified());
}

void tst_SceneHistory::randomSessionsMatchTheModel()
{
    bool ok = false;
    const quint32 chosenSeed = qEnvironmentVariableIntValue("BLOCKWERK_HISTORY_SEED", &ok);
    const QVector<quint32> seeds =
            ok ? QVector<quint32> { chosenSeed } : QVector<quint32> { 1, 2, 3, 20261222 };
    for (quint32 seed : seeds) {
        randomSession(seed, 250);
        if (QTest::currentTestFailed()) {
            qWarning("History session failed with seed %u (BLOCKWERK_HISTORY_SEED=%u replays it)",
                     seed, seed);
            return;
        }
        cleanup();
        init();
    }
}

// One of the edits of the selection (duplicate, group, ungroup, align, distribute, mirror,
// nudge, delete) or a new selection of a few objects; says what it did.
QString tst_SceneHistory::severalObjectsEdit(QRandomGenerator &random, int choice)
{
    const QVector<PaintObject *> objects = m_scene->paintObjects();
    // Each edit is a step of its own, never merged with the last.
    m_history->endBurst();
    if (choice < 106 || m_scene->selectionCount() == 0) {
        QVector<PaintObject *> chosen;
        const int count = random.bounded(1, int(std::min<qsizetype>(5, objects.size())) + 1);
        for (int i = 0; i < count; ++i)
            chosen.append(objects.at(random.bounded(int(objects.size()))));
        m_scene->setActiveTool(ToolType::Select);
        m_scene->setSelection(chosen);
        return QStringLiteral("select %1 objects").arg(m_scene->selectionCount());
    }
    if (choice < 110) {
        m_history->duplicateSelection();
        return QStringLiteral("duplicate");
    }
    if (choice < 113) {
        m_history->groupSelection();
        return QStringLiteral("group");
    }
    if (choice < 116) {
        m_history->ungroupSelection();
        return QStringLiteral("ungroup");
    }
    if (choice < 119) {
        const auto alignment = SceneHistory::Align(random.bounded(9));
        m_history->alignSelection(alignment);
        return QStringLiteral("align %1").arg(int(alignment));
    }
    if (choice < 121) {
        const int axis = random.bounded(2);
        m_history->distributeSelection(axis);
        return QStringLiteral("distribute %1").arg(axis);
    }
    if (choice < 124) {
        const int axis = random.bounded(3);
        m_history->mirrorSelection(axis);
        return QStringLiteral("mirror %1").arg(axis);
    }
    if (choice < 127) {
        const QVector3D step(float(random.bounded(-10, 10)) / 10,
                             float(random.bounded(-10, 10)) / 10, 0);
        m_history->nudgeSelection(step);
        m_history->endBurst();
        return QStringLiteral("nudge selection");
    }
    m_history->deleteSelection();
    return QStringLiteral("delete selection");
}

// The model is the list of scenes the history must give back: scenes[i] is the scene after i
// steps. An edit through the same control of the object edited last, with nothing in between,
// must merge into the last step; anything else starts a new one and drops the redo tail.
void tst_SceneHistory::randomSession(quint32 seed, int operations)
{
    QRandomGenerator random(seed);
    QVector<States> scenes { States() };
    int current = 0;
    // The step count at the last save, as QUndoStack keeps it: -1 once no step leads back.
    int saved = 0;
    const QString path = m_dir.filePath(QStringLiteral("session-%1.blockwerk").arg(seed));
    // The edit that the next one may merge with: its kind, object index and control.
    struct LastEdit
    {
        int kind = -1;
        int index = -1;
        int control = -1;
    } last;
    const QStringList palette = { "#b22222", "#3cb371", "#4682b4", "#ff8c00" };
    const ToolType paintTools[] = { ToolType::Cuboid,   ToolType::Sphere, ToolType::Cone,
                                    ToolType::Cylinder, ToolType::Torus,  ToolType::ExtrudedText,
                                    ToolType::Curve };
    const auto randomPoint = [&random] {
        return QVector3D(float(random.bounded(-80, 80)) / 10, float(random.bounded(-60, 60)) / 10,
                         0.05f);
    };
    const auto select = [&](PaintObject *object) {
        m_scene->setActiveTool(ToolType::Select);
        if (m_scene->activePaintObject() != object)
            last = LastEdit();
        m_scene->setActivePaintObject(object);
    };
    const auto recordStep = [&](bool merges) {
        // The saved step never takes a merge; the redo tail with the saved step in it goes.
        merges = merges && current != saved;
        if (!merges && saved > current)
            saved = -1;
        if (merges) {
            scenes[current] = sceneStates(*m_scene);
        } else {
            scenes.resize(current + 1);
            scenes.append(sceneStates(*m_scene));
            ++current;
        }
    };

    for (int op = 0; op < operations && !QTest::currentTestFailed(); ++op) {
        const auto objects = m_scene->paintObjects();
        PaintObject *target =
                objects.isEmpty() ? nullptr : objects.at(random.bounded(int(objects.size())));
        const int choice = random.bounded(130);
        QString what;
        if (choice >= 100 && target) {
            // An edit of several objects at once, or a selection of several for the next one.
            what = severalObjectsEdit(random, choice);
            const States before = scenes.at(current);
            last = LastEdit();
            if (sceneStates(*m_scene) != before)
                recordStep(false);
        } else if (choice < 15 || !target) {
            what = QStringLiteral("paint");
            paint(*m_scene, paintTools[random.bounded(7)], randomPoint(), randomPoint());
            last = LastEdit();
            recordStep(false);
        } else if (choice < 22) {
            what = QStringLiteral("delete %1").arg(target->id());
            // A second click on a shrinking object is no new delete.
            const bool deletes = !target->isBeingDeleted();
            m_scene->setActiveTool(ToolType::Delete);
            // Clicked on its selected control point, a curve keeps the point selected: choosing
            // another is a selection, which no step records.
            click(target, Qt3DRender::QPickEvent::LeftButton, target->position());
            // The object is destroyed once the event loop comes back after its shrink.
            if (random.bounded(2))
                QTRY_VERIFY(!m_scene->paintObjects().contains(target));
            last = LastEdit();
            if (deletes)
                recordStep(false);
        } else if (choice < 60) {
            // A move, turn, reshape or text edit through one control of the selected object.
            select(target);
            int kind = random.bounded(4);
            // A curve has no shape values.
            if (kind == 2 && target->parameters().isEmpty())
                kind = 0;
            const int axis = random.bounded(3);
            int index = int(target->id());
            const ObjectState before = ObjectState::capture(*target);
            int control = axis;
            if (kind == 0) {
                QVector3D position = target->position();
                position[axis] += float(random.bounded(1, 20)) / 10;
                what = QStringLiteral("move %1 axis %2").arg(index).arg(axis);
                if (auto *curve = qobject_cast<Curve *>(target))
                    control += 10 * curve->selectedControlPoint();
                m_history->moveObject(target, position);
            } else if (kind == 1) {
                QVector3D angle;
                angle[axis] = float(random.bounded(1, 40));
                what = QStringLiteral("turn %1 axis %2").arg(index).arg(axis);
                m_history->turnObject(target, angle);
            } else if (kind == 2) {
                QVector<qreal> values = target->parameters();
                control = random.bounded(int(values.size()));
                values[control] = 0.2 + random.bounded(40) / 10.0;
                what = QStringLiteral("reshape %1 value %2").arg(index).arg(control);
                m_history->reshapeObject(target, values);
            } else {
                control = 0;
                what = QStringLiteral("text %1").arg(index);
                m_history->editText(target, QString::number(random.bounded(1000)));
            }
            const bool changed = ObjectState::capture(*target) != before;
            // A shrink that ended first may have moved the object down the list.
            index = int(target->id());
            if (changed) {
                const bool merges =
                        last.kind == kind && last.index == index && last.control == control;
                recordStep(merges);
                last = { kind, index, control };
                // A merged burst that came back to its start is no step.
                if (merges && current > 0 && scenes[current] == scenes[current - 1]) {
                    scenes.removeLast();
                    --current;
                    last = LastEdit();
                }
            }
        } else if (choice < 66) {
            select(target);
            what = QStringLiteral("recolour %1").arg(target->id());
            const QString colour = palette.at(random.bounded(int(palette.size())));
            // A shrinking object is gone as far as the history knows.
            const bool changes =
                    !target->isBeingDeleted() && QColor(colour).name() != target->color();
            m_history->setActiveColor(colour);
            last = LastEdit();
            if (changes)
                recordStep(false);
        } else if (choice < 68) {
            what = QStringLiteral("end burst");
            m_history->endBurst();
            last = LastEdit();
        } else if (choice < 70) {
            // A save, read back at once: the file holds the scene as the model has it.
            what = QStringLiteral("save");
            QVERIFY(m_document->saveAs(path));
            const SceneFileResult read = SceneFile::read(path);
            QVERIFY2(read.ok(), qPrintable(read.error));
            QVERIFY2(read.objects == scenes.at(current),
                     describe(read.objects, scenes.at(current)).constData());
            saved = current;
            last = LastEdit();
        } else if (choice < 85) {
            what = QStringLiteral("undo");
            m_history->undo();
            current = qMax(0, current - 1);
            last = LastEdit();
        } else if (choice < 95) {
            what = QStringLiteral("redo");
            m_history->redo();
            current = qMin(int(scenes.size()) - 1, current + 1);
            last = LastEdit();
        } else {
            const int index = random.bounded(int(scenes.size()));
            what = QStringLiteral("jump to %1").arg(index);
            m_history->setIndex(index);
            current = index;
            last = LastEdit();
        }

        const QByteArray where =
                QStringLiteral("seed %1, operation %2 (%3)").arg(seed).arg(op).arg(what).toUtf8();
        QVERIFY2(m_history->index() == current, where.constData());
        QVERIFY2(m_document->isModified() == (current != saved), where.constData());
        QVERIFY2(m_history->stepNames().size() == scenes.size() - 1, where.constData());
        const States actual = sceneStates(*m_scene);
        QVERIFY2(actual == scenes.at(current),
                 (where + ": " + describe(actual, scenes.at(current))).constData());
    }
    if (QTest::currentTestFailed())
        return;

    // Undo all gives the empty scene; redo all gives the last one, as its file has it.
    const int steps = int(scenes.size()) - 1;
    m_history->setIndex(steps);
    m_scene->finishDeletions();
    const QByteArray lastFile = SceneFile::toJson(SceneFile::capture(*m_scene));
    m_history->setIndex(0);
    QVERIFY2(m_scene->paintObjects().isEmpty(), QByteArray::number(seed).constData());
    m_history->setIndex(steps);
    QVERIFY2(sceneStates(*m_scene) == scenes.last(), QByteArray::number(seed).constData());
    QVERIFY2(SceneFile::toJson(SceneFile::capture(*m_scene)) == lastFile,
             QByteArray::number(seed).constData());
}

QTEST_MAIN(tst_SceneHistory)
#include "tst_scenehistory.moc"
