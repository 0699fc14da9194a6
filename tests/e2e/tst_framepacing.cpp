#include <functional>
#include <memory>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QRenderSettings>

#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

// A pixel differs when one of its channels differs by more than this.
constexpr int channelTolerance = 8;

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (qAbs(qRed(rowA[x]) - qRed(rowB[x])) > channelTolerance
                || qAbs(qGreen(rowA[x]) - qGreen(rowB[x])) > channelTolerance
                || qAbs(qBlue(rowA[x]) - qBlue(rowB[x])) > channelTolerance)
                ++count;
        }
    }
    return count;
}

// Keeps the picture of the last frame the window drew, read back on the render thread just
// before the frame is shown: what is on the screen, unlike a grab, which draws a frame of its
// own.
//
// The render thread may be inside a read-back while this goes: a receiver deleted during a
// direct call from another thread is written to after its end. So what the thread writes to
// belongs to the connection, which Qt keeps alive until the call returns, and this only
// disconnects it.
class ShownFrames
{
public:
    explicit ShownFrames(QQuickWindow *window)
        : m_frames(std::make_shared<Frames>())
    {
        m_connection = QObject::connect(
                window, &QQuickWindow::afterRendering, window,
                [frames = m_frames, window] { frames->readBack(window); }, Qt::DirectConnection);
    }
    ~ShownFrames() { QObject::disconnect(m_connection); }
    ShownFrames(const ShownFrames &) = delete;
    ShownFrames &operator=(const ShownFrames &) = delete;

    int count()
    {
        QMutexLocker lock(&m_frames->mutex);
        return m_frames->count;
    }
    QImage last()
    {
        QMutexLocker lock(&m_frames->mutex);
        return m_frames->last;
    }

private:
    struct Frames
    {
        void readBack(QQuickWindow *window)
        {
            QOpenGLContext *context = QOpenGLContext::currentContext();
            if (!context)
                return;
            const QSize size = window->size() * window->effectiveDevicePixelRatio();
            QImage picture(size, QImage::Format_RGBA8888);
            QOpenGLFunctions *gl = context->functions();
            gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
            gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                             picture.bits());
            QMutexLocker lock(&mutex);
            last = picture.mirrored().convertToFormat(QImage::Format_RGB32);
            ++count;
        }

        QMutex mutex;
        QImage last;
        int count = 0;
    };

    std::shared_ptr<Frames> m_frames;
    QMetaObject::Connection m_connection;
};

} // namespace

// Every kind of change reaches the screen in a window that otherwise rests: the frame pacer
// lets a frame through when something that shows changed, and the window is at rest again
// once it is drawn. What the screen shows then is compared with frames that draw the whole
// scene anew.
class tst_FramePacing : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void everyKindOfChangeReachesTheScreen_data();
    void everyKindOfChangeReachesTheScreen();

private:
    QObject *pacer() const;
    bool isResting() const;
    Qt3DRender::QRenderSettings *renderSettings() const;
    PaintObject *paintCuboid();
};

using Change = std::function<void(tst_FramePacing *)>;
Q_DECLARE_METATYPE(Change)

void tst_FramePacing::init()
{
    openWindow();
}

void tst_FramePacing::cleanup()
{
    closeWindowCleanly();
}

QObject *tst_FramePacing::pacer() const
{
    return m_window->findChild<QObject *>(QStringLiteral("framePacer"));
}

bool tst_FramePacing::isResting() const
{
    return pacer()->property("resting").toBool();
}

Qt3DRender::QRenderSettings *tst_FramePacing::renderSettings() const
{
    auto *root = m_scene3D->property("entity").value<Qt3DCore::QEntity *>();
    const auto settings = root ? root->componentsOfType<Qt3DRender::QRenderSettings>()
                               : QVector<Qt3DRender::QRenderSettings *>();
    return settings.value(0);
}

PaintObject *tst_FramePacing::paintCuboid()
{
    m_paintEntity->setActiveTool(PaintEntity::ToolType::Cuboid);
    m_paintEntity->onBasePlaneMousePressed(onPlate(-3, -2));
    m_paintEntity->onBasePlaneMouseMoved(onPlate(1, 2));
    m_paintEntity->finishPaint();
    return m_paintEntity->paintObjects().value(0);
}

void tst_FramePacing::everyKindOfChangeReachesTheScreen_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<Change>("change");

    QTest::newRow("an object's size typed into its panel")
            << true << Change([](tst_FramePacing *t) {
                   QQuickItem *panel = t->panel("commonObjectPanel");
                   QVERIFY(panel);
                   const QList<QQuickItem *> fields = itemsOfClass(panel, "QQuickTextField");
                   QVERIFY(!fields.isEmpty());
                   fields.constFirst()->setProperty("text", QStringLiteral("7"));
                   QVERIFY(QMetaObject::invokeMethod(fields.constFirst(), "accepted"));
               });
    QTest::newRow("an undo") << false << Change([](tst_FramePacing *t) {
        QObject *undo = t->m_window->findChild<QObject *>(QStringLiteral("undoAction"));
        QVERIFY(undo && undo->property("enabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(undo, "trigger"));
    });
    QTest::newRow("the camera's flight") << false << Change([](tst_FramePacing *t) {
        QQuickItem *button = t->panel("topViewButton");
        QVERIFY(button);
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    });
    QTest::newRow("a colour from the palette") << true << Change([](tst_FramePacing *t) {
        QQuickItem *panel = t->panel("colorPanel");
        QVERIFY(panel);
        const QStringList palette = panel->property("paletteColors").toStringList();
        QVERIFY(palette.size() > 1);
        const QString before = t->m_paintEntity->paintObjects().value(0)->color();
        // What choosing the palette's second colour sets.
        panel->setProperty("selectedColor", palette.at(1));
        QTRY_VERIFY(t->m_paintEntity->paintObjects().value(0)->color() != before);
    });
    QTest::newRow("the selection pulse") << false << Change([](tst_FramePacing *t) {
        t->m_paintEntity->setActiveTool(PaintEntity::ToolType::Select);
        t->m_paintEntity->selectPaintObjectAt(0);
    });
    QTest::newRow("a resize") << false << Change([](tst_FramePacing *t) {
        t->m_window->resize(t->m_window->size() + QSize(48, -36));
    });
}

void tst_FramePacing::everyKindOfChangeReachesTheScreen()
{
    QFETCH(bool, selected);
    QFETCH(Change, change);
    QVERIFY(pacer());
    Qt3DRender::QRenderSettings *settings = renderSettings();
    QVERIFY(settings);
    ShownFrames shown(m_window);

    // GIVEN a cuboid, selected or not, in a window at rest, which draws nothing
    PaintObject *cuboid = paintCuboid();
    QVERIFY(cuboid);
    if (selected) {
        // As a click under the select tool leaves it: the panels edit the object.
        m_paintEntity->setActiveTool(PaintEntity::ToolType::Select);
        m_paintEntity->setActivePaintObject(cuboid);
    }
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() > 0 && isResting(), m_patienceMs);
    const QImage before = shown.last();
    const int framesBefore = shown.count();
    QTest::qWait(300);
    QCOMPARE(shown.count(), framesBefore);

    // WHEN the change is made, and nothing else asks for a frame
    change(this);
    if (QTest::currentTestFailed())
        return;

    // THEN frames are drawn until the window rests again
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() > framesBefore, m_patienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(isResting(), m_patienceMs);
    const QImage onScreen = shown.last();
    QVERIFY2(differingPixels(before, onScreen) > 50, "the change shows nowhere");

    // and what the screen shows is what frames drawing the whole scene anew show
    settings->setRenderPolicy(Qt3DRender::QRenderSettings::Always);
    waitFrames(4);
    settings->setRenderPolicy(Qt3DRender::QRenderSettings::OnDemand);
    const QImage drawnAnew = shown.last();
    const int left = differingPixels(onScreen, drawnAnew);
    QVERIFY2(left <= 4, QByteArray::number(left) + " pixels were left undrawn");
}

QTEST_MAIN(tst_FramePacing)
#include "tst_framepacing.moc"
