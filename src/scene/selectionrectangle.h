#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QVector>
#include <QtGui/QMatrix4x4>

#include "paintobjects/orientedbox.h"
#include "view/viewinput.h"

class PaintEntity;

// The rectangle a drag of the select tool draws when it starts on the empty plate: the objects
// whose boxes lie wholly inside it when the button comes up are selected, added to the selection
// with Shift or Ctrl held. A press on an object is the object's click and starts none.
class SelectionRectangle : public ViewInput
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    // The rectangle in the view's coordinates while a drag draws it.
    Q_PROPERTY(QRectF rectangle READ rectangle NOTIFY rectangleChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit SelectionRectangle(QObject *parent = nullptr);
    ~SelectionRectangle() override;

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    QRectF rectangle() const;
    bool isActive() const;

    // Whether a drag that began here ended as a rectangle: the click the plate gets after it is
    // no click on the empty plate.
    Q_INVOKABLE bool endedADrag() const;

    // The indices of the boxes whose eight corners all project into the rectangle, given in the
    // coordinates of a view of that size.
    static QVector<int> boxesInside(const QVector<OrientedBox> &boxes,
                                    const QMatrix4x4 &viewProjection, const QSizeF &viewSize,
                                    const QRectF &rectangle);
    // Whether the ray from origin along direction meets the box.
    static bool rayMeetsBox(const QVector3D &origin, const QVector3D &direction,
                            const OrientedBox &box);

    // How far, in pixels, the pointer goes before a press becomes a rectangle.
    static constexpr qreal dragThreshold = 4;

signals:
    void sceneChanged();
    void rectangleChanged();
    void activeChanged();

protected:
    bool viewEvent(QEvent *event) override;

private:
    bool pressHitsObject(const QPointF &viewPoint) const;
    QMatrix4x4 viewProjection() const;
    void finish(int modifiers);
    void setActive(bool active);

    QPointer<PaintEntity> m_scene;
    QPointF m_pressPoint;
    QRectF m_rectangle;
    bool m_pressed = false;
    bool m_active = false;
    bool m_endedADrag = false;
};
