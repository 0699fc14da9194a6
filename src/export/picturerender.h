#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMatrix4x4>
#include <Qt3DRender/QSubtreeEnabler>

class FramePacer;
namespace Qt3DCore {
class QEntity;
class QTransform;
}
namespace Qt3DRender {
class QCamera;
class QCameraLens;
class QCameraSelector;
class QLayer;
class QLayerFilter;
class QRenderCapture;
class QRenderCaptureReply;
class QTexture2DMultisample;
}

// The frame graph branch that draws the scene anew into an offscreen picture of a given size,
// through the view's camera and with the view's multisampling; the view's own branch keeps
// drawing the window meanwhile. It is enabled only while a picture is made. A picture larger
// than one tile is put together from tiles, each drawn through its part of the camera's
// frustum, so that the multisampled target never takes more memory than one tile needs.
class PictureRender : public Qt3DRender::QSubtreeEnabler
{
    Q_OBJECT
    Q_PROPERTY(Qt3DRender::QCamera *camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(FramePacer *pacer READ pacer WRITE setPacer NOTIFY pacerChanged)
    // What the view shows only to help editing (the pointer's mark on the plate, the selection's
    // frame): the picture leaves out the entities of this layer.
    Q_PROPERTY(Qt3DRender::QLayer *editingAids READ editingAids WRITE setEditingAids NOTIFY
                       editingAidsChanged)
    // The plate's grid: an editing aid too, but one that a picture shows when it is asked to.
    Q_PROPERTY(Qt3DRender::QLayer *grid READ grid WRITE setGrid NOTIFY gridChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(int timeoutMs READ timeoutMs WRITE setTimeoutMs NOTIFY timeoutMsChanged)

public:
    static constexpr int maxSide = 4096;
    // A 1024² tile at 4 samples holds 32 MiB of colour and depth. Tiles of 2048 made a 4096²
    // picture in 3.2 s instead of 4.5 s on llvmpipe with two threads, but added 326 MiB at
    // the peak instead of 185.
    static constexpr int tileSide = 1024;

    explicit PictureRender(Qt3DCore::QNode *parent = nullptr);
    ~PictureRender() override;

    Qt3DRender::QCamera *camera() const;
    void setCamera(Qt3DRender::QCamera *camera);
    FramePacer *pacer() const;
    void setPacer(FramePacer *pacer);
    Qt3DRender::QLayer *editingAids() const;
    void setEditingAids(Qt3DRender::QLayer *layer);
    Qt3DRender::QLayer *grid() const;
    void setGrid(Qt3DRender::QLayer *layer);
    bool isBusy() const;
    // How long one tile may take to come back before the picture is given up.
    int timeoutMs() const;
    void setTimeoutMs(int timeoutMs);

    // Starts a picture of this size, the plate's grid in it only `withGrid`; rendered() or
    // failed() follows. False, with failed(), when it cannot start.
    Q_INVOKABLE bool render(const QSize &size, bool withGrid = false);

    // The camera's projection for a picture of `size`: the vertical field of view kept and the
    // horizontal one following the picture's shape, as the view shows it at that size.
    static QMatrix4x4 pictureProjection(const Qt3DRender::QCamera &camera, const QSize &size);
    // The projection that draws only the tile at `tile` (in the picture's pixels, y down) of
    // a picture drawn by `projection`.
    static QMatrix4x4 tileProjection(const QMatrix4x4 &projection, const QSize &pictureSize,
                                     const QRect &tile);

signals:
    void cameraChanged();
    void pacerChanged();
    void editingAidsChanged();
    void gridChanged();
    void busyChanged();
    void timeoutMsChanged();
    // The picture, premultiplied, with the view's transparent clear colour where nothing is.
    void rendered(const QImage &picture);
    void failed(const QString &reason);

private:
    void makeCamera();
    void requestTile();
    void onTileCaptured();
    void fail(const QString &reason);
    void finish();
    void setTargetSize(const QSize &size);
    QRect tileRect(int index) const;

    QPointer<Qt3DRender::QCamera> m_camera;
    QPointer<FramePacer> m_pacer;
    // The picture's own camera: the view camera's place and the tile's projection. It lives in
    // the scene beside the view's camera, which it must not be mistaken for.
    QPointer<Qt3DCore::QEntity> m_cameraEntity;
    Qt3DRender::QCameraLens *m_lens = nullptr;
    Qt3DRender::QTexture2DMultisample *m_colour = nullptr;
    Qt3DRender::QTexture2DMultisample *m_depth = nullptr;
    Qt3DRender::QCameraSelector *m_cameraSelector = nullptr;
    Qt3DRender::QLayerFilter *m_editingAidsFilter = nullptr;
    QPointer<Qt3DRender::QLayer> m_editingAids;
    QPointer<Qt3DRender::QLayer> m_grid;
    Qt3DRender::QRenderCapture *m_capture = nullptr;
    QPointer<Qt3DRender::QRenderCaptureReply> m_reply;
    QTimer m_watchdog;
    int m_timeoutMs = 10000;

    // The picture being made.
    QImage m_picture;
    QMatrix4x4 m_projection;
    QSize m_tileSize;
    int m_tileCount = 0;
    int m_nextTile = 0;
    bool m_primed = false;
};
