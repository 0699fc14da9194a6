#include "scene/wirebox.h"

#include <Qt3DCore/QTransform>

WireBox::WireBox(Qt3DCore::QNode *parent, Qt3DCore::QComponent *unitCube,
                 Qt3DCore::QComponent *material, float thickness, float margin)
    : Qt3DCore::QEntity(parent)
    , m_thickness(thickness)
    , m_margin(margin)
{
    m_edges.reserve(edgeCount);
    for (int i = 0; i < edgeCount; ++i) {
        auto *edge = new Qt3DCore::QEntity(this);
        auto *transform = new Qt3DCore::QTransform;
        edge->addComponent(unitCube);
        edge->addComponent(material);
        edge->addComponent(transform);
        m_edges.append(transform);
    }
}

void WireBox::setBox(const OrientedBox &box)
{
    m_frame = box;
    m_frame.size += QVector3D(2 * m_margin, 2 * m_margin, 2 * m_margin);
    const QVector3D half = m_frame.size * 0.5f;
    int edge = 0;
    // Four edges run along each axis, one at each corner of the face across that axis.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        QVector3D scale(m_thickness, m_thickness, m_thickness);
        // Each bar runs on by half its thickness at both ends, so that the corners close.
        scale[axis] = m_frame.size[axis] + m_thickness;
        for (const float su : { -1.0f, 1.0f }) {
            for (const float sv : { -1.0f, 1.0f }) {
                QVector3D offset;
                offset[u] = su * half[u];
                offset[v] = sv * half[v];
                Qt3DCore::QTransform *t = m_edges[edge++];
                t->setRotation(m_frame.orientation);
                t->setScale3D(scale);
                t->setTranslation(m_frame.centre + m_frame.orientation.rotatedVector(offset));
            }
        }
    }
}

OrientedBox WireBox::frame() const
{
    return m_frame;
}
