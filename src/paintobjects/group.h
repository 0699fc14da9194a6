#pragma once

#include <QtCore/QVector>

#include "paintobjects/paintobject.h"

struct ObjectState;

// Several objects made one: the members' entities hang under the group's own entity, so the
// group's transform moves, turns and mirrors them all at once. A click on any member picks the
// group; its colour is the members' when they share one. Groups nest.
class Group final : public PaintObject
{
    Q_OBJECT

public:
    Group(Qt3DCore::QNode *parent, uint id);
    ~Group() override;

    // The members in the group's order, in the group's own frame.
    QVector<PaintObject *> members() const;
    // Rebuilds the members from the states (each in the group's frame); states of the same kinds
    // as the members there are applied in place.
    void setMembers(const QVector<ObjectState> &states);

    // Takes these live objects as its members, in this order, their entities hung under the
    // group's; at rest (a new group) each stays where it is in the scene.
    void adoptLive(const QVector<QSharedPointer<PaintObject>> &objects);
    // Gives up its members alive, their entities hung under `parent`, each keeping its own
    // transform; the group is left empty.
    QVector<QSharedPointer<PaintObject>> releaseMembers(Qt3DCore::QNode *parent);

    // The centre of the members' box in the scene.
    QVector3D position() const override;
    // Moves the whole group so that its centre comes to the position.
    void move(QVector3D position) override;
    // Turns the group about its centre.
    void rotate(QVector3D angle) override;
    void update(QVector<qreal> parameters) override;
    QVector<qreal> parameters() const override;
    void extendTo(QVector3D coordinate) override;
    // The colour every member has, or an empty name when they differ.
    QString color() const override;
    // Gives every member the colour; an empty or invalid name changes nothing.
    void setColor(QString name) override;
    void setPickingEnabled(bool enabled) override;
    QVector<Qt3DCore::QEntity *> solidEntities() const override;
    // The members' box in the group's frame, placed by the group's transform.
    OrientedBox boundingBox() const override;

    // The deepest nesting a file and the program accept: a group in a group in ... 64 deep.
    static constexpr int maxDepth = 64;

private:
    void adoptMember(const QSharedPointer<PaintObject> &member);
    void releaseRetired();

    QVector<QSharedPointer<PaintObject>> m_members;
    // Members replaced by a rebuild, kept until the event loop comes back: a rebuild may run
    // from a notification of one of them.
    QVector<QSharedPointer<PaintObject>> m_retired;
    bool m_pickingEnabled = false;
};
