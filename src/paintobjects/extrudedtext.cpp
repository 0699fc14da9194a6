#include "paintobjects/extrudedtext.h"

#include <cmath>

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtGui/QPainterPath>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QExtrudedTextMesh>

#include "fonts/shippedfonts.h"

namespace {
constexpr float tilt = 45.0f;
// Drag distance along x that makes the text one unit of scale.
constexpr float dragPerScale = 2.5f;
constexpr float defaultScale = 1.0f;
// Enough for every text of a big scene; past it the cache starts afresh.
constexpr int outlineCacheSize = 4096;

// The outline's box of `text` in `font`. Laying out the glyphs' outlines is the dear part of a
// text's bounding box (the font engine loads every glyph anew), and a scene's copies and undo
// steps ask for the same few texts over and over.
QRectF outlineBounds(const QFont &font, const QString &text)
{
    static QMutex mutex;
    static QHash<QString, QRectF> cache;
    const QString key = font.key() + QLatin1Char('\n') + text;
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return found.value();
    }
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    QMutexLocker lock(&mutex);
    if (cache.size() >= outlineCacheSize)
        cache.clear();
    cache.insert(key, bounds);
    return bounds;
}
} // namespace

ExtrudedText::ExtrudedText(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::ExtrudedText);
    m_fontName = ShippedFonts::defaultName();
    auto *mesh = new Qt3DExtras::QExtrudedTextMesh;
    mesh->setFont(ShippedFonts::font(m_fontName));
    mesh->setDepth(float(m_depth));
    mesh->setText(m_text);
    auto *transform = new Qt3DCore::QTransform;
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), plateTop));
    transform->setScale(0);
    transform->setRotationX(tilt);
    addShapeComponents(coordinate, mesh, transform);
}

QString ExtrudedText::text() const
{
    return m_text;
}

void ExtrudedText::updateText(QString text)
{
    m_text = text;
    if (auto *mesh = component<Qt3DExtras::QExtrudedTextMesh>())
        mesh->setText(text.isEmpty() ? QStringLiteral("-") : text);
    emit shapeChanged();
}

QString ExtrudedText::fontName() const
{
    return m_fontName;
}

void ExtrudedText::setFontName(const QString &name)
{
    const QString shipped = ShippedFonts::isShipped(name) ? name : ShippedFonts::defaultName();
    if (shipped == m_fontName)
        return;
    m_fontName = shipped;
    if (auto *mesh = component<Qt3DExtras::QExtrudedTextMesh>())
        mesh->setFont(ShippedFonts::font(m_fontName));
    emit shapeChanged();
}

qreal ExtrudedText::depth() const
{
    return m_depth;
}

void ExtrudedText::setDepth(qreal depth)
{
    if (!(depth > 0) || float(depth) == float(m_depth))
        return;
    m_depth = depth;
    // A mirror on z is the sign of the scale, not a size.
    updateMeshDepth(std::abs(restScale().z()));
    emit shapeChanged();
}

void ExtrudedText::updateMeshDepth(float scale)
{
    auto *mesh = component<Qt3DExtras::QExtrudedTextMesh>();
    // A text that is still being placed has no size yet: its mesh waits for one.
    if (mesh && scale > 0)
        mesh->setDepth(float(m_depth) / scale);
}

void ExtrudedText::update(QVector<qreal> parameters)
{
    auto *t = transform();
    if (parameters.isEmpty() || !t)
        return;
    t->setScale3D(mirror() * float(parameters[0]));
    updateMeshDepth(float(parameters[0]));
    emit shapeChanged();
}

QVector<qreal> ExtrudedText::parameters() const
{
    auto *t = transform();
    return { t ? qreal(std::abs(t->scale())) : 0.0 };
}

void ExtrudedText::extendTo(QVector3D coordinate)
{
    const float scale = std::abs(coordinate.x() - startPoint().x()) / dragPerScale;
    if (auto *t = transform())
        t->setScale3D(mirror() * scale);
    updateMeshDepth(scale);
    emit shapeChanged();
}

void ExtrudedText::meshExtent(QVector3D *min, QVector3D *max) const
{
    // The mesh's outline is the font's path for the text, in units of the font's point size, with
    // y pointing up and the extrusion from z 0 to the depth.
    auto *mesh = component<Qt3DExtras::QExtrudedTextMesh>();
    if (!mesh) {
        *min = *max = QVector3D();
        return;
    }
    const QRectF outline = outlineBounds(mesh->font(), mesh->text());
    const qreal unit = mesh->font().pointSizeF();
    *min = QVector3D(outline.left() / unit, -outline.bottom() / unit, 0);
    *max = QVector3D(outline.right() / unit, -outline.top() / unit, mesh->depth());
}

bool ExtrudedText::placeAtDefaultSize()
{
    auto *t = transform();
    if (t)
        t->setScale3D(mirror() * defaultScale);
    updateMeshDepth(defaultScale);
    return t != nullptr;
}
