#pragma once

#include <QtCore/QVector>
#include <QtGui/QVector3D>
#include <Qt3DCore/QEntity>

namespace Qt3DCore {
class QComponent;
}
namespace Qt3DRender {
class QAttribute;
class QBuffer;
class QGeometryRenderer;
}

// Straight lines in one colour, drawn by the entity's transform and its parents': an outline
// that shows where something is without covering it.
class LineMesh : public Qt3DCore::QEntity
{
    Q_OBJECT

public:
    // A material with a parent is the caller's to keep alive; one without becomes the lines'.
    LineMesh(Qt3DCore::QNode *parent, Qt3DCore::QComponent *material);

    // Two points a line; no points, nothing drawn.
    void setPoints(const QVector<QVector3D> &points);
    QVector<QVector3D> points() const;

private:
    Qt3DRender::QBuffer *m_positions = nullptr;
    Qt3DRender::QAttribute *m_positionAttribute = nullptr;
    Qt3DRender::QBuffer *m_normals = nullptr;
    Qt3DRender::QAttribute *m_normalAttribute = nullptr;
    Qt3DRender::QGeometryRenderer *m_renderer = nullptr;
    QVector<QVector3D> m_points;
};
