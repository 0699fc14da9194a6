#pragma once

#include <atomic>
#include <memory>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QVector3D>

#include "scene/paintentity.h"

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
namespace Qt3DCore {
class QTransform;
}
namespace Qt3DRender {
class QCamera;
class QObjectPicker;
}

// Base of the tests that drive the real main document from the real resource file in a real
// window: opens and closes it as the program does and keeps handles on the scene's nodes, which
// Qt 3D takes out of the window's object tree once the scene runs.
class MainWindowTest : public QObject
{
public:
    // What the program sets up before its application object exists.
    static void setUpProcess();

protected:
    // Height of the plate's top face.
    static constexpr float plateTop = 0.05f;
    // World distance that one pixel of the 3D view covers near the plate, with room for rounding.
    static constexpr float pixelTolerance = 0.05f;

    // Every wait gives up after `patienceMs`: runs under valgrind need far more than 5 s.
    explicit MainWindowTest(int patienceMs = 5000);
    ~MainWindowTest() override;

    // Loads and shows the window and waits until the scene renders; fails the test otherwise.
    void openWindow();
    // The program's exit: the window closes, and the engine goes either at once (the event loop
    // returned) or once the window's own teardown has run.
    void closeWindow(bool runEventLoop);
    // The end of a test: the window closes as the user closes it, and no handler the test went
    // through raised a QML warning.
    void closeWindowCleanly();

    QPoint toWindow(const QVector3D &world) const;
    static QVector3D onPlate(float x, float y) { return QVector3D(x, y, plateTop); }
    static bool fuzzyNear(const QVector3D &a, const QVector3D &b, float tolerance)
    {
        return (a - b).length() <= tolerance;
    }
    // Moves the pointer over the plate and waits until the marker has followed it.
    void hoverTo(const QVector3D &world);
    // Presses the left button at `from`, drags to `to` in steps and releases there; `pressed` and
    // `lastMoved` receive the plate points the pickers reported.
    void paint(const QVector3D &from, const QVector3D &to, QVector3D *pressed = nullptr,
               QVector3D *lastMoved = nullptr);
    void waitFrames(int count);
    // Frames the window has shown since it opened. Counted on the render thread into a counter
    // that belongs to the connection: a QSignalSpy there is written to by a frame that ends
    // after the spy has gone.
    int framesSwapped() const { return m_framesSwapped ? m_framesSwapped->load() : 0; }
    // Clicks the tool panel's button for the tool.
    void chooseTool(PaintEntity::ToolType tool);
    QQuickItem *panel(const char *objectName) const;
    // Scrolls the object column until the item lies wholly inside it.
    void scrollIntoView(QQuickItem *item);
    // The items below `root` of the given Qt Quick class, in tree order.
    static QList<QQuickItem *> itemsOfClass(QQuickItem *root, const char *className);
    static QPoint centreOf(QQuickItem *item);
    static QByteArray describe(const QVector3D &v);

    const int m_patienceMs;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // QML warnings raised since the window opened.
    QStringList m_warnings;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_scene3D;
    QPointer<PaintEntity> m_paintEntity;
    QPointer<Qt3DRender::QCamera> m_camera;
    QPointer<Qt3DRender::QObjectPicker> m_platePicker;
    QPointer<Qt3DCore::QTransform> m_markerTransform;
    std::shared_ptr<std::atomic<int>> m_framesSwapped;
};
