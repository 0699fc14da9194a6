#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVector>

#include "document/objectstate.h"

class PaintEntity;

// Brings a file's objects into the scene a step at a time from the event loop, so that the
// window keeps drawing and answering while a big scene comes in. Each step works for a slice of
// time. The first steps build the objects outside the scene, where Qt 3D does not know them (see
// PaintEntity::stagePaintObject()), so that a cancel then costs next to nothing; the steps after
// them move the objects into the scene, hidden, so that Qt 3D takes them on a few a frame; the
// last one puts them in place of the scene's own in one change. Until then the scene's list,
// selection and history are those of before, and cancel() leaves them so.
class SceneLoad : public QObject
{
    Q_OBJECT

public:
    // The time a step works for at least; the window draws and takes input between steps.
    static constexpr int stepBudgetMs = 25;
    // A step works as long as the window took between it and the step before, within these
    // bounds. Qt 3D's frames grow with the objects it holds, hidden ones too, and with a step
    // of fixed length their count would grow with the scene as well: the open would take the
    // square of the time.
    static constexpr int longestStepBudgetMs = 100;

    SceneLoad(PaintEntity *scene, QVector<ObjectState> states, QObject *parent = nullptr);
    // A load neither finished nor cancelled is cancelled.
    ~SceneLoad() override;

    int total() const;
    // How far the load has come, in objects: each counts half once built and half once in the
    // scene.
    int built() const;
    bool isDone() const;
    // At most this many objects a step (built or moved in) besides the time budget; 0 for no
    // limit.
    void setStepLimit(int objects);

    // Takes steps from the event loop until every object is built.
    void start();
    // Builds what is left at once, and the objects built take the place of the scene's in one
    // change; the load is done.
    void commit();
    // Drops what was built: the scene is as it was before the load began.
    void cancel();

signals:
    // After each step that did something.
    void progressed();
    // Every object is built and in the scene; commit() puts them in place.
    void allBuilt();

private:
    void step();
    bool buildOne();
    // Builds the next object, or once all are built, moves the next one into the scene.
    bool takeOne();

    QPointer<PaintEntity> m_scene;
    QVector<ObjectState> m_states;
    int m_total = 0;
    int m_built = 0;
    int m_inScene = 0;
    int m_stepLimit = 0;
    bool m_done = false;
    QTimer m_steps;
    // Since the last step ended.
    QElapsedTimer m_sinceStep;
};
