#pragma once

#include <memory>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QTimer>
#include <QtCore/QVector>
#include <QtGui/QVector3D>
#include <Qt3DCore/QEntity>

#include "paintobjects/paintobject.h"

class Group;
class PaintObject;
class StagingRoot;
struct ObjectState;

// The scene controller: owns every paint object, turns presses and drags on the base plate into
// new objects, and selects or deletes the objects that are clicked, by the active tool.
class PaintEntity : public Qt3DCore::QEntity
{
    Q_OBJECT
    Q_PROPERTY(ToolType activeTool READ activeTool WRITE setActiveTool)
    Q_PROPERTY(
            PaintObject *activePaintObject READ activePaintObject NOTIFY activePaintObjectChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(bool groupSelected READ isGroupSelected NOTIFY selectionChanged)
    Q_PROPERTY(int objectCount READ objectCount NOTIFY paintObjectsChanged)

public:
    enum class ToolType {
        Select,
        Delete,
        Cuboid,
        Sphere,
        Cone,
        Cylinder,
        Torus,
        ExtrudedText,
        Curve
    };
    Q_ENUM(ToolType)

    explicit PaintEntity(Qt3DCore::QNode *parent = nullptr);
    ~PaintEntity() override;

    ToolType activeTool() const;
    void setActiveTool(ToolType tool);
    PaintObject *activePaintObject() const;
    QString activeColor() const;
    // The live objects in list order; an object's position is its id.
    QVector<PaintObject *> paintObjects() const;

    Q_INVOKABLE void onBasePlaneMousePressed(const QVector3D &coordinate);
    Q_INVOKABLE void onBasePlaneMouseMoved(const QVector3D &coordinate);
    // The end of a paint gesture (the button released): an object the drag never sized takes
    // its kind's default size, or is dropped if its kind has none; one that stays is announced.
    Q_INVOKABLE void finishPaint();
    // A paint gesture that turned into something else: the object being painted goes.
    Q_INVOKABLE void cancelPaint();
    Q_INVOKABLE void setActiveColor(const QString &color);
    // Selects an object of this scene (also a member of a group) alone, without a pulse; null
    // clears the selection.
    Q_INVOKABLE void setActivePaintObject(PaintObject *object);
    // What a click on the object at index does under the select tool: it pulses and is selected
    // alone; with Shift or Ctrl held it is added to the selection, or taken out if it was in.
    Q_INVOKABLE void selectPaintObjectAt(int index, int modifiers = 0);

    // The selected objects in the order they were selected; the active object, the one
    // selected last, is among them whenever there is one.
    QVector<PaintObject *> selectedPaintObjects() const;
    int selectionCount() const;
    // Whether a group is among the selected objects.
    bool isGroupSelected() const;
    int objectCount() const;
    Q_INVOKABLE bool isSelected(PaintObject *object) const;
    // Makes these objects of the scene the selection, the last one active.
    void setSelection(const QVector<PaintObject *> &objects);
    // The same for objects given by index, for the documents (an index out of range is left out).
    Q_INVOKABLE void selectIndices(const QVector<int> &indices);
    // The selected objects' indices, ascending; members of groups have none of their own.
    Q_INVOKABLE QVector<int> selectedIndices() const;
    // Whether the selection is of members of groups (chosen in the object list) rather than of
    // objects of the list; it never holds both.
    Q_INVOKABLE bool selectionHoldsMembers() const;
    // Adds the object to the selection and makes it active, or takes it out.
    Q_INVOKABLE void toggleSelected(PaintObject *object);
    // The click that Qt 3D sends when a drag of the object ends over it selects nothing: the
    // drag kept the selection it moved. Any other pick forgets it.
    void ignoreClickOn(PaintObject *object);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // What a click on the object at index does under the delete tool: it shrinks away and goes.
    Q_INVOKABLE void deletePaintObjectAt(int index);
    // Deletes the selected object as the delete tool would; nothing without a selection.
    Q_INVOKABLE void deleteActivePaintObject();
    // Moves the selected object (a curve's selected control point) by the step.
    Q_INVOKABLE void nudgeActivePaintObject(const QVector3D &step);

    // Builds an object of the state's kind at index (clamped to 0..count), gives it the state
    // and moves the objects after it up one id. Returns null for a state of no kind.
    PaintObject *insertPaintObject(int index, const ObjectState &state);
    // Makes the objects at these indices (ascending, at least one) one group at the first of
    // them, moving the live objects into it rather than making them anew, and selects it.
    Group *groupObjectsAt(const QVector<int> &indices);
    // The group at index gives its live members back: they take the places given (ascending,
    // one per member, in the list after the step), each placed where it shows in the scene, and
    // are selected. Returns them, or nothing when index holds no group or places do not fit.
    QVector<PaintObject *> ungroupObjectAt(int index, const QVector<int> &places);
    // Takes the object at index out of the scene at once, without its shrink.
    void removePaintObjectAt(int index);
    // Removes every object at once.
    void clear();
    // Between these, adds, removals and selections announce the list's and the selection's
    // changes once, at the end: a step that rebuilds a thousand objects tells the list, the mark
    // and the panels once.
    void beginChanges();
    void endChanges();
    // Ends every running delete shrink at once, taking its object out: afterwards the list holds
    // only objects that stay.
    void finishDeletions();
    // Tells the documents again that the selection is what it is, so that panels show the values
    // of an object that changed under them.
    void reannounceSelection();

    // A scene that replaces this one a step at a time. A staged object is built outside the
    // scene, where Qt 3D does not know it, so that building and dropping it costs Qt 3D nothing,
    // while the list, the selection, the history and the view still hold the objects of before.
    // Returns null for a state of no kind.
    PaintObject *stagePaintObject(const ObjectState &state);
    int stagedCount() const;
    // Moves the next staged object into the scene, hidden, so that Qt 3D takes the new objects
    // on a few a frame before they are put in place; false when all of them are in.
    bool bringNextStagedIn();
    int stagedInSceneCount() const;
    // The staged objects, shown, take the place of the list's, in one change; those not yet
    // in the scene come in at once.
    void commitStaged();
    // The staged objects go; the scene is as it was. Those never brought in cost Qt 3D nothing.
    void discardStaged();
    // What taking the scene apart would destroy: the objects of its list, those staged and those
    // removed but not yet destroyed.
    int heldObjectCount() const;

signals:
    void activePaintObjectChanged();
    // Objects came into or left the selection, or the active one changed.
    void selectionChanged();
    // An object was added to or removed from the list, so ids may have changed.
    void paintObjectsChanged();
    // A paint gesture ended with this object in the scene, at its final size.
    void paintFinished(PaintObject *object);
    // The delete tool hit this object: its shrink starts now, and it leaves the list when the
    // shrink ends.
    void deletionStarted(PaintObject *object);
    // A press on the scene that Qt 3D handed to an object's picker instead of the entity under
    // the pointer; the document treats it as a press on the base plate.
    void strayPress(QVector3D coordinate, int buttons);

private slots:
    void paintObjectPicked(uint pickedId, int modifiers);
    void removePaintObject(uint objectId);

private:
    QSharedPointer<PaintObject> createPaintObject(PaintObject::Type type,
                                                  const QVector3D &coordinate) const;
    void adopt(int index, const QSharedPointer<PaintObject> &object);
    // Makes the list the selection with its last object active, telling whoever listens of what
    // changed; again announces the active object even when it stays the same.
    void announceSelection(const QVector<PaintObject *> &selection, bool again = false);
    // Whether the object is in the list, or a member of a group in it at any depth.
    bool belongsHere(const PaintObject *object) const;
    // Takes out of the selection what is no longer in the scene (members made anew).
    void dropGoneFromSelection();
    void takeOut(int index);
    // Out of the list alive, for a group to take.
    QSharedPointer<PaintObject> takeLive(int index);
    void renumberFrom(int index);
    void announceListChange();
    void releaseRemovedObjects();
    // Whether the object is staged and not yet in the scene (see stagePaintObject()).
    bool isStaged(const PaintObject &object) const;
    // Hidden at once and destroyed from the event loop, a slice of time a turn (see
    // releaseRemovedObjects()).
    void release(const QSharedPointer<PaintObject> &object);
    // Puts the object being painted on the face its press hit, if that was not the plate's.
    void standOnPressedFace(PaintObject *object) const;

    // Holds the staged objects outside the scene; declared before them and before the removed
    // objects, so that it outlives every object it may hold.
    std::unique_ptr<StagingRoot> m_stagingRoot;
    // Objects already out of the list, kept until the event loop comes back: they are removed
    // from inside their own deletion animation's notification, and thousands of them are
    // destroyed over several turns.
    QVector<QSharedPointer<PaintObject>> m_removedObjects;
    // Started whenever removed objects are released: once Qt 3D has let go of their nodes and
    // geometry, the heap they held goes back to the system (the allocator would keep it).
    QTimer m_freedHeapReturn;
    // Since the last slice of removed objects ended, while more wait.
    QElapsedTimer m_releaseTurn;
    QVector<QSharedPointer<PaintObject>> m_objects;
    // Built for a scene that is to replace this one; the first m_stagedInScene of them are in
    // the scene, hidden.
    QVector<QSharedPointer<PaintObject>> m_staged;
    int m_stagedInScene = 0;
    ToolType m_activeTool = ToolType::Cuboid;
    PaintObject *m_activePaintObject = nullptr;
    QVector<PaintObject *> m_selection;
    QPointer<PaintObject> m_clickToIgnore;
    // The object of the paint gesture under way, or null.
    PaintObject *m_paintedObject = nullptr;
    // Where the gesture's press hit the plate, and whether its last move sized the object.
    QVector3D m_paintStart;
    bool m_paintSized = false;
    int m_changesDepth = 0;
    bool m_listChangePending = false;
    // The selection as it was when the outermost beginChanges() came.
    PaintObject *m_activeBeforeChanges = nullptr;
    QVector<PaintObject *> m_selectionBeforeChanges;
    bool m_activeAnnouncedAgain = false;
    QString m_activeColor = QStringLiteral("#b22222");
};
