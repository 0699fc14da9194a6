#pragma once

#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QVector3D>
#include <QtWidgets/QUndoStack>

class PaintEntity;
class PaintObject;

// The scene's undo history as the documents see it: every edit the user makes goes through here
// and becomes a named step on a QUndoStack; paints and deletes are recorded from the scene's own
// signals. After an undo or a redo the selection is announced again, so the panels show the
// restored values.
class SceneHistory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stepsChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stepsChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY stepsChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY stepsChanged)
    Q_PROPERTY(int index READ index NOTIFY stepsChanged)
    Q_PROPERTY(QStringList stepNames READ stepNames NOTIFY stepsChanged)
    Q_PROPERTY(bool clean READ isClean NOTIFY cleanChanged)
    Q_PROPERTY(int mergeInterval READ mergeInterval WRITE setMergeInterval)
    Q_PROPERTY(bool gestureHeld READ isGestureHeld WRITE setGestureHeld NOTIFY gestureHeldChanged)

public:
    explicit SceneHistory(QObject *parent = nullptr);
    ~SceneHistory() override;

    PaintEntity *scene() const;
    // Starts an empty history for this scene.
    void setScene(PaintEntity *scene);
    QUndoStack *stack();
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    // How many steps are done: 0 before the first.
    int index() const;
    QStringList stepNames() const;
    bool isClean() const;
    // Edits further apart than this (in ms) are separate steps even through the same control.
    int mergeInterval() const;
    void setMergeInterval(int ms);
    // Whether the user holds a panel's control (a slider or dial pressed). While held, the edits
    // through that control make one step however slowly they come; letting go ends the step.
    bool isGestureHeld() const;
    void setGestureHeld(bool held);

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Undoes or redoes up to the state after `index` steps.
    Q_INVOKABLE void setIndex(int index);
    // Forgets every step: a new or opened scene starts here.
    Q_INVOKABLE void clear();
    // The scene as it is now is the saved one.
    Q_INVOKABLE void setClean();
    // No step leads back to a saved scene (one restored from a recovery copy, say).
    void forgetCleanState();
    // The next edit starts a new step even through the same control of the same object.
    Q_INVOKABLE void endBurst();

    // The edits the panels make, each applied to the object and recorded as a step; an edit that
    // changes nothing makes no step.
    Q_INVOKABLE void moveObject(PaintObject *object, const QVector3D &position);
    // A move by a key: a new press is a step of its own, and the repeats of a held key go on
    // with it (as long as they come within the merge interval).
    Q_INVOKABLE void nudgeObject(PaintObject *object, const QVector3D &step, bool repeated);
    Q_INVOKABLE void turnObject(PaintObject *object, const QVector3D &angle);
    Q_INVOKABLE void reshapeObject(PaintObject *object, const QVector<qreal> &parameters);
    Q_INVOKABLE void editText(PaintObject *object, const QString &text);
    // A text's face (one of ShippedFonts::names()) and the depth of its letters in scene units;
    // each change is a step of its own.
    Q_INVOKABLE void setTextFont(PaintObject *object, const QString &fontName);
    Q_INVOKABLE void setTextDepth(PaintObject *object, qreal depth);
    // The colour of new objects and, with the select tool, of the selected object (a step).
    Q_INVOKABLE void setActiveColor(const QString &color);
    // Makes the object a hole, or a solid again (a step).
    Q_INVOKABLE void setHole(PaintObject *object, bool hole);

signals:
    void sceneChanged();
    void stepsChanged();
    void cleanChanged(bool clean);
    void gestureHeldChanged(bool held);

private:
    void recordPaint(PaintObject *object);
    void recordDeletion(PaintObject *object);
    // Makes the edit on the object and pushes it as a Command step, unless it changed nothing.
    template<typename Command>
    void recordEdit(PaintObject *object, int control, const std::function<void()> &edit);
    bool acceptsEditOf(const PaintObject *object);
    // Runs an undo, redo or jump with the panels' echoes of the restored values ignored.
    void restore(const std::function<void()> &step);

    QUndoStack m_stack;
    QPointer<PaintEntity> m_scene;
    QVector<QMetaObject::Connection> m_sceneConnections;
    // The step the last edit pushed or merged into, and when: the next edit of the same object
    // through the same control merges into it while it is recent.
    QPointer<PaintObject> m_burstObject;
    int m_burstCommandId = -1;
    int m_burstIndex = -1;
    int m_burstControl = -1;
    int m_burstStackIndex = -1;
    QElapsedTimer m_burstClock;
    // A pause this long (a key let go, a hand off the mouse) ends a burst.
    int m_mergeInterval = 600;
    bool m_gestureHeld = false;
    bool m_restoring = false;
};
