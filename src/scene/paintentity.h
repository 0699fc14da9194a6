#pragma once

#include <QtCore/QSharedPointer>
#include <QtCore/QTimer>
#include <QtCore/QVector>
#include <QtGui/QVector3D>
#include <Qt3DCore/QEntity>

#include "paintobjects/paintobject.h"

class PaintObject;
struct ObjectState;

// The scene controller: owns every paint object, turns presses and drags on the base plate into
// new objects, and selects or deletes the objects that are clicked, by the active tool.
class PaintEntity : public Qt3DCore::QEntity
{
    Q_OBJECT
    Q_PROPERTY(ToolType activeTool READ activeTool WRITE setActiveTool)
    Q_PROPERTY(
            PaintObject *activePaintObject READ activePaintObject NOTIFY activePaintObjectChanged)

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
    // Selects an object of this scene without a pulse; null clears the selection.
    Q_INVOKABLE void setActivePaintObject(PaintObject *object);
    // What a click on the object at index does under the select tool: it pulses and is selected.
    Q_INVOKABLE void selectPaintObjectAt(int index);
    // What a click on the object at index does under the delete tool: it shrinks away and goes.
    Q_INVOKABLE void deletePaintObjectAt(int index);
    // Deletes the selected object as the delete tool would; nothing without a selection.
    Q_INVOKABLE void deleteActivePaintObject();
    // Moves the selected object (a curve's selected control point) by the step.
    Q_INVOKABLE void nudgeActivePaintObject(const QVector3D &step);

    // Builds an object of the state's kind at index (clamped to 0..count), gives it the state
    // and moves the objects after it up one id. Returns null for a state of no kind.
    PaintObject *insertPaintObject(int index, const ObjectState &state);
    // Takes the object at index out of the scene at once, without its shrink.
    void removePaintObjectAt(int index);
    // Removes every object at once.
    void clear();
    // Replaces every object by objects built from the states, in their order, and tells of the
    // new list once: a list shown in a view is read once, not once an object.
    void replaceAll(const QVector<ObjectState> &states);
    // Ends every running delete shrink at once, taking its object out: afterwards the list holds
    // only objects that stay.
    void finishDeletions();
    // Tells the documents again that the selection is what it is, so that panels show the values
    // of an object that changed under them.
    void reannounceSelection();

signals:
    void activePaintObjectChanged();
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
    void paintObjectPicked(uint pickedId);
    void removePaintObject(uint objectId);

private:
    QSharedPointer<PaintObject> createPaintObject(PaintObject::Type type,
                                                  const QVector3D &coordinate) const;
    void adopt(int index, const QSharedPointer<PaintObject> &object);
    void announceSelection(PaintObject *object);
    void takeOut(int index);
    void renumberFrom(int index);
    void releaseRemovedObjects();
    // paintObjectsChanged(), unless replaceAll() holds it back for its one at the end.
    void announceListChange();

    // Objects already out of the list, kept until the event loop comes back: they are removed
    // from inside their own deletion animation's notification.
    QVector<QSharedPointer<PaintObject>> m_removedObjects;
    bool m_holdListChanges = false;
    // Started whenever removed objects are released: once Qt 3D has let go of their nodes and
    // geometry, the heap they held goes back to the system (the allocator would keep it).
    QTimer m_freedHeapReturn;
    QVector<QSharedPointer<PaintObject>> m_objects;
    ToolType m_activeTool = ToolType::Cuboid;
    PaintObject *m_activePaintObject = nullptr;
    // The object of the paint gesture under way, or null.
    PaintObject *m_paintedObject = nullptr;
    // Where the gesture's press hit the plate, and whether its last move sized the object.
    QVector3D m_paintStart;
    bool m_paintSized = false;
    QString m_activeColor = QStringLiteral("#b22222");
};
