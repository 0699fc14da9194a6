/*
 * Keeps what the drags share: the history they edit through, the switch and the snap step.
 * Changing the history or switching off calls the subclass's cancel() before the field changes, so
 * it still works with the old state. A new snap step cancels nothing and counts from the next time
 * it is read.
 */
#include "view/objectdrag.h"

#include "document/scenehistory.h"
#include "scene/paintentity.h"

ObjectDrag::ObjectDrag(Watch watch, QObject *parent)
    : ViewInput(watch, parent)
{
}

ObjectDrag::~ObjectDrag() = default;

SceneHistory *ObjectDrag::history() const
{
    return m_history;
}

void ObjectDrag::setHistory(SceneHistory *history)
{
    if (history == m_history)
        return;
    // The drag under way goes back through the history that holds it.
    cancel();
    m_history = history;
    emit historyChanged();
}

bool ObjectDrag::isEnabled() const
{
    return m_enabled;
}

void ObjectDrag::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (!enabled)
        cancel();
    m_enabled = enabled;
    emit enabledChanged();
}

double ObjectDrag::snapStep() const
{
    return m_snapStep;
}

void ObjectDrag::setSnapStep(double step)
{
    if (step == m_snapStep)
        return;
    m_snapStep = step;
    emit snapStepChanged();
}

PaintEntity *ObjectDrag::scene() const
{
    return m_history ? m_history->scene() : nullptr;
}
