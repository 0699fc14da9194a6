// Window figures: start-up, frame time, drag latency and memory of the real main window, each
// beside the same figure for a reference scene of plain Qt 3D entities (bench/qml/bare.qml),
// measured in one run so that their ratio holds on a busy machine.
//
// Without a mode the program drives: it runs itself once per measurement and scene, in turns,
// and prints the table. With --mode it is one such measurement.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

#include <malloc.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickItemGrabResult>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QNode>
#include <Qt3DRender/QRenderSettings>

#include "document/scenedocument.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "export/picturerender.h"
#include "export/sceneexport.h"
#include "export/sceneexporter.h"
#include "framerecorder.h"
#include "objectcounter.h"
#include "ownwork.h"
#include "scene/paintentity.h"
#include "scene/startup.h"
#include "view/handledrag.h"

using namespace BlockwerkBench;

namespace {

using Tool = PaintEntity::ToolType;

struct Kind
{
    QString name;
    Tool tool;
    // The reference scene's numbering, that of the paint-object kinds.
    int bareKind;
};

const QVector<Kind> &allKinds()
{
    static const QVector<Kind> kinds = {
        { "cuboid", Tool::Cuboid, 1 }, { "sphere", Tool::Sphere, 2 },
        { "cone", Tool::Cone, 3 },     { "cylinder", Tool::Cylinder, 4 },
        { "torus", Tool::Torus, 5 },   { "text", Tool::ExtrudedText, 6 },
        { "curve", Tool::Curve, 7 },
    };
    return kinds;
}

const Kind *findKind(const QString &name)
{
    for (const Kind &kind : allKinds()) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

// The layout both scenes use for populated objects.
constexpr float plateTop = 0.05f;
const QVector3D populatedDrag(0.3f, 0.3f, 0);
QVector3D gridPoint(int i)
{
    return QVector3D(-17 + (i % 40) * 0.85f, -12 + (i / 40 % 25) * 0.95f, plateTop);
}
QVector3D curveStart(int i)
{
    return QVector3D(-8, -10 + i, plateTop);
}
QVector3D curveEnd(int i)
{
    return QVector3D(8, -10 + i, plateTop);
}
// A point of the plate that no object or marker covers in any benchmark.
const QVector3D plateProbe(3, 9, plateTop);

bool isPlate(QRgb c)
{
    return qRed(c) >= 200 && qGreen(c) >= 200 && qBlue(c) >= 180;
}
// The default colour, lit: clearly red against the white plate and the grey background.
bool isObject(QRgb c)
{
    return qRed(c) >= 90 && qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40;
}
bool anyPixel(const QVector<QRgb> &pixels, bool (*test)(QRgb))
{
    return std::any_of(pixels.begin(), pixels.end(), test);
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return NAN;
    std::sort(values.begin(), values.end());
    const int at = std::min(int(values.size()) - 1, int(std::ceil(p * values.size())) - 1);
    return values.at(std::max(at, 0));
}

void report(const QString &line)
{
    std::printf("RESULT %s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_window: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(2);
}

// One of the two windows, loaded the way start-up loads the application.
class Scene
{
public:
    explicit Scene(bool blockwerk)
        : m_blockwerk(blockwerk)
    {
        const QUrl url = blockwerk ? Blockwerk::mainDocumentUrl()
                                   : QUrl(QStringLiteral("qrc:/bench/bare.qml"));
        // Both scenes read the plate's thickness from the context, as the program publishes it.
        Blockwerk::setUpEngine(m_engine);
        m_engine.load(url);
        if (m_engine.rootObjects().isEmpty())
            fail(QStringLiteral("cannot load ") + url.toString());
        m_root = m_engine.rootObjects().constFirst();
        m_window = qobject_cast<QQuickWindow *>(m_root);
        m_view = m_root->findChild<QQuickItem *>(QStringLiteral("scene3D"));
        if (!m_window || !m_view)
            fail(QStringLiteral("no window or 3D view in ") + url.toString());
        if (blockwerk) {
            // Found now: once the view runs, Qt 3D owns the entity tree.
            m_paintEntity = m_root->findChild<PaintEntity *>();
            if (!m_paintEntity) {
                auto *rootEntity = m_view->property("entity").value<Qt3DCore::QEntity *>();
                m_paintEntity = rootEntity ? rootEntity->findChild<PaintEntity *>() : nullptr;
            }
            if (!m_paintEntity)
                fail(QStringLiteral("no PaintEntity in the main window"));
            auto *rootEntity = m_view->property("entity").value<Qt3DCore::QEntity *>();
            const auto settings = rootEntity
                    ? rootEntity->componentsOfType<Qt3DRender::QRenderSettings>()
                    : QVector<Qt3DRender::QRenderSettings *>();
            m_renderSettings = settings.value(0);
            if (!m_renderSettings)
                fail(QStringLiteral("no render settings in the main window"));
        }
        m_recorder.reset(new FrameRecorder(m_window, m_view));
        m_pacer = m_root->findChild<QObject *>(QStringLiteral("framePacer"));
        m_grid = m_root->findChild<QObject *>(QStringLiteral("plateGrid"));
        QObject::connect(m_recorder.data(), &FrameRecorder::frameSwapped, m_window, [this] {
            if (m_keepDrawing)
                askForFrame();
        });
    }

    // Asks for a frame after every frame, as both windows did before the main window learnt to
    // rest: the frame figures are what drawing costs, and a window at rest draws nothing.
    void keepDrawing(bool on)
    {
        m_keepDrawing = on;
        // The main window's Qt 3D draws on demand: a frame in which nothing changed would be
        // composed without drawing the scene. While frames are timed, Qt 3D draws every one.
        if (m_renderSettings)
            m_renderSettings->setRenderPolicy(on ? Qt3DRender::QRenderSettings::Always
                                                 : Qt3DRender::QRenderSettings::OnDemand);
        if (on)
            askForFrame();
    }

    bool isBlockwerk() const { return m_blockwerk; }
    PaintEntity *paintEntity() const { return m_paintEntity; }
    QQuickWindow *window() const { return m_window; }
    QObject *root() const { return m_root; }
    QQuickItem *view() const { return m_view; }
    FrameRecorder *recorder() const { return m_recorder.data(); }
    QString documentPrefix() const
    {
        return m_blockwerk ? QStringLiteral("qrc:/qml/") : QStringLiteral("qrc:/bench/");
    }

    // Grows the scene from `from` to `to` objects of one kind.
    void populate(const Kind &kind, int from, int to)
    {
        if (m_blockwerk) {
            m_paintEntity->setActiveTool(kind.tool);
            for (int i = from; i < to; ++i) {
                const bool curve = kind.tool == Tool::Curve;
                const QVector3D start = curve ? curveStart(i) : gridPoint(i);
                m_paintEntity->onBasePlaneMousePressed(start);
                m_paintEntity->onBasePlaneMouseMoved(curve ? curveEnd(i) : start + populatedDrag);
            }
        } else if (kind.tool == Tool::Curve) {
            m_root->setProperty("curveCount", to);
        } else {
            m_root->setProperty("kind", kind.bareKind);
            m_root->setProperty("count", to);
        }
    }

    // Hides the main window's panels (a diagnostic: what drawing them costs per frame).
    void hidePanels()
    {
        for (const char *name : { "toolPanel", "colorPanel" }) {
            if (QObject *panel = m_root->findChild<QObject *>(QLatin1String(name)))
                panel->setProperty("visible", false);
        }
    }

    // Switches the plate's grid off (what drawing it costs per frame). Found before the scene
    // runs, as the scene controller is.
    void hideGrid()
    {
        if (m_grid)
            m_grid->setProperty("enabled", false);
    }

    void prepareDrag(const Kind &kind)
    {
        if (m_blockwerk)
            m_paintEntity->setActiveTool(kind.tool);
        else
            m_root->setProperty("dragKind", kind.bareKind);
    }

    QPoint toWindow(const QVector3D &world) const { return m_recorder->toWindow(world).toPoint(); }

    // The swaps seen through waitForFrame since the last call, oldest first.
    QVector<qint64> takeSwaps() { return std::exchange(m_swaps, {}); }

    // Runs the event loop until a swapped frame satisfies `done`, and returns that frame; a
    // frame with swappedNs 0 on timeout.
    Frame waitForFrame(const std::function<bool(const Frame &)> &done, int timeoutMs)
    {
        QEventLoop loop;
        Frame met;
        auto check = [&] {
            for (const Frame &frame : m_recorder->takeFrames()) {
                m_swaps.append(frame.swappedNs);
                if (met.swappedNs == 0 && done(frame)) {
                    met = frame;
                    loop.quit();
                }
            }
        };
        QObject::connect(m_recorder.data(), &FrameRecorder::frameSwapped, &loop, check);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        check();
        if (met.swappedNs == 0)
            loop.exec();
        return met;
    }

    // The next n swapped frames, drawn one after the other.
    QVector<Frame> frames(int n, int timeoutMs)
    {
        const bool keptDrawing = m_keepDrawing;
        keepDrawing(true);
        const auto restore = qScopeGuard([&] { keepDrawing(keptDrawing); });
        QVector<Frame> seen;
        waitForFrame(
                [&](const Frame &frame) {
                    seen.append(frame);
                    return seen.size() >= n;
                },
                timeoutMs);
        return seen;
    }

    // Waits until the main window holds its frames back; the reference scene never does, so it
    // gets the same time to settle.
    void settleToRest(int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            if (m_pacer && m_pacer->property("resting").toBool())
                return;
            QTest::qWait(50);
        }
        if (m_pacer)
            fail(QStringLiteral("the main window never came to rest"));
    }

    // Takes every painted object out of the scene at once.
    void clear()
    {
        if (m_blockwerk)
            m_paintEntity->clear();
        else
            m_root->setProperty("curveCount", 0);
    }

    // The first frame that shows the plate; the window draws as it does by itself.
    Frame waitForPlate()
    {
        m_recorder->setProbe(plateProbe, 0);
        const Frame shown =
                waitForFrame([](const Frame &f) { return anyPixel(f.probe, isPlate); }, 120000);
        m_recorder->clearProbe();
        if (shown.swappedNs == 0)
            fail(QStringLiteral("the plate never showed"));
        return shown;
    }

private:
    void askForFrame()
    {
        if (m_pacer)
            QMetaObject::invokeMethod(m_pacer, "wake");
        m_window->update();
    }

    bool m_blockwerk;
    bool m_keepDrawing = false;
    QObject *m_pacer = nullptr;
    Qt3DRender::QRenderSettings *m_renderSettings = nullptr;
    QPointer<QObject> m_grid;
    QQmlApplicationEngine m_engine;
    QObject *m_root = nullptr;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_view = nullptr;
    PaintEntity *m_paintEntity = nullptr;
    QScopedPointer<FrameRecorder> m_recorder;
    QVector<qint64> m_swaps;
};

QVector<double> intervalsMs(const QVector<Frame> &frames)
{
    QVector<double> ms;
    for (int i = 1; i < frames.size(); ++i)
        ms.append((frames[i].swappedNs - frames[i - 1].swappedNs) / 1e6);
    return ms;
}

QString ms(double value)
{
    return QString::number(value, 'f', 2);
}

constexpr int longWaitMs = 600000;

// --- one measurement per process ---------------------------------------------------------------

// Start-up: from the moment main() runs (the driver adds the time from the spawn) to the first
// swapped frame that shows the plate; then the peak RSS once the window has run a while.
int runStartup(bool blockwerk, qint64 mainNs)
{
    Scene scene(blockwerk);
    const Frame plate = scene.waitForPlate();
    scene.frames(30, longWaitMs);
    report(QStringLiteral("startup main_ns=%1 plate_ns=%2 peak_rss_kb=%3")
                   .arg(mainNs)
                   .arg(plate.swappedNs)
                   .arg(statusKb("VmHWM")));
    return 0;
}

// Frame time with a growing number of objects of one kind, the resident memory at each size and
// the window's own work per idle frame.
int runFrames(bool blockwerk, const Kind &kind, const QVector<int> &counts, int frameCount,
              bool hidePanels, bool hideGrid)
{
    Scene scene(blockwerk);
    if (hidePanels)
        scene.hidePanels();
    if (hideGrid)
        scene.hideGrid();
    scene.waitForPlate();
    scene.frames(30, longWaitMs);
    OwnWork own(scene.documentPrefix());
    int have = 0;
    for (int n : counts) {
        scene.populate(kind, have, n);
        have = n;
        // Let Qt 3D build the new objects' geometry and shaders first.
        scene.frames(20, longWaitMs);
        const QVector<double> intervals = intervalsMs(scene.frames(frameCount + 1, longWaitMs));
        const int idleFrames = 30;
        own.start();
        scene.frames(idleFrames, longWaitMs);
        own.stop();
        QStringList top;
        const QMap<QString, int> breakdown = own.breakdown();
        for (auto it = breakdown.cbegin(); it != breakdown.cend(); ++it)
            top.append(it.key() + QLatin1Char(':') + QString::number(it.value()));
        report(QStringLiteral("frames kind=%1 n=%2 frames=%3 median_ms=%4 p90_ms=%5 rss_kb=%6 "
                              "own_signals=%7 own_slots=%8 idle_frames=%9 own_what=%10")
                       .arg(kind.name)
                       .arg(n)
                       .arg(intervals.size())
                       .arg(ms(percentile(intervals, 0.5)))
                       .arg(ms(percentile(intervals, 0.9)))
                       .arg(statusKb("VmRSS"))
                       .arg(own.signalCount())
                       .arg(own.slotCount())
                       .arg(idleFrames)
                       .arg(top.isEmpty() ? QStringLiteral("-") : top.join(QLatin1Char(','))));
    }
    return 0;
}

double processCpuMs()
{
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

// At rest: the frames swapped and the CPU time of the whole process over `seconds`, once the
// window has settled after start-up and after painting `n` objects of the kind.
int runIdle(bool blockwerk, const Kind &kind, const QVector<int> &counts, int seconds)
{
    Scene scene(blockwerk);
    scene.waitForPlate();
    int have = 0;
    for (int n : counts) {
        scene.populate(kind, have, n);
        have = n;
        scene.frames(20, longWaitMs);
        // A second of frames follows every change; the main window then rests.
        scene.settleToRest(blockwerk ? longWaitMs : 3000);
        scene.recorder()->takeFrames();
        const double cpuBefore = processCpuMs();
        QTest::qWait(seconds * 1000);
        const double cpuMs = processCpuMs() - cpuBefore;
        const int frames = scene.recorder()->takeFrames().size();
        report(QStringLiteral("idle kind=%1 n=%2 seconds=%3 frames=%4 cpu_ms=%5 "
                              "cpu_percent_of_core=%6")
                       .arg(kind.name)
                       .arg(n)
                       .arg(seconds)
                       .arg(frames)
                       .arg(ms(cpuMs))
                       .arg(QString::number(cpuMs / (seconds * 10.0), 'f', 2)));
    }
    return 0;
}

// Resident memory before painting `n` objects of the kind, with them, and once they are all
// gone again and the window drew a while.
int runPaintAndClear(bool blockwerk, const Kind &kind, int n)
{
    Scene scene(blockwerk);
    scene.waitForPlate();
    scene.frames(30, longWaitMs);
    const long before = statusKb("VmRSS");
    scene.populate(kind, 0, n);
    scene.frames(30, longWaitMs);
    const long painted = statusKb("VmRSS");
    scene.clear();
    scene.frames(30, longWaitMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scene.frames(30, longWaitMs);
    const long after = statusKb("VmRSS");
    report(QStringLiteral("clear kind=%1 n=%2 rss_before_kb=%3 rss_painted_kb=%4 "
                          "rss_after_kb=%5")
                   .arg(kind.name)
                   .arg(n)
                   .arg(before)
                   .arg(painted)
                   .arg(after));
    return 0;
}

// A scene of n small cuboids on a grid, as a file on disk.
QVector<ObjectState> cuboidGrid(int n)
{
    QVector<ObjectState> states;
    states.reserve(n);
    for (int i = 0; i < n; ++i) {
        ObjectState state;
        state.type = PaintObject::Type::Cuboid;
        state.color = QStringLiteral("#4682b4");
        state.translation = QVector3D(-16 + (i % 32), -11 + (i / 32) % 22, 1 + 0.01f * (i / 704));
        state.rotation = QVector3D(0, 0, 15);
        state.shapeValues = { 0.8, 0.6, 1 };
        states.append(state);
    }
    return states;
}

// A big scene in the main window: File > Open of n cuboids, how soon the window answers after it
// (a posted event, and then the first frame drawn), the undo of a delete, the exports of every
// format, the peak memory, and the quit (the window and everything in it gone).
int runBigScene(int n)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.blockwerk"));
    QString error;
    if (!SceneFile::write(path, cuboidGrid(n), &error))
        fail(error);
    auto scene = std::make_unique<Scene>(true);
    scene->waitForPlate();
    auto *document = scene->root()->findChild<SceneDocument *>(QStringLiteral("sceneDocument"));
    auto *history = scene->root()->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    auto *sceneExport = scene->root()->findChild<SceneExport *>(QStringLiteral("sceneExport"));
    if (!document || !history || !sceneExport)
        fail(QStringLiteral("no document, history or export in the main window"));

    // The open as File ▸ Open makes it, in steps; the longest the event loop went unanswered
    // meanwhile is what a user sees of it as a frozen window.
    QElapsedTimer timer;
    QElapsedTimer sinceTick;
    double longestStallMs = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    timer.start();
    if (!document->openInSteps(path))
        fail(QStringLiteral("cannot open ") + path);
    const double readMs = timer.nsecsElapsed() / 1e6;
    sinceTick.start();
    ticks.start();
    QEventLoop loaded;
    QObject::connect(document, &SceneDocument::loadingChanged, &loaded, &QEventLoop::quit);
    if (document->isLoading())
        loaded.exec();
    ticks.stop();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const double openStallMs = longestStallMs;
    timer.restart();
    QEventLoop answer;
    QTimer::singleShot(0, &answer, &QEventLoop::quit);
    answer.exec();
    const double answerMs = timer.nsecsElapsed() / 1e6;
    scene->frames(1, longWaitMs);
    const double frameMs = timer.nsecsElapsed() / 1e6;

    PaintEntity *paintEntity = qobject_cast<PaintEntity *>(document->scene());
    paintEntity->deletePaintObjectAt(n / 2);
    paintEntity->finishDeletions();
    timer.restart();
    history->undo();
    const double undoMs = timer.nsecsElapsed() / 1e6;

    QStringList exports;
    for (const QString &suffix : SceneExporter::suffixes()) {
        timer.restart();
        if (!sceneExport->exportScene(folder.filePath(QStringLiteral("big.") + suffix), false,
                                      SceneExporter::defaultMmPerUnit))
            fail(QStringLiteral("cannot export ") + suffix);
        exports << QStringLiteral("export_%1_ms=%2").arg(suffix, ms(timer.nsecsElapsed() / 1e6));
    }
    const long peakKb = statusKb("VmHWM");

    // The same file opened again and cancelled when the progress shows `loaded` objects: how
    // long until the objects built are gone, and the longest the event loop went unanswered
    // until then. A step does a tenth of the file at most, so that the load is still under way
    // there however fast it is.
    const auto cancelAt = [&](int loaded, bool waitForDestruction) {
        document->setLoadStepLimit(std::max(1, n / 10));
        if (!document->openInSteps(path))
            fail(QStringLiteral("cannot open ") + path);
        while (document->isLoading() && document->loadedObjects() < loaded)
            QCoreApplication::processEvents();
        if (!document->isLoading())
            fail(QStringLiteral("the open ended before it was cancelled"));
        document->setLoadStepLimit(0);
        longestStallMs = 0;
        sinceTick.restart();
        ticks.start();
        timer.restart();
        document->cancelLoading();
        while (waitForDestruction && PaintObject::liveCount() > n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticks.stop();
        return QStringLiteral("%1_ms=%2 %1_longest_stall_ms=%3")
                .arg(loaded == n / 2 ? QStringLiteral("cancel_half")
                                     : QStringLiteral("cancel_late"),
                     ms(timer.nsecsElapsed() / 1e6), ms(longestStallMs));
    };
    const QString cancels = cancelAt(n / 2, true) + QLatin1Char(' ') + cancelAt(n * 9 / 10, true);
    // Once more, and the quit below comes while the objects built are being destroyed.
    cancelAt(n * 9 / 10, false);
    const int destroyedAtQuit = PaintObject::liveCount() - n;

    // The quit as the program does it: the window closes, then the program ends; a large scene
    // is left to the end of the process instead of being taken apart.
    document->setModified(false);
    timer.restart();
    scene->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool early = Blockwerk::finishLargeSceneEarly(scene->root());
    if (!early) {
        scene.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double quitMs = timer.nsecsElapsed() / 1e6;
    report(QStringLiteral("bigscene n=%1 open_ms=%2 read_ms=%3 longest_stall_ms=%4 answer_ms=%5 "
                          "first_frame_ms=%6 undo_delete_ms=%7 %8 %9 quit_ms=%10 "
                          "quit_destroying=%11 peak_rss_kb=%12")
                   .arg(n)
                   .arg(ms(openMs), ms(readMs), ms(openStallMs), ms(answerMs), ms(frameMs),
                        ms(undoMs), exports.join(' '), cancels, ms(quitMs))
                   .arg(destroyedAtQuit)
                   .arg(peakKb));
    if (early) {
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}

// Gives freed heap back to the system first, so that the peak counts this picture's memory and
// not pages that start-up left resident.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One picture of the main window's view with `objects` cuboids, at `size` (the view's own for
// an invalid one), made as File ▸ Export Picture… makes it: drawn anew in tiles, or, with
// `scaled`, the view's frame grabbed and scaled as it was made before. Then written to a PNG as
// the dialog writes it. Times to the image and to the file, and the peak resident memory above
// what was resident before.
int runPicture(QSize size, bool scaled, int objects)
{
    Scene scene(true);
    scene.waitForPlate();
    scene.populate(*findKind(QStringLiteral("cuboid")), 0, objects);
    scene.frames(20, longWaitMs);
    QObject *actions = scene.root()->findChild<QObject *>(QStringLiteral("exportActions"));
    auto *render = actions
            ? qobject_cast<PictureRender *>(actions->property("pictureRender").value<QObject *>())
            : nullptr;
    if (!render)
        fail(QStringLiteral("no picture render in the main window"));
    if (!size.isValid())
        size = scene.view()->size().toSize();
    QTemporaryDir folder;
    SceneExport writer;

    resetPeak();
    const long before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    QImage picture;
    QEventLoop loop;
    QSharedPointer<QQuickItemGrabResult> grab;
    if (scaled) {
        // The grab waits for a frame, which the window at rest does not draw by itself.
        scene.keepDrawing(true);
        grab = scene.view()->grabToImage(size);
        if (!grab)
            fail(QStringLiteral("the view cannot be grabbed"));
        QObject::connect(grab.data(), &QQuickItemGrabResult::ready, &loop, [&] {
            picture = grab->image();
            loop.quit();
        });
    } else {
        QObject::connect(render, &PictureRender::rendered, &loop, [&](const QImage &image) {
            picture = image;
            loop.quit();
        });
        QObject::connect(render, &PictureRender::failed, &loop,
                         [](const QString &reason) { fail(QStringLiteral("picture: ") + reason); });
        render->render(size);
    }
    QTimer::singleShot(longWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double drawnMs = timer.nsecsElapsed() / 1e6;
    scene.keepDrawing(false);
    if (picture.size() != size)
        fail(QStringLiteral("no picture of the asked size"));
    if (!writer.savePicture(picture, folder.filePath(QStringLiteral("picture.png")),
                            QColor(0x80, 0x80, 0x80)))
        fail(QStringLiteral("the picture was not written"));
    const double writtenMs = timer.nsecsElapsed() / 1e6;
    report(QStringLiteral("picture way=%1 width=%2 height=%3 objects=%4 drawn_ms=%5 "
                          "written_ms=%6 peak_added_kb=%7")
                   .arg(scaled ? QStringLiteral("scaled") : QStringLiteral("drawn"))
                   .arg(size.width())
                   .arg(size.height())
                   .arg(objects)
                   .arg(ms(drawnMs), ms(writtenMs))
                   .arg(statusKb("VmHWM") - before));
    return 0;
}

// A paint drag that alternates between a small and a large size; the probe sits where only the
// large object covers the view.
struct DragPlan
{
    QVector3D start;
    QVector3D small;
    QVector3D large;
    QVector3D probe;
};

DragPlan dragPlan(const Kind &kind)
{
    switch (kind.tool) {
    case Tool::Sphere:
        // A plate point inside the large sphere.
        return {
            { 0, -1, plateTop }, { 0.2f, -1, plateTop }, { 3, -1, plateTop }, { 0, -3, plateTop }
        };
    case Tool::Curve:
        // On the tube a quarter of the way, clear of the control spheres.
        return {
            { -6, -2, plateTop }, { -5.5f, -2, plateTop }, { 6, -2, plateTop }, { -3, -2, 0.21f }
        };
    default:
        // The middle of the large cuboid's top face.
        return { { -4, -3, plateTop },
                 { -3.6f, -2.6f, plateTop },
                 { 2, 2, plateTop },
                 { -1, -0.5f, 1.1f } };
    }
}

// When a drag's moves happen. A user's moves come at any moment of a frame, and one that comes
// while the GUI thread is blocked (waiting for the render thread) is handled once it is free;
// the benchmark's own moves are sent from the GUI thread, which is free just after it learnt of
// a swap.
enum class MovePhase {
    // Each move is due at a random moment of the frame after a swap; its latency runs from
    // then, including the wait for the GUI thread.
    Random,
    // Each move is sent as soon as the GUI thread hears of a swap (the method of earlier rounds).
    AfterSwap,
};

// Runs the event loop until `dueNs` (or later, if the GUI thread is busy then) and sends the move.
void sendMoveAt(qint64 dueNs, const std::function<void()> &send)
{
    const qint64 waitNs = dueNs - monotonicNs();
    if (waitNs > 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(waitNs / 1000000));
        loop.exec();
    }
    send();
}

// The pointer moves of a drag under way, its button held: between near and far, the probe showing
// the dragged object only at far.
struct DragMoves
{
    QVector3D near;
    QVector3D far;
    QVector3D probe;
    // Fixes the moments of the frame the moves are due at: the same in every run, so that runs
    // compare.
    std::mt19937::result_type seed;
    // What the failure says when a move never shows.
    QString neverShown;
};

// The latencies of `samples` moves each way, every move due at a moment of the frame and timed
// to the first swapped frame that shows it; the first move only reaches near, where the samples
// start from. The button comes up at near afterwards.
QVector<double> sampleDragMoves(Scene &scene, const DragMoves &moves, int samples, double frameMs)
{
    QQuickWindow *window = scene.window();
    scene.recorder()->setProbe(moves.probe, 2);
    scene.takeSwaps();
    std::mt19937 random(moves.seed);
    std::uniform_int_distribution<int> momentMs(0, std::max(0, int(frameMs) - 1));
    QVector<double> latencies;
    for (int i = 0; i <= 2 * samples; ++i) {
        const bool toFar = i % 2 == 1;
        const qint64 dueNs = monotonicNs() + qint64(momentMs(random)) * 1000000;
        sendMoveAt(dueNs, [&] {
            QTest::mouseMove(window, scene.toWindow(toFar ? moves.far : moves.near));
        });
        const Frame shown = scene.waitForFrame(
                [&](const Frame &f) {
                    return f.swappedNs > dueNs && anyPixel(f.probe, isObject) == toFar;
                },
                longWaitMs);
        if (shown.swappedNs == 0)
            fail(moves.neverShown);
        if (i > 0)
            latencies.append((shown.swappedNs - dueNs) / 1e6);
        scene.frames(2, longWaitMs);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, scene.toWindow(moves.near));
    scene.frames(2, longWaitMs);
    return latencies;
}

// A scene of `objects` cuboids under the select tool: the one to drag where the paint drag's
// large one stands, painted last, the others in a row at the plate's front edge, clear of its
// path.
PaintEntity *paintCuboidsToDrag(Scene &scene, int objects)
{
    scene.populate(*findKind(QStringLiteral("cuboid")), 0, std::max(0, objects - 1));
    PaintEntity *entity = scene.paintEntity();
    entity->setActiveTool(Tool::Cuboid);
    entity->onBasePlaneMousePressed({ -4, -3, plateTop });
    entity->onBasePlaneMouseMoved({ 2, 2, plateTop });
    entity->finishPaint();
    QMetaObject::invokeMethod(scene.root(), "chooseTool", Q_ARG(QVariant, int(Tool::Select)));
    return entity;
}

// Move latency: from a mouse move while an object is dragged with the select tool to the swapped
// frame that first shows it at its new place, in a scene of `objects` cuboids; the floor is the
// empty scene's frame interval. With `wholeSelection`, every object is selected and the drag
// moves them all; the floor is then the frame interval of the scene with its objects.
int runMove(int objects, int samples, bool wholeSelection)
{
    Scene scene(true);
    scene.waitForPlate();
    scene.frames(30, longWaitMs);
    double frameMs = percentile(intervalsMs(scene.frames(31, longWaitMs)), 0.5);
    PaintEntity *entity = paintCuboidsToDrag(scene, objects);
    scene.frames(20, longWaitMs);
    const double emptyFrameMs = frameMs;
    if (wholeSelection) {
        entity->selectAll();
        scene.frames(20, longWaitMs);
        frameMs = percentile(intervalsMs(scene.frames(31, longWaitMs)), 0.5);
    }
    // Off the middle of its top, where its size handle is once it is selected alone.
    const QVector3D grip(-1.5f, -1, 1.05f);
    // The cuboid spans 6 units in x: the probe is covered only when it is 4 units to the right.
    const QVector3D near = grip + QVector3D(0.5f, 0, 0);
    const QVector3D far = grip + QVector3D(4, 0, 0);
    QQuickWindow *window = scene.window();
    QTest::mouseMove(window, scene.toWindow(grip));
    scene.frames(3, longWaitMs);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, scene.toWindow(grip));
    scene.frames(3, longWaitMs);
    const QVector<double> latencies =
            sampleDragMoves(scene,
                            { near, far, QVector3D(3.5f, -1, 1.05f), 20261226,
                              QStringLiteral("the dragged cuboid never showed at its new place") },
                            samples, frameMs);
    if (wholeSelection && entity->selectionCount() != objects)
        fail(QStringLiteral("the drag did not keep the whole selection"));
    report(QStringLiteral("move objects=%1 selected=%8 samples=%2 median_ms=%3 p90_ms=%4 "
                          "frame_ms=%5 median_frames=%6 p90_frames=%7 empty_frame_ms=%9")
                   .arg(objects)
                   .arg(latencies.size())
                   .arg(ms(percentile(latencies, 0.5)))
                   .arg(ms(percentile(latencies, 0.9)))
                   .arg(ms(frameMs))
                   .arg(ms(percentile(latencies, 0.5) / frameMs))
                   .arg(ms(percentile(latencies, 0.9) / frameMs))
                   .arg(entity->selectionCount())
                   .arg(ms(emptyFrameMs)));
    return 0;
}

// Handle latency: from a mouse move while the size handle on a selected cuboid's right side is
// dragged to the swapped frame that first shows the side at its new place, in a scene of
// `objects` cuboids; the floor is the empty scene's frame interval.
int runHandle(int objects, int samples)
{
    Scene scene(true);
    scene.waitForPlate();
    scene.frames(30, longWaitMs);
    const double frameMs = percentile(intervalsMs(scene.frames(31, longWaitMs)), 0.5);
    PaintEntity *entity = paintCuboidsToDrag(scene, objects);
    entity->setActivePaintObject(entity->paintObjects().constLast());
    scene.frames(20, longWaitMs);
    auto *handles = scene.window()->findChild<HandleDrag *>(QStringLiteral("handleDrag"));
    if (!handles)
        fail(QStringLiteral("the view has no handles"));
    QVector3D grip;
    for (const HandleGeometry::Handle &handle : handles->handles()) {
        if (handle.kind == HandleGeometry::Handle::Kind::Size && handle.side == QVector3D(1, 0, 0))
            grip = handle.point;
    }
    if (grip.isNull())
        fail(QStringLiteral("the selected cuboid shows no handle on its right side"));
    // The right side is at x 2: the probe beyond it is covered only once it is 3 units out.
    const QVector3D near = grip + QVector3D(0.5f, 0, 0);
    const QVector3D far = grip + QVector3D(4, 0, 0);
    QQuickWindow *window = scene.window();
    QTest::mouseMove(window, scene.toWindow(grip));
    scene.frames(3, longWaitMs);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, scene.toWindow(grip));
    scene.frames(3, longWaitMs);
    if (!handles->isDragging())
        fail(QStringLiteral("the press did not take the size handle"));
    const QVector<double> latencies =
            sampleDragMoves(scene,
                            { near, far, grip + QVector3D(2.5f, 0, 0), 20261227,
                              QStringLiteral("the sized cuboid never showed its new side") },
                            samples, frameMs);
    report(QStringLiteral("handle objects=%1 samples=%2 median_ms=%3 p90_ms=%4 empty_frame_ms=%5 "
                          "median_frames=%6 p90_frames=%7")
                   .arg(objects)
                   .arg(latencies.size())
                   .arg(ms(percentile(latencies, 0.5)))
                   .arg(ms(percentile(latencies, 0.9)))
                   .arg(ms(frameMs))
                   .arg(ms(percentile(latencies, 0.5) / frameMs))
                   .arg(ms(percentile(latencies, 0.9) / frameMs)));
    return 0;
}

// Drag latency: from a mouse move during a paint drag to the swapped frame that first shows the
// object at the new size.
int runDrag(bool blockwerk, const Kind &kind, int samples, MovePhase phase)
{
    Scene scene(blockwerk);
    scene.waitForPlate();
    scene.frames(30, longWaitMs);
    // The floor: what one frame of this scene takes when frames follow each other.
    const double frameMs = percentile(intervalsMs(scene.frames(31, longWaitMs)), 0.5);
    scene.prepareDrag(kind);
    const DragPlan plan = dragPlan(kind);
    QQuickWindow *window = scene.window();

    QTest::mouseMove(window, scene.toWindow(plan.start));
    scene.frames(3, longWaitMs);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, scene.toWindow(plan.start));
    scene.frames(3, longWaitMs);
    scene.recorder()->setProbe(plan.probe, 2);
    scene.takeSwaps();

    // The same moments in every run, so that runs compare.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> momentMs(0, std::max(0, int(frameMs) - 1));
    QVector<double> grow;
    QVector<double> shrink;
    // Qt itself makes a few objects per pointer event (pick events among them), in both scenes.
    ObjectCounter created;
    for (int i = 0; i <= 2 * samples; ++i) {
        // The first move only reaches the small size the samples start from.
        const bool toLarge = i % 2 == 1;
        const qint64 dueNs = monotonicNs()
                + (phase == MovePhase::Random ? qint64(momentMs(random)) * 1000000 : 0);
        sendMoveAt(dueNs, [&] {
            QTest::mouseMove(window, scene.toWindow(toLarge ? plan.large : plan.small));
        });
        const Frame shown = scene.waitForFrame(
                [&](const Frame &f) {
                    return f.swappedNs > dueNs && anyPixel(f.probe, isObject) == toLarge;
                },
                longWaitMs);
        if (shown.swappedNs == 0)
            fail(QStringLiteral("the dragged %1 never showed its new size").arg(kind.name));
        if (i > 0)
            (toLarge ? grow : shrink).append((shown.swappedNs - dueNs) / 1e6);
        scene.frames(2, longWaitMs);
    }
    // What a frame takes while the drag changes the scene, beside the floor.
    QVector<double> dragIntervals;
    const QVector<qint64> swaps = scene.takeSwaps();
    for (int i = 1; i < swaps.size(); ++i)
        dragIntervals.append((swaps[i] - swaps[i - 1]) / 1e6);
    const double dragFrameMs = percentile(dragIntervals, 0.5);
    const double objectsPerMove = double(created.created()) / (2 * samples + 1);
    // What the moves made and kept: a Qt 3D node among them would be a leak of the drag path.
    int survivingNodes = 0;
    QMap<QString, int> survivorClasses;
    for (QObject *object : created.survivors()) {
        ++survivorClasses[QString::fromLatin1(object->metaObject()->className())];
        if (qobject_cast<Qt3DCore::QNode *>(object))
            ++survivingNodes;
    }
    QStringList survivors;
    for (auto it = survivorClasses.cbegin(); it != survivorClasses.cend(); ++it)
        survivors.append(it.key() + QLatin1Char(':') + QString::number(it.value()));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, scene.toWindow(plan.small));
    scene.frames(2, longWaitMs);

    QVector<double> all = grow + shrink;
    report(QStringLiteral("drag kind=%1 samples=%2 median_ms=%3 p90_ms=%4 frame_ms=%5 "
                          "median_frames=%6 grow_median_ms=%7 shrink_median_ms=%8 "
                          "qobjects_per_move=%9 surviving_nodes=%10 survivors=%11 "
                          "drag_frame_ms=%12 median_drag_frames=%13 phase=%14")
                   .arg(kind.name)
                   .arg(all.size())
                   .arg(ms(percentile(all, 0.5)))
                   .arg(ms(percentile(all, 0.9)))
                   .arg(ms(frameMs))
                   .arg(ms(percentile(all, 0.5) / frameMs))
                   .arg(ms(percentile(grow, 0.5)))
                   .arg(ms(percentile(shrink, 0.5)))
                   .arg(QString::number(objectsPerMove, 'f', 1))
                   .arg(survivingNodes)
                   .arg(survivors.isEmpty() ? QStringLiteral("-")
                                            : survivors.join(QLatin1Char(',')))
                   .arg(ms(dragFrameMs))
                   .arg(ms(percentile(all, 0.5) / dragFrameMs))
                   .arg(phase == MovePhase::Random ? QStringLiteral("random")
                                                   : QStringLiteral("after-swap")));
    return 0;
}

// What one pointer move over the view costs once the window rests: the CPU time of the whole
// process over `windowMs` after the move and the frames drawn in it, for moves over empty plate
// (the hover marker follows them) and over the tool panel; beside them the same window without a
// move, and one frame's CPU time when frames follow each other. Then the latency from a click on
// a curve (select tool) to the first frame that shows its selection mark.
int runHover(int curves, int moves, int windowMs)
{
    Scene scene(true);
    scene.waitForPlate();
    scene.populate(*findKind(QStringLiteral("curve")), 0, curves);
    scene.frames(20, longWaitMs);
    QQuickWindow *window = scene.window();

    // One frame's CPU time while frames follow each other.
    scene.frames(5, longWaitMs);
    const double frameCpuBefore = processCpuMs();
    const QVector<Frame> timed = scene.frames(31, longWaitMs);
    const double frameCpuMs = (processCpuMs() - frameCpuBefore) / timed.size();
    const double frameMs = percentile(intervalsMs(timed), 0.5);

    auto measure = [&](const std::function<void(int)> &act, double *cpuMs, double *frames) {
        QVector<double> cpu;
        QVector<double> drawn;
        for (int i = 0; i < moves; ++i) {
            scene.settleToRest(longWaitMs);
            QTest::qWait(200);
            scene.recorder()->takeFrames();
            const double before = processCpuMs();
            act(i);
            QTest::qWait(windowMs);
            cpu.append(processCpuMs() - before);
            drawn.append(scene.recorder()->takeFrames().size());
        }
        *cpuMs = percentile(cpu, 0.5);
        *frames = percentile(drawn, 0.5);
    };
    // Plate to the right of the curves, where no curve and no selection frame lies.
    const QPoint plateA = scene.toWindow(QVector3D(12, -3, plateTop));
    const QPoint plateB = scene.toWindow(QVector3D(13, 2, plateTop));
    QQuickItem *panel = scene.root()->findChild<QQuickItem *>(QStringLiteral("toolPanel"));
    if (!panel)
        fail(QStringLiteral("no tool panel"));
    const QPoint panelA = panel->mapToScene(QPointF(4, panel->height() - 4)).toPoint();
    const QPoint panelB = panelA + QPoint(3, -2);
    double idleCpu = 0, idleFrames = 0, viewCpu = 0, viewFrames = 0, panelCpu = 0, panelFrames = 0;
    QTest::mouseMove(window, plateA);
    measure([](int) {}, &idleCpu, &idleFrames);
    measure([&](int i) { QTest::mouseMove(window, i % 2 ? plateA : plateB); }, &viewCpu,
            &viewFrames);
    QTest::mouseMove(window, panelA);
    measure([&](int i) { QTest::mouseMove(window, i % 2 ? panelA : panelB); }, &panelCpu,
            &panelFrames);

    // Clicks on curves, each selecting another; the selection mark's bar above the curve's far
    // side shows in the probe.
    QVector<double> clickMs;
    if (curves > 0) {
        auto isMark = [](QRgb c) {
            return qRed(c) >= 170 && qGreen(c) >= 120 && qBlue(c) <= 110 && qRed(c) > qBlue(c) + 90;
        };
        scene.prepareDrag(Kind { QStringLiteral("select"), Tool::Select, 0 });
        for (int i = 0; i < std::min(moves, curves); ++i) {
            const int curve = (curves - 1) - (i * 7) % curves;
            const float y = curveStart(curve).y();
            scene.settleToRest(longWaitMs);
            QTest::qWait(200);
            scene.recorder()->setProbe(QVector3D(4, y + 0.28f, plateTop + 0.28f), 3);
            QTest::qWait(50);
            const QPoint at = scene.toWindow(QVector3D(0, y, plateTop));
            QTest::mouseMove(window, at);
            const qint64 clickNs = monotonicNs();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
            const Frame shown = scene.waitForFrame(
                    [&](const Frame &f) {
                        return f.swappedNs > clickNs
                                && std::any_of(f.probe.begin(), f.probe.end(), isMark);
                    },
                    20000);
            scene.recorder()->clearProbe();
            if (shown.swappedNs == 0)
                fail(QStringLiteral("the selection of curve %1 never showed").arg(curve));
            clickMs.append((shown.swappedNs - clickNs) / 1e6);
        }
    }
    report(QStringLiteral("hover curves=%1 moves=%2 window_ms=%3 frame_ms=%4 frame_cpu_ms=%5 "
                          "idle_cpu_ms=%6 idle_frames=%7 view_cpu_ms=%8 view_frames=%9 "
                          "panel_cpu_ms=%10 panel_frames=%11 click_ms=%12 click_frames=%13")
                   .arg(curves)
                   .arg(moves)
                   .arg(windowMs)
                   .arg(ms(frameMs), ms(frameCpuMs), ms(idleCpu), ms(idleFrames), ms(viewCpu),
                        ms(viewFrames), ms(panelCpu), ms(panelFrames))
                   .arg(clickMs.isEmpty() ? QStringLiteral("-") : ms(percentile(clickMs, 0.5)))
                   .arg(clickMs.isEmpty() ? QStringLiteral("-")
                                          : ms(percentile(clickMs, 0.5) / frameMs)));
    return 0;
}

// --- the driver ----------------------------------------------------------------------------------

struct Options
{
    int frames = 100;
    int samples = 20;
    int repeat = 5;
    int rounds = 1;
    QStringList kinds;
    QStringList dragKinds;
    QVector<int> objectCounts;
    QVector<int> curveCounts;
    QStringList parts;
    int idleSeconds = 10;
    QStringList pictureSizes;
    int pictureObjects = 100;
    int clearCurves = 20;
    QString dragPhase;
    int hoverWindowMs = 3000;
};

QVector<int> toInts(const QString &list)
{
    QVector<int> values;
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values.append(item.toInt());
    return values;
}

QString joinInts(const QVector<int> &values)
{
    QStringList items;
    for (int v : values)
        items.append(QString::number(v));
    return items.join(QLatin1Char(','));
}

using Result = QMap<QString, QString>;

// Runs one measurement in a new process and returns its result lines, parsed into key=value
// maps; spawnNs is when the process was started.
QVector<Result> runChild(const QStringList &arguments, qint64 *spawnNs = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 startNs = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (spawnNs)
        *spawnNs = startNs;
    if (!child.waitForFinished(3 * longWaitMs) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        fail(QStringLiteral("measurement failed: ") + arguments.join(QLatin1Char(' ')));
    QVector<Result> results;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        std::printf("  %s\n", line.constData() + 7);
        std::fflush(stdout);
        Result result;
        const QList<QByteArray> fields = line.mid(7).split(' ');
        result.insert(QStringLiteral("what"), QString::fromUtf8(fields.value(0)));
        for (const QByteArray &field : fields) {
            const int eq = field.indexOf('=');
            if (eq > 0)
                result.insert(QString::fromUtf8(field.left(eq)),
                              QString::fromUtf8(field.mid(eq + 1)));
        }
        results.append(result);
    }
    return results;
}

QString sceneName(bool blockwerk)
{
    return blockwerk ? QStringLiteral("blockwerk") : QStringLiteral("bare");
}

QString ratio(double blockwerk, double bare)
{
    if (!(bare > 0))
        return QStringLiteral("-");
    return QString::number(blockwerk / bare, 'f', 2);
}

double median(QVector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// The median, over rounds, of one figure.
double medianOf(const QVector<Result> &rounds, const char *field)
{
    QVector<double> values;
    for (const Result &result : rounds) {
        if (result.contains(QLatin1String(field)))
            values.append(result.value(QLatin1String(field)).toDouble());
    }
    return median(values);
}

int drive(const Options &options)
{
    QStringList table;
    auto print = [&](const QString &line) { table.append(line); };
    const bool both[] = { true, false };

    if (options.parts.contains(QLatin1String("startup"))) {
        QMap<bool, QVector<double>> startup;
        QMap<bool, QVector<double>> rss;
        for (int r = 0; r < options.repeat; ++r) {
            for (bool blockwerk : both) {
                qint64 spawnNs = 0;
                const auto results = runChild({ QStringLiteral("--mode"), QStringLiteral("startup"),
                                                QStringLiteral("--scene"), sceneName(blockwerk) },
                                              &spawnNs);
                for (const Result &result : results) {
                    startup[blockwerk].append((result.value("plate_ns").toLongLong() - spawnNs)
                                              / 1e6);
                    rss[blockwerk].append(result.value("peak_rss_kb").toDouble() / 1024);
                }
            }
        }
        print(QStringLiteral("\n### Start-up (median of %1 runs each)\n").arg(options.repeat));
        print(QStringLiteral("| figure | Blockwerk | bare | ratio |"));
        print(QStringLiteral("|---|---|---|---|"));
        const double sb = median(startup[true]), sr = median(startup[false]);
        const double rb = median(rss[true]), rr = median(rss[false]);
        print(QStringLiteral("| process start to first plate frame (ms) | %1 | %2 | %3 |")
                      .arg(ms(sb), ms(sr), ratio(sb, sr)));
        print(QStringLiteral("| peak RSS (MiB) | %1 | %2 | %3 |")
                      .arg(ms(rb), ms(rr), ratio(rb, rr)));
    }

    if (options.parts.contains(QLatin1String("frames"))) {
        QStringList frameRows;
        QStringList memoryRows;
        QStringList idleRows;
        for (const QString &name : options.kinds) {
            const Kind *kind = findKind(name);
            const bool curve = kind->tool == Tool::Curve;
            QVector<int> counts = curve ? options.curveCounts : options.objectCounts;
            if (!counts.contains(0))
                counts.prepend(0);
            // Every round runs both scenes, in turns; each figure is the median over rounds.
            QMap<bool, QMap<int, QVector<Result>>> byCount;
            for (int round = 0; round < options.rounds; ++round) {
                for (bool blockwerk : both) {
                    const auto results =
                            runChild({ QStringLiteral("--mode"), QStringLiteral("frames"),
                                       QStringLiteral("--scene"), sceneName(blockwerk),
                                       QStringLiteral("--kind"), name, QStringLiteral("--counts"),
                                       joinInts(counts), QStringLiteral("--frames"),
                                       QString::number(options.frames) });
                    for (const Result &result : results)
                        byCount[blockwerk][result.value("n").toInt()].append(result);
                }
            }
            for (int n : counts) {
                const QVector<Result> b = byCount[true].value(n), r = byCount[false].value(n);
                const double bm = medianOf(b, "median_ms"), rm = medianOf(r, "median_ms");
                const double bp = medianOf(b, "p90_ms"), rp = medianOf(r, "p90_ms");
                frameRows.append(QStringLiteral("| %1 × %2 | %3 / %4 | %5 / %6 | %7 | %8 |")
                                         .arg(n)
                                         .arg(name, ms(bm), ms(bp), ms(rm), ms(rp), ratio(bm, rm),
                                              ratio(bp, rp)));
                idleRows.append(QStringLiteral("| %1 × %2 | %3 | %4 | %5 | %6 |")
                                        .arg(n)
                                        .arg(name, QString::number(medianOf(b, "own_signals")),
                                             QString::number(medianOf(b, "own_slots")),
                                             QString::number(medianOf(r, "own_signals")),
                                             b.value(0).value("own_what")));
            }
            const int top = counts.constLast();
            if (top > 0) {
                const double per = curve ? 1.0 : 100.0;
                auto growth = [&](bool blockwerk) {
                    return (medianOf(byCount[blockwerk].value(top), "rss_kb")
                            - medianOf(byCount[blockwerk].value(0), "rss_kb"))
                            * per / top;
                };
                memoryRows.append(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                                          .arg(curve ? QStringLiteral("per curve")
                                                     : QStringLiteral("per 100 objects"),
                                               name, QString::number(growth(true), 'f', 0),
                                               QString::number(growth(false), 'f', 0),
                                               ratio(growth(true), growth(false))));
            }
        }
        print(QStringLiteral("\n### Frame time, ms (median / 90th percentile of %1 frames; "
                             "median of %2 rounds)\n")
                      .arg(options.frames)
                      .arg(options.rounds));
        print(QStringLiteral("| content | Blockwerk | bare | ratio median | ratio p90 |"));
        print(QStringLiteral("|---|---|---|---|---|"));
        table += frameRows;
        print(QStringLiteral("\n### Resident memory growth, KiB (from the empty scene to the "
                             "largest count)\n"));
        print(QStringLiteral("| unit | kind | Blockwerk | bare | ratio |"));
        print(QStringLiteral("|---|---|---|---|---|"));
        table += memoryRows;
        print(QStringLiteral("\n### Own work in 30 idle frames (signals from the scene's own "
                             "documents, slots of the core's objects)\n"));
        print(QStringLiteral("| content | Blockwerk signals | Blockwerk core slots | bare signals "
                             "| Blockwerk: what |"));
        print(QStringLiteral("|---|---|---|---|---|"));
        table += idleRows;
    }

    if (options.parts.contains(QLatin1String("drag"))) {
        print(QStringLiteral("\n### Drag latency, ms (move to first frame showing the new "
                             "size, moves %3; median / 90th percentile of %1 moves; median of %2 "
                             "rounds)\n")
                      .arg(2 * options.samples)
                      .arg(options.rounds)
                      .arg(options.dragPhase == QLatin1String("after-swap")
                                   ? QStringLiteral("sent just after a swap")
                                   : QStringLiteral("at random moments of the frame")));
        print(QStringLiteral("| kind | Blockwerk | bare | ratio median | ratio p90 | frame "
                             "(floor), Blockwerk / bare | latency in frames, Blockwerk / bare "
                             "| frame during the drag, Blockwerk / bare | latency in frames "
                             "of the drag, Blockwerk / bare "
                             "| QObjects made per move, Blockwerk / bare | Qt 3D nodes made and "
                             "kept, Blockwerk / bare |"));
        print(QStringLiteral("|---|---|---|---|---|---|---|---|---|---|---|"));
        for (const QString &name : options.dragKinds) {
            QMap<bool, QVector<Result>> byScene;
            for (int round = 0; round < options.rounds; ++round) {
                for (bool blockwerk : both) {
                    byScene[blockwerk] +=
                            runChild({ QStringLiteral("--mode"), QStringLiteral("drag"),
                                       QStringLiteral("--scene"), sceneName(blockwerk),
                                       QStringLiteral("--kind"), name, QStringLiteral("--samples"),
                                       QString::number(options.samples),
                                       QStringLiteral("--drag-phase"), options.dragPhase });
                }
            }
            const double bm = medianOf(byScene[true], "median_ms");
            const double rm = medianOf(byScene[false], "median_ms");
            const double bp = medianOf(byScene[true], "p90_ms");
            const double rp = medianOf(byScene[false], "p90_ms");
            print(QStringLiteral("| %1 | %2 / %3 | %4 / %5 | %6 | %7 |")
                          .arg(name, ms(bm), ms(bp), ms(rm), ms(rp), ratio(bm, rm), ratio(bp, rp))
                  + QStringLiteral(" %1 / %2 | %3 / %4 |")
                            .arg(ms(medianOf(byScene[true], "frame_ms")),
                                 ms(medianOf(byScene[false], "frame_ms")),
                                 ms(medianOf(byScene[true], "median_frames")),
                                 ms(medianOf(byScene[false], "median_frames")))
                  + QStringLiteral(" %1 / %2 | %3 / %4 |")
                            .arg(ms(medianOf(byScene[true], "drag_frame_ms")),
                                 ms(medianOf(byScene[false], "drag_frame_ms")),
                                 ms(medianOf(byScene[true], "median_drag_frames")),
                                 ms(medianOf(byScene[false], "median_drag_frames")))
                  + QStringLiteral(" %1 / %2 |")
                            .arg(QString::number(medianOf(byScene[true], "qobjects_per_move")),
                                 QString::number(medianOf(byScene[false], "qobjects_per_move")))
                  + QStringLiteral(" %1 / %2 |")
                            .arg(medianOf(byScene[true], "surviving_nodes"))
                            .arg(medianOf(byScene[false], "surviving_nodes")));
        }
    }

    if (options.parts.contains(QLatin1String("idle"))) {
        print(QStringLiteral("\n### At rest, %1 s after start-up settled (median of %2 rounds)\n")
                      .arg(options.idleSeconds)
                      .arg(options.rounds));
        print(QStringLiteral("| content | frames, Blockwerk / bare | CPU ms, Blockwerk / bare | "
                             "% of one core, Blockwerk / bare |"));
        print(QStringLiteral("|---|---|---|---|"));
        const QVector<int> counts = { 0, options.clearCurves };
        QMap<bool, QMap<int, QVector<Result>>> byCount;
        for (int round = 0; round < options.rounds; ++round) {
            for (bool blockwerk : both) {
                const auto results = runChild(
                        { QStringLiteral("--mode"), QStringLiteral("idle"),
                          QStringLiteral("--scene"), sceneName(blockwerk), QStringLiteral("--kind"),
                          QStringLiteral("curve"), QStringLiteral("--counts"), joinInts(counts),
                          QStringLiteral("--idle-seconds"), QString::number(options.idleSeconds) });
                for (const Result &result : results)
                    byCount[blockwerk][result.value("n").toInt()].append(result);
            }
        }
        for (int n : counts) {
            const QVector<Result> b = byCount[true].value(n), r = byCount[false].value(n);
            print(QStringLiteral("| %1 × curve | %2 / %3 | %4 / %5 | %6 / %7 |")
                          .arg(n)
                          .arg(medianOf(b, "frames"))
                          .arg(medianOf(r, "frames"))
                          .arg(ms(medianOf(b, "cpu_ms")), ms(medianOf(r, "cpu_ms")),
                               ms(medianOf(b, "cpu_percent_of_core")),
                               ms(medianOf(r, "cpu_percent_of_core"))));
        }
    }

    if (options.parts.contains(QLatin1String("clear"))) {
        print(QStringLiteral("\n### Resident memory, MiB: painting %1 curves, then removing them "
                             "(median of %2 rounds)\n")
                      .arg(options.clearCurves)
                      .arg(options.rounds));
        print(QStringLiteral("| scene | before | with the curves | after removing them | after "
                             "/ before |"));
        print(QStringLiteral("|---|---|---|---|---|"));
        for (bool blockwerk : both) {
            QVector<Result> rounds;
            for (int round = 0; round < options.rounds; ++round) {
                rounds += runChild({ QStringLiteral("--mode"), QStringLiteral("clear"),
                                     QStringLiteral("--scene"), sceneName(blockwerk),
                                     QStringLiteral("--kind"), QStringLiteral("curve"),
                                     QStringLiteral("--counts"),
                                     QString::number(options.clearCurves) });
            }
            const double before = medianOf(rounds, "rss_before_kb") / 1024;
            const double painted = medianOf(rounds, "rss_painted_kb") / 1024;
            const double after = medianOf(rounds, "rss_after_kb") / 1024;
            print(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                          .arg(blockwerk ? QStringLiteral("Blockwerk") : QStringLiteral("bare"),
                               ms(before), ms(painted), ms(after), ratio(after, before)));
        }
    }

    if (options.parts.contains(QLatin1String("hover"))) {
        print(QStringLiteral("\n### One pointer move, at rest (median of %1 moves per scene, %2 ms "
                             "counted after each)\n")
                      .arg(options.samples)
                      .arg(options.hoverWindowMs));
        print(QStringLiteral("| curves | frame, ms | one frame's CPU, ms | CPU without a move, "
                             "ms | move over the view: CPU ms / frames | move over the panel: "
                             "CPU ms / frames | view move's CPU above rest / one frame's | "
                             "click to selection shown, ms / frames |"));
        print(QStringLiteral("|---|---|---|---|---|---|---|---|"));
        for (int curves : { 0, 2, options.clearCurves }) {
            QVector<Result> rounds;
            for (int round = 0; round < options.rounds; ++round) {
                rounds += runChild({ QStringLiteral("--mode"), QStringLiteral("hover"),
                                     QStringLiteral("--counts"), QString::number(curves),
                                     QStringLiteral("--samples"), QString::number(options.samples),
                                     QStringLiteral("--hover-window-ms"),
                                     QString::number(options.hoverWindowMs) });
            }
            const double frameCpu = medianOf(rounds, "frame_cpu_ms");
            const double above = medianOf(rounds, "view_cpu_ms") - medianOf(rounds, "idle_cpu_ms");
            print(QStringLiteral("| %1 | %2 | %3 | %4 | %5 / %6 | %7 / %8 | %9 | %10 / %11 |")
                          .arg(curves)
                          .arg(ms(medianOf(rounds, "frame_ms")), ms(frameCpu),
                               ms(medianOf(rounds, "idle_cpu_ms")),
                               ms(medianOf(rounds, "view_cpu_ms")),
                               ms(medianOf(rounds, "view_frames")),
                               ms(medianOf(rounds, "panel_cpu_ms")),
                               ms(medianOf(rounds, "panel_frames")), ratio(above, frameCpu))
                          .arg(ms(medianOf(rounds, "click_ms")),
                               ms(medianOf(rounds, "click_frames"))));
        }
    }

    if (options.parts.contains(QLatin1String("picture"))) {
        print(QStringLiteral("\n### Export Picture… with %1 cuboids: drawn anew against the view's "
                             "frame scaled (median of %2 rounds)\n")
                      .arg(options.pictureObjects)
                      .arg(options.rounds));
        print(QStringLiteral("| size | to the image, ms, drawn / scaled | to the file, ms, drawn / "
                             "scaled | peak added, MiB, drawn / scaled |"));
        print(QStringLiteral("|---|---|---|---|"));
        for (const QString &size : options.pictureSizes) {
            QMap<bool, QVector<Result>> byWay;
            QString shownSize = size;
            for (int round = 0; round < options.rounds; ++round) {
                for (bool scaled : { false, true }) {
                    QStringList arguments = { QStringLiteral("--mode"),
                                              QStringLiteral("picture"),
                                              QStringLiteral("--picture-size"),
                                              size,
                                              QStringLiteral("--picture-objects"),
                                              QString::number(options.pictureObjects) };
                    if (scaled)
                        arguments.append(QStringLiteral("--scaled"));
                    for (const Result &result : runChild(arguments)) {
                        byWay[scaled].append(result);
                        shownSize = result.value("width") + QStringLiteral(" × ")
                                + result.value("height");
                    }
                }
            }
            const QVector<Result> d = byWay[false], g = byWay[true];
            print(QStringLiteral("| %1 | %2 / %3 | %4 / %5 | %6 / %7 |")
                          .arg(shownSize, ms(medianOf(d, "drawn_ms")), ms(medianOf(g, "drawn_ms")),
                               ms(medianOf(d, "written_ms")), ms(medianOf(g, "written_ms")),
                               ms(medianOf(d, "peak_added_kb") / 1024),
                               ms(medianOf(g, "peak_added_kb") / 1024)));
        }
    }

    std::printf("%s\n", qPrintable(table.join(QLatin1Char('\n'))));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 mainNs = monotonicNs();
    // A data folder of its own: a recovery copy that a crashed or killed window left in the
    // user's folder would otherwise be offered at start-up, and its dialog would take the
    // benchmark's mouse events (and this run's copies would be offered to the next).
    QTemporaryDir dataHome;
    if (dataHome.isValid())
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());

    // The application's own start-up settings, for both scenes.
    Blockwerk::setUpGraphics();
    QGuiApplication app(argc, argv);
    Blockwerk::setUpIdentity();

    QCommandLineParser parser;
    parser.setApplicationDescription(
            QStringLiteral("Window benchmarks of the main window beside a plain Qt 3D scene."));
    parser.addHelpOption();
    const QCommandLineOption parts(
            QStringLiteral("parts"),
            QStringLiteral("Measurements to run: startup,frames,drag,idle,clear,picture,hover."),
            QStringLiteral("list"), QStringLiteral("startup,frames,drag,idle,clear,picture"));
    const QCommandLineOption pictureSizes(
            QStringLiteral("picture-sizes"),
            QStringLiteral("Sizes of the Export Picture… figures, WxH or view."),
            QStringLiteral("list"), QStringLiteral("view,2048x2048,4096x4096"));
    const QCommandLineOption pictureSize(QStringLiteral("picture-size"),
                                         QStringLiteral("With --mode picture: WxH or view."),
                                         QStringLiteral("size"), QStringLiteral("view"));
    const QCommandLineOption pictureObjects(QStringLiteral("picture-objects"),
                                            QStringLiteral("Cuboids in the pictured scene."),
                                            QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption scaled(
            QStringLiteral("scaled"),
            QStringLiteral("With --mode picture: the view's frame scaled, not drawn anew."));
    const QCommandLineOption idleSeconds(QStringLiteral("idle-seconds"),
                                         QStringLiteral("Seconds measured at rest."),
                                         QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption clearCurves(QStringLiteral("clear-curves"),
                                         QStringLiteral("Curves painted and removed, and "
                                                        "painted before the second idle figure."),
                                         QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption kinds(
            QStringLiteral("kinds"), QStringLiteral("Kinds for the frame and memory figures."),
            QStringLiteral("list"), QStringLiteral("cuboid,sphere,cone,cylinder,torus,text,curve"));
    const QCommandLineOption dragKinds(
            QStringLiteral("drag-kinds"), QStringLiteral("Kinds for the drag latency."),
            QStringLiteral("list"), QStringLiteral("cuboid,sphere,curve"));
    const QCommandLineOption objectCounts(QStringLiteral("object-counts"),
                                          QStringLiteral("Object counts per solid or text kind."),
                                          QStringLiteral("list"), QStringLiteral("0,10,100,1000"));
    const QCommandLineOption curveCounts(QStringLiteral("curve-counts"),
                                         QStringLiteral("Curve counts."), QStringLiteral("list"),
                                         QStringLiteral("1,5,20"));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("Frames timed per content."),
                                    QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption samples(QStringLiteral("samples"),
                                     QStringLiteral("Grow and shrink moves per drag."),
                                     QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Start-ups per scene."), QStringLiteral("n"),
                                    QStringLiteral("5"));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("Frame and drag runs per scene, in turns; "
                                                   "the figures are medians over rounds."),
                                    QStringLiteral("n"), QStringLiteral("1"));
    // One measurement, as the driver runs it.
    const QCommandLineOption mode(QStringLiteral("mode"),
                                  QStringLiteral("startup|frames|drag|move|handle|idle|clear|"
                                                 "picture|hover|bigscene"),
                                  QStringLiteral("mode"));
    const QCommandLineOption scene(QStringLiteral("scene"), QStringLiteral("blockwerk|bare"),
                                   QStringLiteral("scene"), QStringLiteral("blockwerk"));
    const QCommandLineOption kind(QStringLiteral("kind"), QStringLiteral("Kind measured."),
                                  QStringLiteral("kind"), QStringLiteral("cuboid"));
    const QCommandLineOption hidePanels(
            QStringLiteral("hide-panels"),
            QStringLiteral("With --mode frames: hide the tool and colour panels first."));
    const QCommandLineOption noGrid(
            QStringLiteral("no-grid"),
            QStringLiteral("With --mode frames: switch the plate's grid off first."));
    const QCommandLineOption counts(QStringLiteral("counts"),
                                    QStringLiteral("Counts measured, ascending."),
                                    QStringLiteral("list"), QStringLiteral("0"));
    const QCommandLineOption dragPhase(
            QStringLiteral("drag-phase"),
            QStringLiteral("When a drag's moves happen: random (at a random moment of the frame) "
                           "or after-swap (as soon as the GUI thread hears of a swap)."),
            QStringLiteral("phase"), QStringLiteral("random"));
    const QCommandLineOption hoverWindow(
            QStringLiteral("hover-window-ms"),
            QStringLiteral("With the hover figures: how long after each move CPU time and "
                           "frames are counted."),
            QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOption(hoverWindow);
    const QCommandLineOption selectAll(
            QStringLiteral("select-all"),
            QStringLiteral("With the move figures: every object selected, the drag moving all."));
    parser.addOption(selectAll);
    parser.addOptions({ parts,       kinds,     dragKinds,    objectCounts, curveCounts,
                        frames,      samples,   repeat,       rounds,       mode,
                        scene,       kind,      counts,       hidePanels,   idleSeconds,
                        clearCurves, dragPhase, pictureSizes, pictureSize,  pictureObjects,
                        scaled,      noGrid });
    parser.process(app);

    const bool blockwerk = parser.value(scene) != QLatin1String("bare");
    const Kind *measured = findKind(parser.value(kind));
    if (!measured)
        fail(QStringLiteral("unknown kind ") + parser.value(kind));
    const QString what = parser.value(mode);
    if (what == QLatin1String("startup"))
        return runStartup(blockwerk, mainNs);
    if (what == QLatin1String("frames"))
        return runFrames(blockwerk, *measured, toInts(parser.value(counts)),
                         parser.value(frames).toInt(), parser.isSet(hidePanels),
                         parser.isSet(noGrid));
    if (what == QLatin1String("drag"))
        return runDrag(blockwerk, *measured, parser.value(samples).toInt(),
                       parser.value(dragPhase) == QLatin1String("after-swap") ? MovePhase::AfterSwap
                                                                              : MovePhase::Random);
    if (what == QLatin1String("move"))
        return runMove(toInts(parser.value(counts)).value(0, 1), parser.value(samples).toInt(),
                       parser.isSet(selectAll));
    if (what == QLatin1String("handle"))
        return runHandle(toInts(parser.value(counts)).value(0, 1), parser.value(samples).toInt());
    if (what == QLatin1String("idle"))
        return runIdle(blockwerk, *measured, toInts(parser.value(counts)),
                       parser.value(idleSeconds).toInt());
    if (what == QLatin1String("clear"))
        return runPaintAndClear(blockwerk, *measured, toInts(parser.value(counts)).value(0, 20));
    if (what == QLatin1String("bigscene"))
        return runBigScene(toInts(parser.value(counts)).value(0, 1000));
    if (what == QLatin1String("hover"))
        return runHover(toInts(parser.value(counts)).value(0, 0), parser.value(samples).toInt(),
                        parser.value(hoverWindow).toInt());
    if (what == QLatin1String("picture")) {
        const QStringList sides = parser.value(pictureSize).split(QLatin1Char('x'));
        const QSize size = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
        return runPicture(size, parser.isSet(scaled), parser.value(pictureObjects).toInt());
    }
    if (!what.isEmpty())
        fail(QStringLiteral("unknown mode ") + what);

    Options options;
    options.frames = parser.value(frames).toInt();
    options.samples = parser.value(samples).toInt();
    options.dragPhase = parser.value(dragPhase);
    options.hoverWindowMs = parser.value(hoverWindow).toInt();
    options.repeat = parser.value(repeat).toInt();
    options.rounds = std::max(1, parser.value(rounds).toInt());
    options.kinds = parser.value(kinds).split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.dragKinds = parser.value(dragKinds).split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.objectCounts = toInts(parser.value(objectCounts));
    options.curveCounts = toInts(parser.value(curveCounts));
    options.parts = parser.value(parts).split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.idleSeconds = std::max(1, parser.value(idleSeconds).toInt());
    options.clearCurves = std::max(1, parser.value(clearCurves).toInt());
    options.pictureSizes = parser.value(pictureSizes).split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.pictureObjects = std::max(0, parser.value(pictureObjects).toInt());
    for (const QString &name : options.kinds + options.dragKinds) {
        if (!findKind(name))
            fail(QStringLiteral("unknown kind ") + name);
    }
    return drive(options);
}
