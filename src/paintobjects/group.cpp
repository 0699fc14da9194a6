/*
 * Holds shared pointers to member objects and lets them act as one: moves and turns go to the
 * group's entity, while colour and picking are handed on to the members. Members are built from
 * states by setMembers or taken over by adoptLive, and adoptMember then sets their owner and wires
 * their signals. The position is not stored but derived from the members' box, so move and rotate
 * correct the translation by that box's centre.
 */
#include "paintobjects/group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtCore/QMetaObject>
#include <QtGui/QColor>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>

#include "document/objectstate.h"
#include "paintobjects/paintobjectfactory.h"

namespace {

// The eight corners of the box, in the frame the box is given in.
void extendByBox(const OrientedBox &box, QVector3D *low, QVector3D *high)
{
    const QVector3D half = box.size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks the sign on one axis: corner 5, binary 101, is +x, -y, +z. All
        // eight are needed, since a turned box can reach further along the frame's axes than its
        // half size.
        const QVector3D local((corner & 1) ? half.x() : -half.x(),
                              (corner & 2) ? half.y() : -half.y(),
                              (corner & 4) ? half.z() : -half.z());
        const QVector3D point = box.centre + box.orientation.rotatedVector(local);
        for (int axis = 0; axis < 3; ++axis) {
            (*low)[axis] = std::min((*low)[axis], point[axis]);
            (*high)[axis] = std::max((*high)[axis], point[axis]);
        }
    }
}

} // namespace

Group::Group(Qt3DCore::QNode *parent, uint id)
    : PaintObject(parent, id)
{
    setType(Type::Group);
    entity()->addComponent(new Qt3DCore::QTransform);
}

// The members go first, each deleting its entity while the group's still exists.
Group::~Group() = default;

QVector<PaintObject *> Group::members() const
{
    QVector<PaintObject *> members;
    members.reserve(m_members.size());
    for (const auto &member : m_members)
        members.append(member.data());
    return members;
}

void Group::setMembers(const QVector<ObjectState> &states)
{
    // Kinds are compared in order, so the same types in another order also cause a rebuild.
    bool sameKinds = states.size() == m_members.size();
    for (int i = 0; sameKinds && i < states.size(); ++i)
        sameKinds = states.at(i).type == m_members.at(i)->type();
    if (!sameKinds) {
        // One queued call clears the whole list, so a second rebuild before it runs only adds to
        // the list.
        if (m_retired.isEmpty())
            QMetaObject::invokeMethod(this, &Group::releaseRetired, Qt::QueuedConnection);
        for (const auto &member : qAsConst(m_members)) {
            member->disconnect(this);
            member->setPickingEnabled(false);
            // Out of sight at once; deleted when the event loop comes back.
            member->setShown(false);
            m_retired.append(member);
            // No longer in the scene: a selection that held it lets go.
            member->setOwner(nullptr);
        }
        m_members.clear();
        for (int i = 0; i < states.size(); ++i)
            adoptMember(
                    PaintObjectFactory::create(states.at(i).type, entity(), uint(i), QVector3D()));
    }
    for (int i = 0; i < states.size() && i < m_members.size(); ++i)
        states.at(i).applyTo(*m_members.at(i));
    emit shapeChanged();
    if (!sameKinds)
        emit membersChanged();
}

void Group::adoptLive(const QVector<QSharedPointer<PaintObject>> &objects)
{
    for (int i = 0; i < objects.size(); ++i) {
        objects.at(i)->setParentNode(entity());
        objects.at(i)->setId(uint(i));
        adoptMember(objects.at(i));
    }
    emit shapeChanged();
}

QVector<QSharedPointer<PaintObject>> Group::releaseMembers(Qt3DCore::QNode *parent)
{
    // This copy holds the references once the list is cleared, so the members live on for the
    // caller.
    const QVector<QSharedPointer<PaintObject>> members = m_members;
    m_members.clear();
    for (const auto &member : members) {
        member->disconnect(this);
        member->setOwner(nullptr);
        member->setParentNode(parent);
    }
    emit shapeChanged();
    return members;
}

QVector3D Group::position() const
{
    return boundingBox().centre;
}

void Group::move(QVector3D position)
{
    // The group's origin need not lie at its centre, so the translation changes by the distance
    // between centres: with the centre at x 2 and translation 0, moving to x 5 gives translation
    // 3.
    if (auto *t = transform())
        t->setTranslation(t->translation() + position - this->position());
}

void Group::rotate(QVector3D angle)
{
    // The base class turns about the group's origin, which can carry the centre away; the centre
    // noted here is restored afterwards.
    const QVector3D centre = position();
    PaintObject::rotate(angle);
    if (auto *t = transform())
        t->setTranslation(t->translation() + centre - position());
}

void Group::update(QVector<qreal>) { }

QVector<qreal> Group::parameters() const
{
    return {};
}

void Group::extendTo(QVector3D) { }

QString Group::color() const
{
    QString shared;
    for (const auto &member : m_members) {
        const QString name = member->color();
        // An empty name from one member, such as a nested group of mixed colours, makes the whole
        // answer empty.
        if (name.isEmpty() || (!shared.isEmpty() && name != shared))
            return QString();
        shared = name;
    }
    return shared;
}

void Group::setColor(QString name)
{
    if (!QColor::isValidColor(name))
        return;
    for (const auto &member : qAsConst(m_members))
        member->setColor(name);
}

void Group::setPickingEnabled(bool enabled)
{
    // The group's own picker stays off: its members' pickers answer for it.
    PaintObject::setPickingEnabled(false);
    for (const auto &member : qAsConst(m_members))
        member->setPickingEnabled(enabled);
    // Kept for members adopted later, which get it in adoptMember.
    m_pickingEnabled = enabled;
}

QVector<Qt3DCore::QEntity *> Group::solidEntities() const
{
    QVector<Qt3DCore::QEntity *> entities;
    for (const auto &member : m_members)
        entities += member->solidEntities();
    return entities;
}

OrientedBox Group::boundingBox() const
{
    const float inf = std::numeric_limits<float>::infinity();
    QVector3D low(inf, inf, inf);
    QVector3D high(-inf, -inf, -inf);
    for (const auto &member : m_members)
        extendByBox(member->boundingBox(), &low, &high);
    // With no members the limits are still infinite, and their sum would be NaN.
    if (m_members.isEmpty())
        low = high = QVector3D();
    OrientedBox box;
    const QVector3D centre = (low + high) * 0.5f;
    const QVector3D size = high - low;
    auto *t = transform();
    if (!t) {
        box.centre = centre;
        box.size = size;
        return box;
    }
    const QVector3D scale = t->scale3D();
    box.orientation = t->rotation();
    box.centre = t->translation() + box.orientation.rotatedVector(scale * centre);
    const QVector3D scaled = scale * size;
    // A mirrored group has a negative scale, but edge lengths stay positive: at scale -1 a size of
    // 4 stays 4, while a centre at x 2 goes to -2 before the turn.
    box.size = QVector3D(std::abs(scaled.x()), std::abs(scaled.y()), std::abs(scaled.z()));
    return box;
}

void Group::adoptMember(const QSharedPointer<PaintObject> &member)
{
    if (!member)
        return;
    m_members.append(member);
    member->setOwner(this);
    member->setPickingEnabled(m_pickingEnabled);
    connect(member.data(), &PaintObject::membersChanged, this, &PaintObject::membersChanged);
    // The member's id is dropped for the group's own, and nested groups repeat this outwards.
    // Since id() is read when the click comes, a later setId counts.
    connect(member.data(), &PaintObject::picked, this,
            [this](uint, int modifiers) { emit picked(id(), modifiers); });
    connect(member.data(), &PaintObject::strayPressed, this, &PaintObject::strayPressed);
}

void Group::releaseRetired()
{
    // Deletes the members that nobody else still holds a shared pointer to.
    m_retired.clear();
}
