#include "document/sceneload.h"

#include <utility>

#include "scene/paintentity.h"

SceneLoad::SceneLoad(PaintEntity *scene, QVector<ObjectState> states, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
    , m_states(std::move(states))
    , m_total(m_states.size())
{
    // A zero interval runs a step whenever the event loop has nothing else to do, the window's
    // frames and input first.
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &SceneLoad::step);
}

SceneLoad::~SceneLoad()
{
    cancel();
}

int SceneLoad::total() const
{
    return m_total;
}

int SceneLoad::built() const
{
    return (m_built + m_inScene) / 2;
}

bool SceneLoad::isDone() const
{
    return m_done;
}

void SceneLoad::setStepLimit(int objects)
{
    m_stepLimit = qMax(0, objects);
}

void SceneLoad::start()
{
    if (!m_done)
        m_steps.start();
}

void SceneLoad::cancel()
{
    m_steps.stop();
    if (m_done)
        return;
    m_done = true;
    if (m_scene)
        m_scene->discardStaged();
}

void SceneLoad::step()
{
    // The objects the step before brought in had the window's frame in between to reach Qt 3D;
    // the frame that shows them in place then has only that to do.
    if (m_inScene == m_total) {
        m_steps.stop();
        emit allBuilt();
        return;
    }
    const qint64 budget = m_sinceStep.isValid()
            ? qBound(qint64(stepBudgetMs), m_sinceStep.elapsed(), qint64(longestStepBudgetMs))
            : stepBudgetMs;
    QElapsedTimer clock;
    clock.start();
    int doneNow = 0;
    while ((m_stepLimit == 0 || doneNow < m_stepLimit) && takeOne()) {
        ++doneNow;
        if (clock.elapsed() >= budget)
            break;
    }
    m_sinceStep.start();
    if (doneNow > 0)
        emit progressed();
    else
        m_steps.stop(); // the scene is gone
}

bool SceneLoad::buildOne()
{
    if (m_done || !m_scene || m_built == m_total)
        return false;
    m_scene->stagePaintObject(m_states.at(m_built));
    ++m_built;
    return true;
}

bool SceneLoad::takeOne()
{
    if (buildOne())
        return true;
    if (m_done || !m_scene || m_built < m_total || !m_scene->bringNextStagedIn())
        return false;
    ++m_inScene;
    return true;
}

void SceneLoad::commit()
{
    m_steps.stop();
    if (m_done)
        return;
    // What no step built yet comes now: a commit never leaves objects out.
    while (buildOne()) { }
    m_done = true;
    if (m_scene)
        m_scene->commitStaged();
    m_inScene = m_built;
    // The states are in the scene now; the copy would only hold memory.
    m_states = {};
}
