/*
 * Draws the grid as a single mesh of separate lines. The constructor sets up one interleaved
 * buffer without data; a setter given a new value runs rebuild(), which replaces the whole buffer
 * and the vertex count, and then emits plateChanged(), so that slots already see the new
 * lineCount().
 */
#include "view/plategrid.h"

#include <Qt3DExtras/QPerVertexColorMaterial>
#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QGeometry>
#include <Qt3DRender/QGeometryRenderer>

#include "geometry/gridlines.h"
#include "geometry/units.h"

namespace {

// Above the plate's face by less than a pixel at any sensible distance, below the hover marker.
constexpr float lift = 0.01f;
// Nine floats a vertex: the position, the colour and the normal, which the material lights as it
// lights the plate's face.
constexpr int floatsPerVertex = 9;

// The order of the nine floats must match the offsets of the attributes in the constructor. The
// normal points straight up, as the plate's face does.
void appendVertex(QVector<float> *data, float x, float y, float z, const QColor &color)
{
    *data << x << y << z << float(color.redF()) << float(color.greenF()) << float(color.blueF())
          << 0.0f << 0.0f << 1.0f;
}

} // namespace

PlateGrid::PlateGrid(Qt3DCore::QNode *parent)
    : Qt3DCore::QEntity(parent)
{
    auto *geometry = new Qt3DRender::QGeometry(this);
    m_buffer = new Qt3DRender::QBuffer(geometry);
    // With floats of four bytes a vertex takes 36: the position from byte 0, the colour from byte
    // 12, the normal from byte 24.
    const uint stride = floatsPerVertex * sizeof(float);
    // After the type come the components per vertex, the count, the byte offset and the stride.
    // The count is left at 0, as rebuild() sets the number of vertices on the renderer.
    auto *position = new Qt3DRender::QAttribute(
            m_buffer, Qt3DRender::QAttribute::defaultPositionAttributeName(),
            Qt3DRender::QAttribute::Float, 3, 0, 0, stride);
    auto *color = new Qt3DRender::QAttribute(
            m_buffer, Qt3DRender::QAttribute::defaultColorAttributeName(),
            Qt3DRender::QAttribute::Float, 3, 0, 3 * sizeof(float), stride);
    auto *normal = new Qt3DRender::QAttribute(
            m_buffer, Qt3DRender::QAttribute::defaultNormalAttributeName(),
            Qt3DRender::QAttribute::Float, 3, 0, 6 * sizeof(float), stride);
    geometry->addAttribute(position);
    geometry->addAttribute(color);
    geometry->addAttribute(normal);
    m_renderer = new Qt3DRender::QGeometryRenderer(this);
    // Each pair of vertices is a line of its own, which is why rebuild() appends them two by two.
    m_renderer->setPrimitiveType(Qt3DRender::QGeometryRenderer::Lines);
    m_renderer->setGeometry(geometry);
    addComponent(m_renderer);
    addComponent(new Qt3DExtras::QPerVertexColorMaterial(this));
}

QSizeF PlateGrid::plateSize() const
{
    return m_plateSize;
}

void PlateGrid::setPlateSize(const QSizeF &size)
{
    if (size == m_plateSize)
        return;
    m_plateSize = size;
    rebuild();
    emit plateChanged();
}

float PlateGrid::plateTop() const
{
    return m_plateTop;
}

void PlateGrid::setPlateTop(float top)
{
    if (top == m_plateTop)
        return;
    m_plateTop = top;
    rebuild();
    emit plateChanged();
}

QColor PlateGrid::plateColor() const
{
    return m_plateColor;
}

void PlateGrid::setPlateColor(const QColor &color)
{
    if (color == m_plateColor)
        return;
    m_plateColor = color;
    rebuild();
    emit plateChanged();
}

int PlateGrid::lineCount() const
{
    return m_lineCount;
}

void PlateGrid::rebuild()
{
    const GridLines grid =
            GridLines::on(m_plateSize, float(Units::toUnits(spacingMm)), strongEvery);
    // The plate's own colour, darker: the thin lines faintly, the strong ones clearly.
    const QColor thin = m_plateColor.darker(125);
    // The factors are percentages: 125 divides the brightness by 1.25 and 190 by 1.9, so a white
    // plate gets greys of about 204 and 134 out of 255.
    const QColor strong = m_plateColor.darker(190);
    const float z = m_plateTop + lift;
    // The plate is centred on the origin, so its lines run from minus half to plus half.
    const float halfX = float(m_plateSize.width() / 2);
    const float halfY = float(m_plateSize.height() / 2);
    QVector<float> data;
    // A line at a given x runs the plate's full depth, one at a given y its full width.
    const auto across = [&](const QVector<float> &xs, const QVector<float> &ys, const QColor &c) {
        for (float x : xs) {
            appendVertex(&data, x, -halfY, z, c);
            appendVertex(&data, x, halfY, z, c);
        }
        for (float y : ys) {
            appendVertex(&data, -halfX, y, z, c);
            appendVertex(&data, halfX, y, z, c);
        }
    };
    across(grid.thinX, grid.thinY, thin);
    across(grid.strongX, grid.strongY, strong);
    // Two vertices of nine floats make 18 floats a line: 180 floats are 10 lines.
    m_lineCount = data.size() / (2 * floatsPerVertex);
    // The byte array copies the floats, so the local vector may go when this returns.
    m_buffer->setData(QByteArray(reinterpret_cast<const char *>(data.constData()),
                                 int(data.size() * sizeof(float))));
    // Must follow every refill, as the number of lines changes with the plate's size.
    m_renderer->setVertexCount(m_lineCount * 2);
}
