/*
 * Links a detached tree to its scene, so that lookups from either end at the same topmost node.
 */
#include "paintobjects/stagingroot.h"

StagingRoot::StagingRoot(Qt3DCore::QNode *scene)
    : m_scene(scene)
{
}

Qt3DCore::QNode *StagingRoot::scene() const
{
    return m_scene;
}

Qt3DCore::QNode *StagingRoot::topmostOf(Qt3DCore::QNode *node)
{
    while (node && node->parentNode())
        node = node->parentNode();
    auto *staging = qobject_cast<StagingRoot *>(node);
    // Once the scene is destroyed the QPointer is null and the staging root itself is returned.
    return staging && staging->scene() ? topmostOf(staging->scene()) : node;
}
