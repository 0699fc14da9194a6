#pragma once

#include <QtCore/QVector>
#include <Qt3DCore/QEntity>

#include "paintobjects/orientedbox.h"

namespace Qt3DCore {
class QComponent;
class QTransform;
}

// The twelve edges of a box as thin bars of a fixed thickness, whatever the box's size: a frame
// drawn around something without covering it.
class WireBox : public Qt3DCore::QEntity
{
    Q_OBJECT

public:
    // The bars share the mesh (a unit cube) and the material, which the caller keeps alive.
    WireBox(Qt3DCore::QNode *parent, Qt3DCore::QComponent *unitCube, Qt3DCore::QComponent *material,
            float thickness, float margin);

    // Frames the box, standing off its faces by the margin.
    void setBox(const OrientedBox &box);
    // The box the bars' centre lines run along: the framed box grown by the margin.
    OrientedBox frame() const;

    static constexpr int edgeCount = 12;

private:
    QVector<Qt3DCore::QTransform *> m_edges;
    OrientedBox m_frame;
    const float m_thickness;
    const float m_margin;
};
