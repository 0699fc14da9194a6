#include "mainwindowtest.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMatrix4x4>
#include <QtGui/QSurfaceFormat>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlError>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "scene/startup.h"

void MainWindowTest::setUpProcess()
{
    Blockwerk::setUpGraphics();
#ifdef BLOCKWERK_SANITIZED
    // One sample a pixel under the sanitizers: the program takes the same paths with any count
    // (the picture export's targets are multisampled with the view's), and the other three
    // samples only cost Mesa's rasteriser, which no sanitizer looks into, half of the time of
    // every window test. The normal build's tests draw as the program does.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(1);
    QSurfaceFormat::setDefaultFormat(format);
#endif
    // The window keeps settings (the custom colours), which need an organisation; the
    // application keeps the test's name.
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowind"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ferrowind.example"));
    // Recent files, settings and recovery copies of this process only: a copy that an earlier,
    // killed test left behind would otherwise be offered in a dialog over the window.
    static QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("BLOCKWERK_TEST_KEEP_HOME")) {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    }
}

MainWindowTest::MainWindowTest(int patienceMs)
    : m_patienceMs(patienceMs)
{
}

MainWindowTest::~MainWindowTest() = default;

void MainWindowTest::openWindow()
{
    m_warnings.clear();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &list) {
        for (const QQmlError &warning : list)
            m_warnings.append(warning.toString());
    });
    Blockwerk::setUpEngine(*m_engine);
    m_engine->load(Blockwerk::mainDocumentUrl());
    QCOMPARE(m_warnings, QStringList());
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    QVERIFY(m_window);
    m_framesSwapped = std::make_shared<std::atomic<int>>(0);
    connect(
            m_window, &QQuickWindow::frameSwapped, m_window,
            [frames = m_framesSwapped] { ++*frames; }, Qt::DirectConnection);

    m_scene3D = m_window->findChild<QQuickItem *>(QStringLiteral("scene3D"));
    m_paintEntity = m_window->findChild<PaintEntity *>();
    m_camera = m_window->findChild<Qt3DRender::QCamera *>();
    m_platePicker =
            m_window->findChild<Qt3DRender::QObjectPicker *>(QStringLiteral("baseCuboidPicker"));
    m_markerTransform =
            m_window->findChild<Qt3DCore::QTransform *>(QStringLiteral("basePlaneHoverTransform"));
    QVERIFY(m_scene3D && m_paintEntity && m_camera && m_platePicker && m_markerTransform);

    m_window->setPosition(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_window, m_patienceMs));
    // The camera takes the view's aspect ratio once the scene runs.
    QTRY_COMPARE_WITH_TIMEOUT(m_camera->aspectRatio(),
                              float(m_scene3D->width() / m_scene3D->height()), m_patienceMs);
    waitFrames(3);
}

void MainWindowTest::closeWindow(bool runEventLoop)
{
    QVERIFY(m_window);
    // The tests' scenes are thrown away, as the user does with Discard.
    if (QObject *actions = m_window->findChild<QObject *>(QStringLiteral("documentActions")))
        actions->setProperty("closeAgreed", true);
    m_window->close();
    if (runEventLoop)
        QTRY_VERIFY_WITH_TIMEOUT(m_paintEntity.isNull(), m_patienceMs);
    m_engine.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowTest::closeWindowCleanly()
{
    if (m_window)
        closeWindow(true);
    QVERIFY(m_window.isNull());
    QCOMPARE(m_warnings, QStringList());
}

QPoint MainWindowTest::toWindow(const QVector3D &world) const
{
    const QVector3D ndc = (m_camera->projectionMatrix() * m_camera->viewMatrix()).map(world);
    const QPointF origin = m_scene3D->mapToScene(QPointF(0, 0));
    return QPointF(origin.x() + (ndc.x() + 1) / 2 * m_scene3D->width(),
                   origin.y() + (1 - ndc.y()) / 2 * m_scene3D->height())
            .toPoint();
}

void MainWindowTest::hoverTo(const QVector3D &world)
{
    // Re-aimed on every try: a camera motion from earlier events may land after the first move,
    // and the first move back into the view from the panels only enters the plate.
    const auto markerReached = [&] {
        const QVector3D marker = m_markerTransform->translation();
        return fuzzyNear(QVector3D(marker.x(), marker.y(), world.z()), world, pixelTolerance);
    };
    int attempts = 0;
    do {
        const QPoint target = toWindow(world);
        QTest::mouseMove(m_window, target - QPoint(1, 0));
        waitFrames(2);
        QTest::mouseMove(m_window, target);
        waitFrames(3);
    } while (!markerReached() && ++attempts < 20);
    QVERIFY2(markerReached(), describe(m_markerTransform->translation()));
}

void MainWindowTest::paint(const QVector3D &from, const QVector3D &to, QVector3D *pressed,
                           QVector3D *lastMoved)
{
    QVector3D pressPoint;
    QVector3D movePoint;
    const QMetaObject::Connection onPress =
            connect(m_platePicker, &Qt3DRender::QObjectPicker::pressed, this,
                    [&pressPoint](Qt3DRender::QPickEvent *pick) {
                        pressPoint = pick->worldIntersection();
                    });
    const QMetaObject::Connection onMove = connect(
            m_platePicker, &Qt3DRender::QObjectPicker::moved, this,
            [&movePoint](Qt3DRender::QPickEvent *pick) {
                if (pick->entity() && (pick->buttons() & Qt3DRender::QPickEvent::LeftButton))
                    movePoint = pick->worldIntersection();
            });
    // Also on an early return from a failed check: the handlers write to this frame.
    const auto disconnectAll = qScopeGuard([&] {
        disconnect(onPress);
        disconnect(onMove);
    });
    const int before = m_paintEntity->paintObjects().size();
    hoverTo(from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(from));
    QTRY_COMPARE_WITH_TIMEOUT(m_paintEntity->paintObjects().size(), before + 1, m_patienceMs);
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        const QVector3D target = from + (to - from) * (float(i) / steps);
        QTest::mouseMove(m_window, toWindow(target));
        // The drag reaches the object only through the asynchronous pick.
        QTRY_VERIFY2_WITH_TIMEOUT(fuzzyNear(movePoint, target, pixelTolerance), describe(movePoint),
                                  m_patienceMs);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, toWindow(to));
    QTRY_COMPARE_WITH_TIMEOUT(m_platePicker->property("isAddingPaintObject").toBool(), false,
                              m_patienceMs);
    if (pressed)
        *pressed = pressPoint;
    if (lastMoved)
        *lastMoved = movePoint;
}

void MainWindowTest::waitFrames(int count)
{
    // A window at rest draws nothing by itself: each frame is asked for, and the pacer that
    // holds frames back at rest is woken as a change from outside the window wakes it.
    QObject *pacer = m_window->findChild<QObject *>(QStringLiteral("framePacer"));
    const int start = framesSwapped();
    while (framesSwapped() - start < count) {
        const int before = framesSwapped();
        if (pacer)
            QMetaObject::invokeMethod(pacer, "wake");
        m_window->update();
        // Swaps come from the render thread: one may land just before a wait would start, and
        // a window that rests right after it sends no second.
        QTRY_VERIFY_WITH_TIMEOUT(framesSwapped() > before, m_patienceMs);
    }
}

void MainWindowTest::chooseTool(PaintEntity::ToolType tool)
{
    QQuickItem *toolPanel = panel("toolPanel");
    QVERIFY(toolPanel);
    QQuickItem *button = nullptr;
    for (QQuickItem *candidate : itemsOfClass(toolPanel, "QQuickAbstractButton")) {
        if (candidate->property("type") == int(tool))
            button = candidate;
    }
    QVERIFY2(button, "the tool panel has no button for this tool");
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(button));
    QTRY_COMPARE_WITH_TIMEOUT(m_paintEntity->activeTool(), tool, m_patienceMs);
}

void MainWindowTest::scrollIntoView(QQuickItem *item)
{
    QQuickItem *scroll = panel("objectScroll");
    QVERIFY(scroll);
    QQuickItem *flickable = scroll->property("contentItem").value<QQuickItem *>();
    QVERIFY(flickable);
    const QRectF inScroll =
            item->mapRectToItem(scroll, QRectF(0, 0, item->width(), item->height()));
    qreal contentY = flickable->property("contentY").toReal();
    if (inScroll.bottom() > scroll->height())
        contentY += inScroll.bottom() - scroll->height() + 4;
    else if (inScroll.top() < 0)
        contentY += inScroll.top() - 4;
    else
        return;
    flickable->setProperty("contentY", contentY);
    waitFrames(2);
}

QQuickItem *MainWindowTest::panel(const char *objectName) const
{
    return m_window->findChild<QQuickItem *>(QLatin1String(objectName));
}

QList<QQuickItem *> MainWindowTest::itemsOfClass(QQuickItem *root, const char *className)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending = root->childItems();
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->inherits(className))
            found.append(item);
        pending = item->childItems() + pending;
    }
    return found;
}

QPoint MainWindowTest::centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QByteArray MainWindowTest::describe(const QVector3D &v)
{
    return QByteArray::number(v.x()) + ", " + QByteArray::number(v.y()) + ", "
            + QByteArray::number(v.z());
}
