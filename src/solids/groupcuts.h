#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include "geometry/axisbox.h"
#include "paintobjects/orientedbox.h"
#include "solids/solidjobs.h"

namespace Qt3DCore {
class QEntity;
class QTransform;
}
namespace Qt3DRender {
class QBuffer;
class QGeometryRenderer;
}
namespace Qt3DExtras {
class QDiffuseSpecularMaterial;
}
class Group;
class PaintEntity;
class PaintObject;
class WireBox;

// Shows every group of the scene that holds holes as its cut: the union of its solids minus its
// holes, in the colour of its first solid, with the holes drawn translucent where they are. An
// edit of the group or a member asks the jobs for a new cut; the view keeps the last one until
// it comes. A cut that cannot be made leaves the group drawn uncut in a red frame and says why in
// problem().
class GroupCuts : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit GroupCuts(QObject *parent = nullptr);
    ~GroupCuts() override;

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    // Why the last group whose cut failed is drawn uncut; empty while every cut is made.
    QString problem() const;
    // True while some group waits for its cut.
    Q_INVOKABLE bool isBusy() const;
    // The triangles of the group's cut as drawn now; 0 while it is drawn uncut.
    int shownTriangles(const Group *group) const;
    // The scene box of the group's cut as drawn now; empty while it is drawn uncut.
    AxisBox shownBounds(const Group *group) const;
    // The group's cut as drawn now, in the group's own frame; empty while it is drawn uncut.
    ExportMesh shownMesh(const Group *group) const;
    // True while the group is drawn uncut for a failed cut, framed by a red warning mark.
    bool isWarned(const Group *group) const;
    // The box the warning mark's bars run along, as drawn now.
    OrientedBox warningFrame(const Group *group) const;

signals:
    void sceneChanged();
    void problemChanged();

private:
    struct Shown
    {
        QPointer<Group> group;
        QVector<QMetaObject::Connection> connections;
        // The members followed for edits of their own, and how.
        QVector<QPointer<PaintObject>> followed;
        QVector<QMetaObject::Connection> memberConnections;
        Qt3DCore::QEntity *cut = nullptr;
        // The group's transform, copied: the cut's mesh is in the group's frame.
        Qt3DCore::QTransform *placement = nullptr;
        Qt3DRender::QGeometryRenderer *renderer = nullptr;
        Qt3DRender::QBuffer *buffer = nullptr;
        Qt3DExtras::QDiffuseSpecularMaterial *material = nullptr;
        QString failure;
        // The red frame round a group whose cut failed.
        Qt3DCore::QEntity *warning = nullptr;
        WireBox *warningFrame = nullptr;
        int triangles = 0;
        // The cut as drawn, in the group's frame, and its box.
        ExportMesh mesh;
        AxisBox bounds;
    };

    void rescan();
    void track(uint key, Group *group);
    void untrack(uint key);
    void schedule(uint key);
    void requestDirty();
    void showResult(uint key, const SolidResult &result);
    void followMembers(Shown &shown, uint key);
    void place(uint key);
    void warn(uint key, bool failed);
    void conceal(Shown &shown, bool concealed);
    void updateProblem();
    QString nameOf(const Group *group) const;

    QPointer<PaintEntity> m_scene;
    QVector<QMetaObject::Connection> m_sceneConnections;
    SolidJobs m_jobs;
    QHash<uint, Shown> m_shown;
    QHash<const Group *, uint> m_keys;
    uint m_nextKey = 1;
    QSet<uint> m_dirty;
    QTimer m_requestTimer;
    QString m_problem;
};
