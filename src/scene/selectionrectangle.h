#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QVector>
#include <QtGui/QMatrix4x4>

#include "paintobjects/orientedbox.h"

class QQuickItem;
class PaintEntity;
namespace Qt3DRender {
class QCamera;
}

// The rectangle a drag of the select tool draws when it starts on the empty plate: the objects
// whose boxes lie wholly inside it when the button comes up are selected, added to the selection
// with Shift or Ctrl held. A press on an object is the object's click and starts none.
class SelectionRectangle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(Qt3DRender::QCamera *camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    // The rectangle in the view's coordinates while a drag draws it.
    Q_PROPERTY(QRectF rectangle READ rectangle NOTIFY rectangleChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit SelectionRectangle(QObject *parent = nullptr);
    ~SelectionRectangle() override;

    QQuickItem *view() const;
    void setView(QQuickItem *view);
    Qt3DRender::QCamera *camera() const;
    void setCamera(Qt3DRender::QCamera *camera);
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
    void viewChanged();
    void cameraChanged();
    void sceneChanged();
    void rectangleChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressHitsObject(const QPointF &viewPoint) const;
    QMatrix4x4 viewProjection() const;
    void finish(int modifiers);
    void setActive(bool active);

    QPointer<QQuickItem> m_view;
    QPointer<Qt3DRender::QCamera> m_camera;
    QPointer<PaintEntity> m_scene;
    QPointF m_pressPoint;
    QRectF m_rectangle;
    bool m_pressed = false;
    bool m_active = false;
    bool m_endedADrag = false;
};
