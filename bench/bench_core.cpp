// Cost of the core operations that run while the user paints and edits: drag updates, inspector
// updates, creation and removal, tool changes and presses in a full scene, saving and opening
// scene files beside painting the same scene, and undoing and redoing one step in a full scene
// with the memory a long history holds. The scene has no
// aspect engine, so these figures are the GUI-thread share only; the window benchmark measures
// what Qt 3D does with the changes.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QVector3D>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickRenderControl>
#include <QtQuick/QQuickWindow>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QNode>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "objectcounter.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "scene/objectlistmodel.h"
#include "scene/qmlregistration.h"
#include "scene/selectionmark.h"

namespace {

using Tool = PaintEntity::ToolType;

// Objects in the scene for the tool-change and press figures; --objects=N on the command line.
int sceneObjects = 1000;

constexpr float plateTop = 0.05f;

struct Kind
{
    const char *name;
    Tool tool;
    // Two inspector vectors to alternate between, so that every call changes the mesh.
    QVector<qreal> parametersA;
    QVector<qreal> parametersB;
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        { "Cuboid", Tool::Cuboid, { 1, 2, 1 }, { 2, 1, 1.5 } },
        { "Sphere", Tool::Sphere, { 1, 0, 0 }, { 2, 0, 0 } },
        { "Cone", Tool::Cone, { 5, 2, 0.2 }, { 4, 1.5, 0.5 } },
        { "Cylinder", Tool::Cylinder, { 5, 1, 0 }, { 4, 2, 0 } },
        { "Torus", Tool::Torus, { 0.5, 2, 0 }, { 0.7, 3, 0 } },
        { "ExtrudedText", Tool::ExtrudedText, { 1, 0, 0 }, { 2, 0, 0 } },
        { "Curve", Tool::Curve, {}, {} },
    };
    return all;
}

int nodesBelow(const Qt3DCore::QNode *node)
{
    return node->findChildren<Qt3DCore::QNode *>().size();
}

// A scene like the window's: a root entity holding the one scene controller.
struct Scene
{
    Scene()
        : paintEntity(new PaintEntity(&root))
    {
    }

    void press(Tool tool, const QVector3D &point)
    {
        paintEntity->setActiveTool(tool);
        paintEntity->onBasePlaneMousePressed(point);
    }

    // Removes the newest object the way a finished deletion animation does.
    void removeNewest()
    {
        PaintObject *newest = paintEntity->paintObjects().constLast();
        emit newest->readyForDeletion(newest->id());
        QCoreApplication::sendPostedEvents(paintEntity, QEvent::MetaCall);
    }

    // n objects of the solid and text kinds in turn, each sized by one drag step, on a grid that
    // covers the plate.
    void populate(int n)
    {
        static const Tool mix[] = { Tool::Cuboid,   Tool::Sphere, Tool::Cone,
                                    Tool::Cylinder, Tool::Torus,  Tool::ExtrudedText };
        for (int i = 0; i < n; ++i) {
            const QVector3D at(-17 + (i % 40) * 0.85f, -12 + (i / 40 % 25) * 0.95f, plateTop);
            press(mix[i % 6], at);
            paintEntity->onBasePlaneMouseMoved(at + QVector3D(0.3f, 0.3f, 0));
        }
    }

    // n curves, each drawn by one drag step, on the same grid.
    void populateCurves(int n)
    {
        for (int i = 0; i < n; ++i) {
            const QVector3D at(-17 + (i % 10) * 3.4f, -12 + (i / 10 % 10) * 2.4f, plateTop);
            press(Tool::Curve, at);
            paintEntity->onBasePlaneMouseMoved(at + QVector3D(2, 1, 0));
        }
    }

    void fill(bool curves, int n)
    {
        if (curves)
            populateCurves(n);
        else
            populate(n);
    }

    Qt3DCore::QEntity root;
    PaintEntity *paintEntity;
};

void dragUpdate(benchmark::State &state, const Kind &kind)
{
    Scene scene;
    scene.press(kind.tool, QVector3D(-3, -2, plateTop));
    const QVector3D near(-1, 0, plateTop);
    const QVector3D far(4, 3, plateTop);
    scene.paintEntity->onBasePlaneMouseMoved(near);

    const int nodesBefore = nodesBelow(scene.paintEntity);
    BlockwerkBench::ObjectCounter counter;
    bool toFar = true;
    for (auto _ : state) {
        scene.paintEntity->onBasePlaneMouseMoved(toFar ? far : near);
        toFar = !toFar;
    }
    const auto created = counter.created();
    state.counters["objects_created"] = double(created);
    state.counters["nodes_delta"] = double(nodesBelow(scene.paintEntity) - nodesBefore);
    if (created != 0 || nodesBelow(scene.paintEntity) != nodesBefore)
        state.SkipWithError("a drag update allocated objects");
}

void inspectorUpdate(benchmark::State &state, const Kind &kind)
{
    Scene scene;
    scene.press(kind.tool, QVector3D(0, 0, plateTop));
    scene.paintEntity->onBasePlaneMouseMoved(QVector3D(1, 1, plateTop));
    PaintObject *object = scene.paintEntity->paintObjects().constLast();
    bool toA = true;
    for (auto _ : state) {
        object->update(toA ? kind.parametersA : kind.parametersB);
        toA = !toA;
    }
}

void textUpdate(benchmark::State &state)
{
    Scene scene;
    scene.press(Tool::ExtrudedText, QVector3D(0, 0, plateTop));
    auto *text = qobject_cast<ExtrudedText *>(scene.paintEntity->paintObjects().constLast());
    const QString a = QStringLiteral("Text");
    const QString b = QStringLiteral("Texts");
    bool toA = true;
    for (auto _ : state) {
        text->updateText(toA ? a : b);
        toA = !toA;
    }
}

void createAndDestroy(benchmark::State &state, const Kind &kind)
{
    Scene scene;
    scene.paintEntity->setActiveTool(kind.tool);
    const QVector3D at(1, 1, plateTop);
    for (auto _ : state) {
        scene.paintEntity->onBasePlaneMousePressed(at);
        scene.removeNewest();
    }
    if (PaintObject::liveCount() != 0)
        state.SkipWithError("objects outlived their removal");
}

void setActiveTool(benchmark::State &state)
{
    Scene scene;
    scene.populate(int(state.range(0)));
    bool select = true;
    for (auto _ : state) {
        scene.paintEntity->setActiveTool(select ? Tool::Select : Tool::Cuboid);
        select = !select;
    }
}

void pressInFullScene(benchmark::State &state, Tool tool)
{
    Scene scene;
    scene.populate(int(state.range(0)));
    scene.paintEntity->setActiveTool(tool);
    const QVector3D at(2, 2, plateTop);
    for (auto _ : state) {
        scene.paintEntity->onBasePlaneMousePressed(at);
        state.PauseTiming();
        scene.removeNewest();
        state.ResumeTiming();
    }
}

// Taking the states and writing them through QSaveFile, as File > Save does.
void saveScene(benchmark::State &state, bool curves)
{
    Scene scene;
    scene.fill(curves, int(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.blockwerk"));
    for (auto _ : state) {
        QString error;
        if (!SceneFile::write(path, SceneFile::capture(*scene.paintEntity), &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

// Reading and checking the file and building its objects into an empty scene, as File > Open
// does.
void openScene(benchmark::State &state, bool curves)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.blockwerk"));
    {
        Scene source;
        source.fill(curves, int(state.range(0)));
        QString error;
        if (!SceneFile::write(path, SceneFile::capture(*source.paintEntity), &error))
            state.SkipWithError(qPrintable(error));
    }
    // A fresh scene each time, made and destroyed outside the timing, as a window gets it.
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Scene>();
        state.ResumeTiming();
        const SceneFileResult result = SceneFile::read(path);
        if (!result.ok())
            state.SkipWithError(qPrintable(result.error));
        SceneFile::load(*target->paintEntity, result.objects);
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

// The same scene painted through the scene controller, one press and one drag step per object:
// what opening is measured against.
void paintScene(benchmark::State &state, bool curves)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        scene->fill(curves, int(state.range(0)));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// The steps the undo figures take back and forth, each made on object `sceneObjects / 2` of a
// full scene the way the documents make it.
enum class Step { Move, Reshape, EditText, Paint, Delete };

void makeStep(Scene &scene, SceneHistory &history, Step step)
{
    PaintEntity &entity = *scene.paintEntity;
    const int middle = int(entity.paintObjects().size()) / 2;
    // The mix repeats every six objects; the text is the sixth.
    PaintObject *object = entity.paintObjects().at(middle);
    switch (step) {
    case Step::Move:
        history.moveObject(object, object->position() + QVector3D(1, 0, 0));
        break;
    case Step::Reshape: {
        QVector<qreal> values = object->parameters();
        values[0] *= 1.5;
        history.reshapeObject(object, values);
        break;
    }
    case Step::EditText:
        history.editText(entity.paintObjects().at(middle - middle % 6 + 5),
                         QStringLiteral("Blockwerk"));
        break;
    case Step::Paint:
        scene.press(Tool::Cylinder, QVector3D(2, 2, plateTop));
        entity.onBasePlaneMouseMoved(QVector3D(3, 3, plateTop));
        entity.finishPaint();
        break;
    case Step::Delete:
        entity.setActiveTool(Tool::Delete);
        entity.deletePaintObjectAt(middle);
        entity.finishDeletions();
        break;
    }
}

// One undo (`undo` true) or one redo of a step in a scene of `range(0)` objects; the other
// direction runs untimed between the timed ones.
void undoRedoStep(benchmark::State &state, Step step, bool undo)
{
    Scene scene;
    scene.populate(int(state.range(0)));
    SceneHistory history;
    history.setScene(scene.paintEntity);
    makeStep(scene, history, step);
    if (history.index() != 1)
        state.SkipWithError("the edit made no step");
    if (!undo)
        history.undo();
    for (auto _ : state) {
        if (undo)
            history.undo();
        else
            history.redo();
        state.PauseTiming();
        if (undo)
            history.redo();
        else
            history.undo();
        // Removed objects are destroyed when the event loop comes back.
        QCoreApplication::sendPostedEvents(scene.paintEntity, QEvent::MetaCall);
        state.ResumeTiming();
    }
}

// The heap a history of `range(0)` steps holds: what clearing it gives back. The steps cycle
// through moves, turns, reshapes, recolours, text edits, paints and deletes in a full scene, each
// a step of its own.
void historyMemory(benchmark::State &state)
{
    const int steps = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        scene.populate(sceneObjects);
        SceneHistory history;
        history.setScene(scene.paintEntity);
        PaintEntity &entity = *scene.paintEntity;
        for (int i = 0; i < steps; ++i) {
            const auto objects = entity.paintObjects();
            PaintObject *object = objects.at(i % objects.size());
            history.endBurst();
            switch (i % 7) {
            case 0:
                history.moveObject(object, object->position() + QVector3D(0.5f, 0, 0));
                break;
            case 1:
                history.turnObject(object, QVector3D(0, 0, 10));
                break;
            case 2: {
                QVector<qreal> values = object->parameters();
                values[0] += 0.25;
                history.reshapeObject(object, values);
                break;
            }
            case 3:
                entity.setActiveTool(Tool::Select);
                entity.setActivePaintObject(object);
                history.setActiveColor(i % 2 ? QStringLiteral("#3cb371")
                                             : QStringLiteral("#4682b4"));
                break;
            case 4:
                // Every sixth object of the mix is a text.
                history.editText(objects.at(i / 7 % (sceneObjects / 6) * 6 + 5),
                                 QString::number(i));
                break;
            case 5:
                scene.press(Tool::Sphere, QVector3D(1, 1, plateTop));
                entity.onBasePlaneMouseMoved(QVector3D(2, 1, plateTop));
                entity.finishPaint();
                break;
            case 6:
                entity.setActiveTool(Tool::Delete);
                entity.deletePaintObjectAt(int(objects.size()) - 1);
                entity.finishDeletions();
                break;
            }
        }
        QCoreApplication::sendPostedEvents(scene.paintEntity, QEvent::MetaCall);
        const int made = history.index();
        const size_t held = mallinfo2().uordblks;
        state.ResumeTiming();
        history.clear();
        state.PauseTiming();
        const double freed = double(held) - double(mallinfo2().uordblks);
        state.counters["steps"] = made;
        state.counters["history_KiB"] = freed / 1024;
        state.counters["bytes_per_step"] = freed / std::max(1, made);
        state.ResumeTiming();
    }
}

// The items drawn below the item (delegates are the views' children, not their objects').
int itemsBelow(const QQuickItem *item)
{
    int count = 0;
    for (const QQuickItem *child : item->childItems())
        count += 1 + itemsBelow(child);
    return count;
}

// The History panel as the window shows it, bound to the history the way main.qml binds it.
const char historyPanelDocument[] = R"(
import QtQuick 2.15

HistoryPanel {
    property QtObject history

    width: implicitWidth
    height: implicitHeight
    steps: history.steps
}
)";

// One undo (`undo` true) or one redo with the History panel showing a history of `range(0)`
// steps: the history's work and the panel's, until the panel is laid out again (its delegates
// made and placed), without drawing it. The steps are moves of one object of a small scene, so
// that the history's own share stays the same whatever the length.
void undoRedoWithHistoryPanel(benchmark::State &state, bool undo)
{
    Scene scene;
    scene.populate(6);
    SceneHistory history;
    history.setScene(scene.paintEntity);
    PaintObject *object = scene.paintEntity->paintObjects().constFirst();
    for (int i = 0; i < state.range(0); ++i) {
        history.moveObject(object, object->position() + QVector3D(i % 2 ? -0.5f : 0.5f, 0, 0));
        history.endBurst();
    }
    if (history.index() != state.range(0))
        state.SkipWithError("the moves made too few steps");

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Beside the panels in the resources, so that HistoryPanel is found as main.qml finds it.
    component.setData(historyPanelDocument, QUrl(QStringLiteral("qrc:/qml/bench_history.qml")));
    std::unique_ptr<QObject> created(component.beginCreate(engine.rootContext()));
    auto *panel = qobject_cast<QQuickItem *>(created.get());
    if (!panel) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    panel->setProperty("history", QVariant::fromValue<QObject *>(&history));
    component.completeCreate();
    // A window that is never shown: its render control lays the items out on request.
    QQuickRenderControl control;
    QQuickWindow window(&control);
    panel->setParentItem(window.contentItem());
    const auto layOut = [&control] {
        control.polishItems();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    layOut();
    if (!undo)
        history.undo();
    layOut();
    for (auto _ : state) {
        if (undo)
            history.undo();
        else
            history.redo();
        layOut();
        state.PauseTiming();
        if (undo)
            history.redo();
        else
            history.undo();
        layOut();
        state.ResumeTiming();
    }
    state.counters["steps"] = double(state.range(0));
    // The panel's items after the last step: its rows were made, and only the ones that show.
    state.counters["items"] = double(itemsBelow(panel));
}

// The edits of a whole selection in a full scene, as the window makes them: the selection mark
// and the object list follow the scene as they do there.
enum class SelectionEdit { SelectAll, Nudge, Duplicate, Group };

void applySelectionEdit(PaintEntity &entity, SceneHistory &history, SelectionEdit edit)
{
    switch (edit) {
    case SelectionEdit::SelectAll:
        entity.selectAll();
        break;
    case SelectionEdit::Nudge:
        history.nudgeSelection(QVector3D(0.1f, 0, 0));
        history.endBurst();
        break;
    case SelectionEdit::Duplicate:
        history.duplicateSelection();
        break;
    case SelectionEdit::Group:
        history.groupSelection();
        break;
    }
    // The mark draws its outlines anew when the event loop comes back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The edit (`undo` false) or the undo of it (`undo` true) with all `range(0)` objects selected;
// the other direction runs untimed between the timed ones.
void selectionEdit(benchmark::State &state, SelectionEdit edit, bool undo)
{
    Scene scene;
    scene.populate(int(state.range(0)));
    PaintEntity &entity = *scene.paintEntity;
    SelectionMark mark(&scene.root);
    mark.setScene(&entity);
    ObjectListModel list;
    list.setScene(&entity);
    SceneHistory history;
    history.setScene(&entity);
    entity.setActiveTool(Tool::Select);
    if (edit != SelectionEdit::SelectAll)
        entity.selectAll();
    for (auto _ : state) {
        if (undo) {
            state.PauseTiming();
            if (edit == SelectionEdit::SelectAll)
                entity.clearSelection();
            applySelectionEdit(entity, history, edit);
            state.ResumeTiming();
            if (edit == SelectionEdit::SelectAll)
                entity.clearSelection();
            else
                history.undo();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            continue;
        }
        applySelectionEdit(entity, history, edit);
        state.PauseTiming();
        if (edit == SelectionEdit::SelectAll)
            entity.clearSelection();
        else
            history.undo();
        // Removed objects are destroyed when the event loop comes back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        state.ResumeTiming();
    }
    state.counters["selected"] = entity.selectionCount();
}

void registerBenchmarks()
{
    const struct
    {
        const char *name;
        SelectionEdit edit;
    } selectionEdits[] = { { "SelectAll", SelectionEdit::SelectAll },
                           { "Nudge", SelectionEdit::Nudge },
                           { "Duplicate", SelectionEdit::Duplicate },
                           { "Group", SelectionEdit::Group } };
    for (const auto &edit : selectionEdits) {
        benchmark::RegisterBenchmark((std::string("Selection/") + edit.name).c_str(), selectionEdit,
                                     edit.edit, false)
                ->Arg(sceneObjects)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SelectionUndo/") + edit.name).c_str(),
                                     selectionEdit, edit.edit, true)
                ->Arg(sceneObjects)
                ->Unit(benchmark::kMillisecond);
    }
    for (const Kind &kind : kinds()) {
        benchmark::RegisterBenchmark((std::string("DragUpdate/") + kind.name).c_str(), dragUpdate,
                                     kind)
                ->Unit(benchmark::kMicrosecond);
    }
    for (const Kind &kind : kinds()) {
        if (kind.tool == Tool::Curve)
            continue;
        benchmark::RegisterBenchmark((std::string("InspectorUpdate/") + kind.name).c_str(),
                                     inspectorUpdate, kind)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("InspectorUpdateText/ExtrudedText", textUpdate)
            ->Unit(benchmark::kMicrosecond);
    for (const Kind &kind : kinds()) {
        benchmark::RegisterBenchmark((std::string("CreateDestroy/") + kind.name).c_str(),
                                     createAndDestroy, kind)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("SetActiveTool", setActiveTool)
            ->Arg(sceneObjects)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PressInFullScene/Cuboid", pressInFullScene, Tool::Cuboid)
            ->Arg(sceneObjects)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PressInFullScene/Curve", pressInFullScene, Tool::Curve)
            ->Arg(sceneObjects)
            ->Unit(benchmark::kMicrosecond);
    const struct
    {
        const char *name;
        Step step;
    } steps[] = { { "Move", Step::Move },
                  { "Reshape", Step::Reshape },
                  { "EditText", Step::EditText },
                  { "Paint", Step::Paint },
                  { "Delete", Step::Delete } };
    for (const auto &step : steps) {
        benchmark::RegisterBenchmark((std::string("Undo/") + step.name).c_str(), undoRedoStep,
                                     step.step, true)
                ->Arg(sceneObjects)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Redo/") + step.name).c_str(), undoRedoStep,
                                     step.step, false)
                ->Arg(sceneObjects)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("HistoryPanel/Undo", undoRedoWithHistoryPanel, true)
            ->Arg(10)
            ->Arg(1000)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("HistoryPanel/Redo", undoRedoWithHistoryPanel, false)
            ->Arg(10)
            ->Arg(1000)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("HistoryMemory", historyMemory)
            ->Arg(sceneObjects)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    const int curves = std::max(1, sceneObjects / 10);
    const struct
    {
        const char *name;
        void (*function)(benchmark::State &, bool);
    } documentBenchmarks[] = { { "SaveScene", saveScene },
                               { "OpenScene", openScene },
                               { "PaintScene", paintScene } };
    for (const auto &benchmark : documentBenchmarks) {
        benchmark::RegisterBenchmark((std::string(benchmark.name) + "/Mixed").c_str(),
                                     benchmark.function, false)
                ->Arg(sceneObjects)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(benchmark.name) + "/Curves").c_str(),
                                     benchmark.function, true)
                ->Arg(curves)
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Our own option goes before Google Benchmark sees the command line.
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--objects=", 10) == 0)
            sceneObjects = std::atoi(argv[i] + 10);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());

    // The text mesh needs the font database of a GUI application.
    QGuiApplication app(count, args.data());
    Blockwerk::registerQmlTypes();

    registerBenchmarks();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
