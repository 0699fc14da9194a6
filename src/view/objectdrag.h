#pragma once

#include <QtCore/QPointer>

#include "view/viewinput.h"

class PaintEntity;
class SceneHistory;

// A drag of the select tool that edits the scene's objects through its history, one undo step a
// drag, snapped to a step. Switching it off or giving it another history ends the drag under
// way and puts its objects back.
class ObjectDrag : public ViewInput
{
    Q_OBJECT
    Q_PROPERTY(SceneHistory *history READ history WRITE setHistory NOTIFY historyChanged)
    // Off under every tool but the select tool.
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    // In mm; 0 snaps nothing.
    Q_PROPERTY(double snapStep READ snapStep WRITE setSnapStep NOTIFY snapStepChanged)

public:
    ~ObjectDrag() override;

    SceneHistory *history() const;
    void setHistory(SceneHistory *history);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    double snapStep() const;
    void setSnapStep(double step);

    // Ends the drag under way, its objects back where it found them.
    Q_INVOKABLE virtual void cancel() = 0;

signals:
    void historyChanged();
    void enabledChanged();
    void snapStepChanged();

protected:
    explicit ObjectDrag(Watch watch, QObject *parent = nullptr);

    // The history's scene; none without a history.
    PaintEntity *scene() const;

private:
    QPointer<SceneHistory> m_history;
    bool m_enabled = false;
    double m_snapStep = 1;
};
