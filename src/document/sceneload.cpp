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
    return m_built;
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
    QElapsedTimer clock;
    clock.start();
    int builtNow = 0;
    while ((m_stepLimit == 0 || builtNow < m_stepLimit) && buildOne()) {
        ++builtNow;
        if (clock.elapsed() >= stepBudgetMs)
            break;
    }
    if (builtNow > 0)
        emit progressed();
    if (m_built == m_total) {
        m_steps.stop();
        emit allBuilt();
    }
}

bool SceneLoad::buildOne()
{
    if (m_done || !m_scene || m_built == m_total)
        return false;
    m_scene->stagePaintObject(m_states.at(m_built));
    ++m_built;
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
    // The states are in the scene now; the copy would only hold memory.
    m_states = {};
}
