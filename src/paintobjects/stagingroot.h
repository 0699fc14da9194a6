#pragma once

#include <QtCore/QPointer>
#include <Qt3DCore/QEntity>

// The root of objects built for a scene before they join it. It stands outside every scene, so
// Qt 3D knows nothing of what is under it: building thousands of objects here, and dropping them
// again, costs Qt 3D no work, where each node of a scene is recorded, and every destroyed one is
// looked for among all node changes since Qt 3D's last frame. The parts that a scene's objects
// share (the solids' effect, the curves' control spheres) are still the scene's own, so an object
// built here looks the same once it is moved into the scene.
class StagingRoot final : public Qt3DCore::QEntity
{
    Q_OBJECT

public:
    explicit StagingRoot(Qt3DCore::QNode *scene);

    Qt3DCore::QNode *scene() const;
    // The topmost ancestor of a node, or for a staged node that of the scene it is built for.
    static Qt3DCore::QNode *topmostOf(Qt3DCore::QNode *node);

private:
    QPointer<Qt3DCore::QNode> m_scene;
};
