/*
 * Draws a list of points as separate line segments through a Qt 3D entity. The constructor builds
 * one geometry with a position and a normal buffer, both still without data, and setPoints later
 * refills them and sets the counts to match. The entity stays disabled while it has no points.
 */
#include "scene/linemesh.h"

#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QGeometry>
#include <Qt3DRender/QGeometryRenderer>

namespace {

// Describes a buffer of tightly packed float triples, 12 bytes from one vertex to the next. The
// attribute's count is left to setPoints, which knows the number of points.
Qt3DRender::QAttribute *vectorAttribute(Qt3DRender::QGeometry *geometry,
                                        Qt3DRender::QBuffer *buffer, const QString &name)
{
    auto *attribute = new Qt3DRender::QAttribute(geometry);
    attribute->setName(name);
    attribute->setVertexBaseType(Qt3DRender::QAttribute::Float);
    attribute->setVertexSize(3);
    attribute->setAttributeType(Qt3DRender::QAttribute::VertexAttribute);
    attribute->setBuffer(buffer);
    attribute->setByteStride(3 * sizeof(float));
    geometry->addAttribute(attribute);
    return attribute;
}

} // namespace

LineMesh::LineMesh(Qt3DCore::QNode *parent, Qt3DCore::QComponent *material)
    : Qt3DCore::QEntity(parent)
{
    // Parenting the geometry to the entity and the buffers to the geometry ties their lifetime to
    // this object.
    auto *geometry = new Qt3DRender::QGeometry(this);
    m_positions = new Qt3DRender::QBuffer(geometry);
    m_positionAttribute = vectorAttribute(geometry, m_positions,
                                          Qt3DRender::QAttribute::defaultPositionAttributeName());
    // Lines have no faces to light: every point gets the same normal, up, so that the shading
    // has something to work with and the lines show the material's colour.
    m_normals = new Qt3DRender::QBuffer(geometry);
    m_normalAttribute = vectorAttribute(geometry, m_normals,
                                        Qt3DRender::QAttribute::defaultNormalAttributeName());
    m_renderer = new Qt3DRender::QGeometryRenderer(this);
    m_renderer->setPrimitiveType(Qt3DRender::QGeometryRenderer::Lines);
    m_renderer->setGeometry(geometry);
    addComponent(m_renderer);
    addComponent(material);
    setEnabled(false);
}

// Replaces all lines at once. Two points give 24 bytes in each buffer, a count of 2 and one line.
void LineMesh::setPoints(const QVector<QVector3D> &points)
{
    m_points = points;
    // Skipping the zero fill is fine because the loop writes all three floats of each point in
    // both arrays.
    QByteArray positions(points.size() * 3 * int(sizeof(float)), Qt::Uninitialized);
    QByteArray normals(positions.size(), Qt::Uninitialized);
    auto *position = reinterpret_cast<float *>(positions.data());
    auto *normal = reinterpret_cast<float *>(normals.data());
    for (const QVector3D &point : points) {
        *position++ = point.x();
        *position++ = point.y();
        *position++ = point.z();
        *normal++ = 0;
        *normal++ = 0;
        *normal++ = 1;
    }
    m_positions->setData(positions);
    m_normals->setData(normals);
    // Both attributes and the renderer need the new count, or a shorter list would leave them
    // reading past the data.
    m_positionAttribute->setCount(uint(points.size()));
    m_normalAttribute->setCount(uint(points.size()));
    m_renderer->setVertexCount(points.size());
    setEnabled(!points.isEmpty());
}

QVector<QVector3D> LineMesh::points() const
{
    return m_points;
}
