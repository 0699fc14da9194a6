#pragma once

#include <QtCore/QPointer>
#include <QtCore/QPointF>
#include <QtCore/QVector>
#include <QtGui/QVector3D>

#include "document/objectstate.h"
#include "view/objectdrag.h"

class PaintObject;

// Drags objects over the plate with the select tool, answered at the mouse events: a press on
// an object and a drag from there move it in X and Y at its height, following the pressed point
// and snapped to the step; a press that moves less than a few pixels is a click and moves
// nothing; Escape puts it back. One drag is one undo step.
class MoveDrag : public ObjectDrag
{
    Q_OBJECT
    Q_PROPERTY(bool dragging READ isDragging NOTIFY draggingChanged)
    // Where the pointer is in the view, and where the dragged object now reads (mm).
    Q_PROPERTY(QPointF pointer READ pointer NOTIFY moved)
    Q_PROPERTY(QVector3D shownPosition READ shownPosition NOTIFY moved)

public:
    explicit MoveDrag(QObject *parent = nullptr);
    ~MoveDrag() override;

    bool isDragging() const;
    QPointF pointer() const;
    QVector3D shownPosition() const;

    // A press that moves further than this (in pixels, either way) is a drag.
    static constexpr int clickTolerance = 4;

    // The objects that a drag from `pressed` moves, each with its state when the drag began.
    QVector<PaintObject *> objectsToMove(PaintObject *pressed) const;
    // Moves the objects `offset` from where they were when the drag began.
    void moveObjects(const QVector3D &offset);

    // Ends a drag under way, leaving the objects where they are or putting them back.
    Q_INVOKABLE void finish();
    void cancel() override;

signals:
    void draggingChanged();
    void moved();

protected:
    bool viewEvent(QEvent *event) override;

private:
    void press(const QPointF &at);
    void drag(const QPointF &at, bool snap);
    void forget();

    // The object pressed, the pixel and the point of it pressed, until the button comes up.
    QPointer<PaintObject> m_pressed;
    QPointF m_pressPixel;
    QVector3D m_pressPoint;
    bool m_dragging = false;
    QVector<QPointer<PaintObject>> m_objects;
    QVector<ObjectState> m_starts;
    QPointF m_pointer;
    QVector3D m_shownPosition;
};
