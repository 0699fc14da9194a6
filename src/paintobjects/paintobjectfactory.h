#pragma once

#include <QtCore/QSharedPointer>
#include <QtGui/QVector3D>

#include "paintobjects/paintobject.h"

namespace Qt3DCore {
class QNode;
}

// Builds a paint object of any kind: the scene builds its objects through it, and a group its
// members.
class PaintObjectFactory
{
public:
    // An object of the kind pressed at the coordinate, its entity under parent; null for None.
    static QSharedPointer<PaintObject> create(PaintObject::Type type, Qt3DCore::QNode *parent,
                                              uint id, const QVector3D &coordinate);
};
