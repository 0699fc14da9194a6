#include "export/picturerender.h"

#include <QtGui/QPainter>
#include <QtGui/QSurfaceFormat>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QCameraLens>
#include <Qt3DRender/QCameraSelector>
#include <Qt3DRender/QClearBuffers>
#include <Qt3DRender/QFrustumCulling>
#include <Qt3DRender/QLayer>
#include <Qt3DRender/QLayerFilter>
#include <Qt3DRender/QRenderCapture>
#include <Qt3DRender/QRenderTarget>
#include <Qt3DRender/QRenderTargetOutput>
#include <Qt3DRender/QRenderTargetSelector>
#include <Qt3DRender/QTexture>
#include <Qt3DRender/QViewport>

#include "scene/framepacer.h"

namespace {

// As many samples as the view's own target has: Scene3D takes the default format's, and four
// where that leaves it open.
int viewSamples()
{
    const int samples = QSurfaceFormat::defaultFormat().samples();
    return samples < 0 ? 4 : std::max(samples, 1);
}

Qt3DRender::QTexture2DMultisample *
makeTarget(Qt3DRender::QAbstractTexture::TextureFormat format,
           Qt3DRender::QRenderTargetOutput::AttachmentPoint point,
           Qt3DRender::QRenderTarget *target)
{
    auto *texture = new Qt3DRender::QTexture2DMultisample;
    texture->setFormat(format);
    texture->setSamples(viewSamples());
    texture->setGenerateMipMaps(false);
    // Nothing worth keeping at rest: the tile's size is given when a picture starts.
    texture->setSize(1, 1);
    auto *output = new Qt3DRender::QRenderTargetOutput(target);
    output->setAttachmentPoint(point);
    output->setTexture(texture);
    // The output owns the texture through the node tree.
    texture->setParent(output);
    target->addOutput(output);
    return texture;
}

} // namespace

PictureRender::PictureRender(Qt3DCore::QNode *parent)
    : Qt3DRender::QSubtreeEnabler(parent)
{
    setEnabled(false);
    auto *targetSelector = new Qt3DRender::QRenderTargetSelector(this);
    auto *target = new Qt3DRender::QRenderTarget(targetSelector);
    m_colour = makeTarget(Qt3DRender::QAbstractTexture::RGBA8_UNorm,
                          Qt3DRender::QRenderTargetOutput::Color0, target);
    m_depth = makeTarget(Qt3DRender::QAbstractTexture::D24, Qt3DRender::QRenderTargetOutput::Depth,
                         target);
    targetSelector->setTarget(target);

    auto *viewport = new Qt3DRender::QViewport(targetSelector);
    viewport->setNormalizedRect(QRectF(0, 0, 1, 1));
    m_cameraSelector = new Qt3DRender::QCameraSelector(viewport);
    auto *clear = new Qt3DRender::QClearBuffers(m_cameraSelector);
    clear->setBuffers(Qt3DRender::QClearBuffers::ColorDepthBuffer);
    clear->setClearColor(Qt::transparent);
    auto *culling = new Qt3DRender::QFrustumCulling(clear);
    m_editingAidsFilter = new Qt3DRender::QLayerFilter(culling);
    m_editingAidsFilter->setFilterMode(Qt3DRender::QLayerFilter::DiscardAnyMatchingLayers);
    m_capture = new Qt3DRender::QRenderCapture(m_editingAidsFilter);

    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this,
            [this] { fail(tr("the view drew no picture in %1 s").arg(m_timeoutMs / 1000.0)); });
}

PictureRender::~PictureRender()
{
    delete m_cameraEntity.data();
}

Qt3DRender::QCamera *PictureRender::camera() const
{
    return m_camera;
}

void PictureRender::setCamera(Qt3DRender::QCamera *camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    emit cameraChanged();
}

FramePacer *PictureRender::pacer() const
{
    return m_pacer;
}

void PictureRender::setPacer(FramePacer *pacer)
{
    if (pacer == m_pacer)
        return;
    m_pacer = pacer;
    emit pacerChanged();
}

Qt3DRender::QLayer *PictureRender::editingAids() const
{
    return m_editingAids;
}

void PictureRender::setEditingAids(Qt3DRender::QLayer *layer)
{
    if (layer == m_editingAids)
        return;
    if (m_editingAids)
        m_editingAidsFilter->removeLayer(m_editingAids);
    m_editingAids = layer;
    if (layer)
        m_editingAidsFilter->addLayer(layer);
    emit editingAidsChanged();
}

Qt3DRender::QLayer *PictureRender::grid() const
{
    return m_grid;
}

void PictureRender::setGrid(Qt3DRender::QLayer *layer)
{
    if (layer == m_grid)
        return;
    if (m_grid)
        m_editingAidsFilter->removeLayer(m_grid);
    m_grid = layer;
    if (layer)
        m_editingAidsFilter->addLayer(layer);
    emit gridChanged();
}

bool PictureRender::isBusy() const
{
    return !m_picture.isNull();
}

int PictureRender::timeoutMs() const
{
    return m_timeoutMs;
}

void PictureRender::setTimeoutMs(int timeoutMs)
{
    if (timeoutMs == m_timeoutMs)
        return;
    m_timeoutMs = timeoutMs;
    emit timeoutMsChanged();
}

bool PictureRender::render(const QSize &size, bool withGrid)
{
    if (isBusy()) {
        emit failed(tr("another picture is being made"));
        return false;
    }
    if (!m_camera) {
        emit failed(tr("there is no camera to take the picture with"));
        return false;
    }
    if (size.width() < 1 || size.height() < 1 || size.width() > maxSide
        || size.height() > maxSide) {
        emit failed(tr("a picture is 1 × 1 to %1 × %1 pixels, not %2 × %3")
                            .arg(maxSide)
                            .arg(size.width())
                            .arg(size.height()));
        return false;
    }
    m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (m_picture.isNull()) {
        emit failed(tr("not enough memory for a picture of %1 × %2 pixels")
                            .arg(size.width())
                            .arg(size.height()));
        return false;
    }
    if (m_grid) {
        if (withGrid)
            m_editingAidsFilter->removeLayer(m_grid);
        else if (!m_editingAidsFilter->layers().contains(m_grid))
            m_editingAidsFilter->addLayer(m_grid);
    }
    emit busyChanged();
    makeCamera();
    m_projection = pictureProjection(*m_camera, size);
    m_tileSize = QSize(std::min(size.width(), tileSide), std::min(size.height(), tileSide));
    const int columns = (size.width() + m_tileSize.width() - 1) / m_tileSize.width();
    const int rows = (size.height() + m_tileSize.height() - 1) / m_tileSize.height();
    m_tileCount = columns * rows;
    m_nextTile = 0;
    m_primed = false;
    setTargetSize(m_tileSize);
    setEnabled(true);
    requestTile();
    return true;
}

void PictureRender::makeCamera()
{
    // A plain entity, not a second QCamera: Scene3D keeps the first camera it finds matched to
    // the view's shape. It is made anew for every picture, in the frame that enables the
    // branch: a branch that appears later than the scene is drawn without the scene's lights
    // unless its first frame also brings a new entity (measured in Qt 3D 5.15.8; the renderer
    // sorts lights for a new branch only when the scene changed).
    m_cameraEntity = new Qt3DCore::QEntity(m_camera->parentEntity());
    m_lens = new Qt3DRender::QCameraLens(m_cameraEntity);
    m_lens->setProjectionType(Qt3DRender::QCameraLens::CustomProjection);
    auto *transform = new Qt3DCore::QTransform(m_cameraEntity);
    // The camera as it is now, for every tile: a camera that moves meanwhile must not tear the
    // picture.
    transform->setMatrix(m_camera->transform()->matrix());
    m_cameraEntity->addComponent(m_lens);
    m_cameraEntity->addComponent(transform);
    m_cameraSelector->setCamera(m_cameraEntity);
}

QMatrix4x4 PictureRender::pictureProjection(const Qt3DRender::QCamera &camera, const QSize &size)
{
    // The lens keeps its vertical field and takes its horizontal one from its aspect ratio;
    // scaling x by the ratio of the ratios is the lens at the picture's aspect ratio.
    QMatrix4x4 projection = camera.projectionMatrix();
    const float pictureAspect = float(size.width()) / float(size.height());
    QMatrix4x4 widen;
    widen.scale(camera.aspectRatio() / pictureAspect, 1, 1);
    return widen * projection;
}

QMatrix4x4 PictureRender::tileProjection(const QMatrix4x4 &projection, const QSize &pictureSize,
                                         const QRect &tile)
{
    // The tile's part of normalised device space, stretched to the whole of it. Done on clip
    // coordinates, before the division by w, so it is exact for any projection.
    const float width = pictureSize.width();
    const float height = pictureSize.height();
    const float scaleX = width / tile.width();
    const float scaleY = height / tile.height();
    const float centreX = -1 + (2 * tile.x() + tile.width()) / width;
    const float centreY = 1 - (2 * tile.y() + tile.height()) / height;
    const QMatrix4x4 toTile(scaleX, 0, 0, -scaleX * centreX, //
                            0, scaleY, 0, -scaleY * centreY, //
                            0, 0, 1, 0, //
                            0, 0, 0, 1);
    return toTile * projection;
}

QRect PictureRender::tileRect(int index) const
{
    const int columns = (m_picture.width() + m_tileSize.width() - 1) / m_tileSize.width();
    return QRect(
            QPoint((index % columns) * m_tileSize.width(), (index / columns) * m_tileSize.height()),
            m_tileSize);
}

void PictureRender::requestTile()
{
    m_lens->setProjectionMatrix(
            tileProjection(m_projection, m_picture.size(), tileRect(m_nextTile)));
    m_reply = m_capture->requestCapture();
    // Queued: the reply comes from within Qt 3D's frame, where the next tile's changes and the
    // camera's deletion have no place.
    connect(m_reply.data(), &Qt3DRender::QRenderCaptureReply::completed, this,
            &PictureRender::onTileCaptured, Qt::QueuedConnection);
    m_watchdog.start(m_timeoutMs);
    // At rest the window draws nothing, and the view's own picture does not change while the
    // tiles are drawn: every tile wakes it.
    if (m_pacer)
        m_pacer->wake();
}

void PictureRender::onTileCaptured()
{
    if (!m_reply || sender() != m_reply)
        return;
    m_watchdog.stop();
    const QImage tile = m_reply->image();
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!m_primed) {
        // The frame in which the branch and its target come into being clears the target to
        // opaque black whatever the clear colour (measured in Qt 3D 5.15.8 on llvmpipe): the
        // first capture only primes the target.
        m_primed = true;
        requestTile();
        return;
    }
    if (tile.size() != m_tileSize) {
        fail(tr("the view gave a tile of %1 × %2 pixels for one of %3 × %4")
                     .arg(tile.width())
                     .arg(tile.height())
                     .arg(m_tileSize.width())
                     .arg(m_tileSize.height()));
        return;
    }
    QPainter painter(&m_picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(tileRect(m_nextTile).topLeft(), tile);
    painter.end();
    if (++m_nextTile < m_tileCount) {
        requestTile();
        return;
    }
    const QImage picture = m_picture;
    finish();
    emit rendered(picture);
}

void PictureRender::fail(const QString &reason)
{
    finish();
    emit failed(reason);
}

void PictureRender::finish()
{
    m_watchdog.stop();
    if (m_reply)
        m_reply->deleteLater();
    m_reply = nullptr;
    setEnabled(false);
    delete m_cameraEntity.data();
    setTargetSize(QSize(1, 1));
    m_picture = QImage();
    emit busyChanged();
}

void PictureRender::setTargetSize(const QSize &size)
{
    for (Qt3DRender::QTexture2DMultisample *texture : { m_colour, m_depth })
        texture->setSize(size.width(), size.height());
}
