/*
 * Turns a kind into a newly constructed object and hands it back in a shared pointer, which owns
 * it from then on. Each kind but the group is passed the pressed coordinate; a group gets its
 * parent and id alone.
 */
#include "paintobjects/paintobjectfactory.h"

#include "paintobjects/cone.h"
#include "paintobjects/cuboid.h"
#include "paintobjects/curve.h"
#include "paintobjects/cylinder.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/group.h"
#include "paintobjects/sphere.h"
#include "paintobjects/torus.h"

QSharedPointer<PaintObject> PaintObjectFactory::create(PaintObject::Type type,
                                                       Qt3DCore::QNode *parent, uint id,
                                                       const QVector3D &coordinate)
{
    // Without a default label, a compiler that checks enum switches can point out a kind added to
    // the enumeration but not handled here.
    switch (type) {
    case PaintObject::Type::Cuboid:
        return QSharedPointer<PaintObject>(new Cuboid(parent, id, coordinate));
    case PaintObject::Type::Sphere:
        return QSharedPointer<PaintObject>(new Sphere(parent, id, coordinate));
    case PaintObject::Type::Cone:
        return QSharedPointer<PaintObject>(new Cone(parent, id, coordinate));
    case PaintObject::Type::Cylinder:
        return QSharedPointer<PaintObject>(new Cylinder(parent, id, coordinate));
    case PaintObject::Type::Torus:
        return QSharedPointer<PaintObject>(new Torus(parent, id, coordinate));
    case PaintObject::Type::ExtrudedText:
        return QSharedPointer<PaintObject>(new ExtrudedText(parent, id, coordinate));
    case PaintObject::Type::Curve:
        return QSharedPointer<PaintObject>(new Curve(parent, id, coordinate));
    case PaintObject::Type::Group:
        return QSharedPointer<PaintObject>(new Group(parent, id));
    case PaintObject::Type::None:
        break;
    }
    // Reached for None and for a value outside the enumeration, so a caller has to test for null.
    return {};
}
