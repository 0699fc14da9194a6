#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVector>

#include "document/objectstate.h"

class PaintEntity;

// Brings a file's objects into the scene a step at a time from the event loop, so that the
// window keeps drawing and answering while a big scene comes in. Each step builds objects for a
// slice of time; they are staged in the scene (see PaintEntity::stagePaintObject()), and the
// last step puts them in place of the scene's own in one change. Until then the scene's list,
// selection and history are those of before, and cancel() leaves them so.
class SceneLoad : public QObject
{
    Q_OBJECT

public:
    // The time one step builds objects for; the window draws and takes input between steps.
    static constexpr int stepBudgetMs = 25;

    SceneLoad(PaintEntity *scene, QVector<ObjectState> states, QObject *parent = nullptr);
    // A load neither finished nor cancelled is cancelled.
    ~SceneLoad() override;

    int total() const;
    int built() const;
    bool isDone() const;
    // At most this many objects a step besides the time budget; 0 for no limit.
    void setStepLimit(int objects);

    // Takes steps from the event loop until every object is built.
    void start();
    // Builds what is left at once, and the objects built take the place of the scene's in one
    // change; the load is done.
    void commit();
    // Drops what was built: the scene is as it was before the load began.
    void cancel();

signals:
    // After each step that built objects.
    void progressed();
    // Every object is built; commit() puts them in place.
    void allBuilt();

private:
    void step();
    bool buildOne();

    QPointer<PaintEntity> m_scene;
    QVector<ObjectState> m_states;
    int m_total = 0;
    int m_built = 0;
    int m_stepLimit = 0;
    bool m_done = false;
    QTimer m_steps;
};
