#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DRender/QCamera>

#include "mainwindowtest.h"
#include "paintobjects/curve.h"
#include "scene/paintentity.h"

namespace {
// Tessellation of each segment's cylinder before it was cut down to what the screen shows.
constexpr int denseRings = 100;
constexpr int denseSlices = 100;
// A pixel differs when one of its channels differs by more than this.
constexpr int channelTolerance = 8;
// The pictures are compared at this window size, whatever the screen: the share of pixels that
// differ depends on how many the tube covers.
constexpr QSize pictureWindowSize(1200, 900);

bool differs(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) > channelTolerance
            || qAbs(qGreen(a) - qGreen(b)) > channelTolerance
            || qAbs(qBlue(a) - qBlue(b)) > channelTolerance;
}
} // namespace

// What the real window draws, and when: the tube of a curve against its specified tessellation,
// and a window at rest that draws nothing.
class tst_Rendering : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void windowAtRestDrawsNoFrame();
    void curveTubeLooksAsDenselyTessellated_data();
    void curveTubeLooksAsDenselyTessellated();
    void curvesDrawAndPickAgainAfterTheSceneWasCleared();

private:
    QImage grabView();
    void paintCurves(int count);
};

void tst_Rendering::init()
{
    openWindow();
    if (QTest::currentTestFailed())
        return;
    m_window->resize(pictureWindowSize);
    QTRY_COMPARE(m_window->size(), pictureWindowSize);
    QTRY_COMPARE(m_camera->aspectRatio(), float(m_scene3D->width() / m_scene3D->height()));
}

void tst_Rendering::cleanup()
{
    closeWindowCleanly();
}

QImage tst_Rendering::grabView()
{
    // Enough frames for new geometry to be generated, uploaded and drawn.
    waitFrames(6);
    const qreal ratio = m_window->effectiveDevicePixelRatio();
    const QRectF view(m_scene3D->mapToScene(QPointF(0, 0)), m_scene3D->size());
    const QRect pixels(QRectF(view.topLeft() * ratio, view.size() * ratio).toRect());
    return m_window->grabWindow().copy(pixels).convertToFormat(QImage::Format_RGB32);
}

void tst_Rendering::windowAtRestDrawsNoFrame()
{
    auto *pacer = m_window->findChild<QObject *>(QStringLiteral("framePacer"));
    QVERIFY(pacer);
    hoverTo(onPlate(2, 1));
    QTRY_VERIFY_WITH_TIMEOUT(pacer->property("resting").toBool(), m_patienceMs);

    const int framesBefore = framesSwapped();
    QTest::qWait(2000);
    QCOMPARE(framesSwapped() - framesBefore, 0);

    // Input still reaches the scene, and what it changes is drawn.
    const QVector3D before = m_markerTransform->translation();
    hoverTo(onPlate(-3, -2));
    QVERIFY(!fuzzyNear(m_markerTransform->translation(), before, 1));
    QVERIFY(framesSwapped() > framesBefore);
}

void tst_Rendering::curveTubeLooksAsDenselyTessellated_data()
{
    QTest::addColumn<QVector3D>("cameraPosition");
    QTest::addColumn<QVector3D>("cameraUp");
    // The fewest pixels the tube must cover for the comparison to mean something, and the
    // largest share of them that may differ. Each limit keeps more than twice what the view
    // measures (with many fonts or only the default ones, which move the view by the menu bar's
    // height) and is below what a tube of a quarter of the slices shows.
    QTest::addColumn<int>("minTubePixels");
    QTest::addColumn<double>("maxDifferingShare");
    // The program's own view (the tube some 760 pixels; up to 0.65 % differ), the same half as
    // far (2700; 0.41 %), and one close enough that the tube is about ten pixels wide (14 700;
    // 0.12 %, where 48 slices instead of 96 give 0.33 %).
    QTest::newRow("front view") << QVector3D(0, -25, 25) << QVector3D(0, 0, 1) << 600 << 0.015;
    QTest::newRow("front view, half as far")
            << QVector3D(0, -12.5f, 12.5f) << QVector3D(0, 0, 1) << 2000 << 0.01;
    QTest::newRow("close up") << QVector3D(1, -5, 4) << QVector3D(0, 0, 1) << 10000 << 0.003;
}

void tst_Rendering::curveTubeLooksAsDenselyTessellated()
{
    QFETCH(QVector3D, cameraPosition);
    QFETCH(QVector3D, cameraUp);
    QFETCH(int, minTubePixels);
    QFETCH(double, maxDifferingShare);
    m_camera->setPosition(cameraPosition);
    m_camera->setUpVector(cameraUp);
    m_camera->setViewCenter(QVector3D(0, 0, 0));

    m_paintEntity->setActiveTool(PaintEntity::ToolType::Curve);
    m_paintEntity->onBasePlaneMousePressed(onPlate(-4, -1));
    m_paintEntity->onBasePlaneMouseMoved(onPlate(4, 1));
    m_paintEntity->finishPaint();
    auto *curve = qobject_cast<Curve *>(m_paintEntity->paintObjects().constLast());
    QVERIFY(curve);
    // Bent, so that the segments meet at angles and face the light from many sides.
    curve->setControlPoints(
            { QVector3D(-4, -1, 0.21f), QVector3D(0, 3, 1.5f), QVector3D(4, 1, 0.21f) }, 0);

    // Only the tube is compared: the control spheres are the same in both.
    const auto entities =
            m_paintEntity->findChildren<Qt3DCore::QEntity *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(entities.size(), 1);
    Qt3DCore::QEntity *curveEntity = entities.constFirst();
    QVector<Qt3DExtras::QCylinderMesh *> cylinders;
    const auto children =
            curveEntity->findChildren<Qt3DCore::QEntity *>(QString(), Qt::FindDirectChildrenOnly);
    for (Qt3DCore::QEntity *child : children) {
        const auto meshes = child->componentsOfType<Qt3DExtras::QCylinderMesh>();
        if (meshes.isEmpty())
            child->setEnabled(false);
        else
            cylinders.append(meshes.constFirst());
    }
    QCOMPARE(cylinders.size(), Curve::segmentCount);

    const QImage shipped = grabView();
    for (Qt3DExtras::QCylinderMesh *cylinder : qAsConst(cylinders)) {
        cylinder->setRings(denseRings);
        cylinder->setSlices(denseSlices);
    }
    const QImage dense = grabView();
    curveEntity->setEnabled(false);
    const QImage background = grabView();
    QCOMPARE(shipped.size(), dense.size());
    QCOMPARE(background.size(), dense.size());

    int tubePixels = 0;
    int differingPixels = 0;
    for (int y = 0; y < dense.height(); ++y) {
        const auto *shippedRow = reinterpret_cast<const QRgb *>(shipped.constScanLine(y));
        const auto *denseRow = reinterpret_cast<const QRgb *>(dense.constScanLine(y));
        const auto *backgroundRow = reinterpret_cast<const QRgb *>(background.constScanLine(y));
        for (int x = 0; x < dense.width(); ++x) {
            if (!differs(shippedRow[x], backgroundRow[x])
                && !differs(denseRow[x], backgroundRow[x]))
                continue;
            ++tubePixels;
            if (differs(shippedRow[x], denseRow[x]))
                ++differingPixels;
        }
    }
    qInfo("%d of %d tube pixels differ", differingPixels, tubePixels);
    QVERIFY2(tubePixels >= minTubePixels, QByteArray::number(tubePixels));
    QVERIFY2(differingPixels <= maxDifferingShare * tubePixels,
             QByteArray::number(differingPixels) + " of " + QByteArray::number(tubePixels)
                     + " tube pixels differ");
}

void tst_Rendering::paintCurves(int count)
{
    m_paintEntity->setActiveTool(PaintEntity::ToolType::Curve);
    for (int i = 0; i < count; ++i) {
        m_paintEntity->onBasePlaneMousePressed(onPlate(-6, 3 * i - 3));
        m_paintEntity->onBasePlaneMouseMoved(onPlate(6, 3 * i - 2));
        m_paintEntity->finishPaint();
    }
}

void tst_Rendering::curvesDrawAndPickAgainAfterTheSceneWasCleared()
{
    // GIVEN the picture of three curves, which then all go, and the heap they held with them (a
    // second after the removal)
    paintCurves(3);
    const QImage painted = grabView();
    const QImage empty = [this] {
        m_paintEntity->clear();
        return grabView();
    }();
    QTest::qWait(1500);

    // WHEN the same curves are painted again
    paintCurves(3);
    const QImage repainted = grabView();

    // THEN they look as they did
    QCOMPARE(repainted.size(), painted.size());
    int curvePixels = 0;
    int differingPixels = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb before = painted.pixel(x, y);
            const QRgb after = repainted.pixel(x, y);
            if (!differs(before, empty.pixel(x, y)) && !differs(after, empty.pixel(x, y)))
                continue;
            ++curvePixels;
            if (differs(before, after))
                ++differingPixels;
        }
    }
    QVERIFY2(curvePixels > 1000, QByteArray::number(curvePixels));
    QVERIFY2(differingPixels * 200 <= curvePixels,
             QByteArray::number(differingPixels) + " of " + QByteArray::number(curvePixels));

    // THEN a click on the middle tube, a fifth of the way along, selects that curve and the
    // control point nearest the click
    chooseTool(PaintEntity::ToolType::Select);
    auto *middle = qobject_cast<Curve *>(m_paintEntity->paintObjects().value(1));
    QVERIFY(middle);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      toWindow(QVector3D(-3.6f, 0.2f, 0.21f)));
    QTRY_COMPARE(m_paintEntity->activePaintObject(), middle);
    QCOMPARE(middle->selectedControlPoint(), 0);
}

QTEST_MAIN(tst_Rendering)
#include "tst_rendering.moc"
