#pragma once

#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QVector3D>
#include <QtWidgets/QUndoStack>

#include "document/historymodel.h"
#include "document/objectstate.h"

class PaintEntity;
class PaintObject;
class SceneEditCommand;
struct ObjectState;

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
    Q_PROPERTY(HistoryModel *steps READ steps CONSTANT)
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
    // The steps as rows for a list that follows them one row at a time.
    HistoryModel *steps();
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
    // A drag in the view: the object's whole body (a curve: all its points) goes `offset` from
    // where `start` had it. The moves of one drag make one step; begin and end a drag with
    // endBurst(), so that it merges with no other.
    void moveWhole(PaintObject *object, const ObjectState &start, const QVector3D &offset);
    // A drag of several selected objects: each goes `offset` from where its state in `starts`
    // (in selection order) had it, as one step ("Move 3 Objects"), begun and ended as moveWhole.
    void moveSelectionWhole(const QVector<ObjectState> &starts, const QVector3D &offset);
    // A drag of one of the view's handles on the selection: `edit` sizes, turns or lifts it from
    // where the drag began. The edits of one drag (begun and ended as moveWhole's) make one step
    // named by the handle's kind of edit and the selection ("Reshape Cuboid").
    enum class HandleEdit { Reshape, Turn, Move };
    void editByHandle(HandleEdit kind, const std::function<void()> &edit);
    // Lowers the object until its lowest point rests on the highest thing below its footprint,
    // another object's top or the plate: one step.
    Q_INVOKABLE void dropObject(PaintObject *object);
    Q_INVOKABLE void turnObject(PaintObject *object, const QVector3D &angle);
    Q_INVOKABLE void reshapeObject(PaintObject *object, const QVector<qreal> &parameters);
    Q_INVOKABLE void editText(PaintObject *object, const QString &text);
    // A text's face (one of ShippedFonts::names()) and the depth of its letters in scene units;
    // each change is a step of its own.
    Q_INVOKABLE void setTextFont(PaintObject *object, const QString &fontName);
    Q_INVOKABLE void setTextDepth(PaintObject *object, qreal depth);
    // The colour of new objects and, with the select tool, of the selected objects (a step).
    Q_INVOKABLE void setActiveColor(const QString &color);
    // Makes the object a hole, or a solid again (a step).
    Q_INVOKABLE void setHole(PaintObject *object, bool hole);

    // The edits of the whole selection, each one step named by what it did and to how many
    // ("Move 3 Objects", "Mirror Text"). With one object selected the panels' edits above are
    // the same steps they always were; with several, a typed value goes to each of them.
    enum class Align { Left, CentreX, Right, Front, CentreY, Back, Bottom, Middle, Top };
    Q_ENUM(Align)

    // Moves every selected object by the step; the repeats of a held key make one step.
    Q_INVOKABLE void nudgeSelection(const QVector3D &step, bool repeated = false);
    // A value typed for the whole selection, also into a field left blank because the objects
    // differ in it: each selected object comes to show `shown` (mm) on the axis (0 x, 1 y, 2 z)
    // of its position fields.
    Q_INVOKABLE void placeSelectionAlong(int axis, qreal shown);
    // Shape value `index` becomes `value` (scene units) for every selected object of the active
    // object's kind.
    Q_INVOKABLE void setSelectionShapeValue(int index, qreal value);
    // Takes every selected object out at once (one selected object shrinks away as the delete
    // tool makes it).
    Q_INVOKABLE void deleteSelection();
    // Copies of the selection beside it, selected. Right after the copies were moved, the next
    // copies repeat that move from them.
    Q_INVOKABLE void duplicateSelection();
    Q_INVOKABLE void groupSelection();
    // Every selected group gives its members back in its place, selected.
    Q_INVOKABLE void ungroupSelection();
    // Lines the selected objects' boxes up against the selection's box.
    Q_INVOKABLE void alignSelection(Align alignment);
    // Spaces the centres of three or more selected objects evenly along the axis (0 x, 1 y),
    // the outermost two staying where they are.
    Q_INVOKABLE void distributeSelection(int axis);
    // Mirrors the selection in the scene's axis (0 x, 1 y, 2 z) through its box's centre.
    Q_INVOKABLE void mirrorSelection(int axis);
    // Puts the objects in after the last one, selected, as one step named "<verb> n Objects";
    // false when they would break the file's limits (a message in error).
    bool insertObjects(const QVector<ObjectState> &states, const QString &verb,
                       QString *error = nullptr);
    // The selected objects' states in list order.
    QVector<ObjectState> selectionStates() const;

    // How far duplicates and pastes onto their originals are put off: 10 mm along x and y.
    static QVector3D copyOffset();
    // "Move Cuboid" for one object of a kind, "Move 3 Objects" for several.
    static QString stepName(const QString &verb, const QVector<ObjectState> &states);

signals:
    void sceneChanged();
    void stepsChanged();
    void cleanChanged(bool clean);
    void gestureHeldChanged(bool held);

private:
    // Makes the edit on the selected objects and pushes it as one step of changes in place,
    // unless it changed nothing. A burst of the same edit of the same objects merges.
    void recordSelectionEdit(const QString &name, const std::function<void()> &edit,
                             bool mergesBurst = false);
    // Pushes a step that takes the objects at removed out and puts the inserted ones in.
    void pushRebuild(const QString &name, const QVector<int> &removed,
                     const QVector<QPair<int, ObjectState>> &inserted,
                     const QVector<int> &selected);
    QVector<PaintObject *> selection();
    // Whether the selected objects are all in one frame: of the list, or members of one group.
    // Aligns and mirrors measure their boxes there.
    bool selectionInOneFrame() const;
    QString selectionStepName(const QString &verb) const;
    void recordPaint(PaintObject *object);
    void recordDeletion(PaintObject *object);
    // Makes the edit on the object and pushes it as a Command step, unless it changed nothing.
    template<typename Command>
    void recordEdit(PaintObject *object, int control, const std::function<void()> &edit);
    bool acceptsEditOf(const PaintObject *object);
    // Runs an undo, redo or jump with the panels' echoes of the restored values ignored.
    void restore(const std::function<void()> &step);

    QUndoStack m_stack;
    HistoryModel m_steps { &m_stack };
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
    // The last duplicate: where its originals were and the copies it made, so that the next one
    // can repeat a move of the copies.
    QVector<QPointer<PaintObject>> m_lastCopies;
    QVector3D m_lastCopyOrigin;
    QVector3D m_lastCopyOffset;
    // The merge step of the last selection edit and when it was pushed.
    QString m_selectionBurstName;
    QVector<int> m_selectionBurstIndices;
};
