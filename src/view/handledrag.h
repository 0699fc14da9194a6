#pragma once

#include <QtCore/QPointer>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QQuaternion>
#include <QtGui/QVector3D>

#include "document/objectstate.h"
#include "geometry/axisbox.h"
#include "view/handlegeometry.h"
#include "view/objectdrag.h"

class PaintEntity;
class PaintObject;

// The handles on the selected object and their drags, answered at the mouse events: a size
// handle changes the kind's own shape values with the opposite side staying, a turn handle
// turns it about its axis through its centre, the lift handle raises and lowers it. Every drag
// snaps (Alt: free), Shift keeps a size drag's proportions, Escape puts the object back, and one
// drag is one undo step. It watches the window, so that a press on a handle reaches nothing
// else: not the move drag, not Qt 3D's pick. Switched off, under every tool but the select tool,
// it shows no handles.
class HandleDrag : public ObjectDrag
{
    Q_OBJECT
    // The handles to draw, their places and sizes read by index; `revision` grows with each
    // new layout. A new count comes from the event loop: the drawing makes and deletes Qt 3D
    // nodes for it, which must not happen inside Qt 3D's pick callbacks (a click selects).
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int revision READ revision NOTIFY handlesChanged)
    Q_PROPERTY(bool dragging READ isDragging NOTIFY draggingChanged)
    // The handle under the pointer (or dragged), -1 for none, and what it does.
    Q_PROPERTY(int hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY hoveredChanged)
    // While a handle is dragged: the new size, angle or height, and where the pointer is.
    Q_PROPERTY(QString readout READ readout NOTIFY dragged)
    Q_PROPERTY(QPointF pointer READ pointer NOTIFY pointerMoved)

public:
    enum Kind { Size, Turn, Lift };
    Q_ENUM(Kind)

    explicit HandleDrag(QObject *parent = nullptr);
    ~HandleDrag() override;

    int count() const;
    int revision() const;
    bool isDragging() const;
    int hovered() const;
    QString toolTip() const;
    QString readout() const;
    QPointF pointer() const;

    Q_INVOKABLE int kindAt(int index) const;
    Q_INVOKABLE int axisAt(int index) const;
    Q_INVOKABLE QVector3D pointAt(int index) const;
    Q_INVOKABLE float scaleAt(int index) const;
    // How a handle's mesh turns: a ring faces the camera, so that it never shows edge on; the
    // others stand as they are.
    Q_INVOKABLE QQuaternion turnOfMeshAt(int index) const;
    // The handles as they stand now, for the tests and the drawing alike.
    QVector<HandleGeometry::Handle> handles() const;

    // Lays the handles out again: the camera, the view or the object changed.
    Q_INVOKABLE void relayout();
    void cancel() override;

signals:
    void handlesChanged();
    void countChanged();
    void draggingChanged();
    void hoveredChanged();
    void dragged();
    void pointerMoved();

protected:
    bool viewEvent(QEvent *event) override;

private:
    void watchScene();
    PaintObject *target() const;
    void follow(PaintObject *object);
    HandleGeometry::Camera currentCamera() const;
    bool press(const QPointF &at);
    void drag(const QPointF &at, Qt::KeyboardModifiers modifiers);
    void finish();
    void setHovered(int index);
    void applyDrag(PaintObject *object, const QPointF &at, Qt::KeyboardModifiers modifiers);
    // Shows a size drag by the object's transform when the new shape values only scale its mesh,
    // so that no mesh is made anew at each pointer move; false when they do more.
    bool previewSize(PaintObject *object, const QVector3D &size);
    void reshape(PaintObject *object, const QVector3D &size);
    // Takes the preview back: the transform as the drag found it.
    void endPreview();

    QMetaObject::Connection m_historyConnection;
    QPointer<PaintEntity> m_watchedScene;
    QPointer<PaintObject> m_followed;
    QVector<QMetaObject::Connection> m_followConnections;
    QVector<QMetaObject::Connection> m_cameraConnections;
    QVector<HandleGeometry::Handle> m_handles;
    int m_revision = 0;
    int m_shownCount = 0;
    int m_hovered = -1;
    // The drag under way: the handle, the object's state and box when it began, the press.
    bool m_dragging = false;
    HandleGeometry::Handle m_handle;
    QPointer<PaintObject> m_object;
    ObjectState m_start;
    AxisBox m_startBox;
    Ray m_pressRay;
    QPointF m_pressPixel;
    QPointF m_pointer;
    QString m_readout;
    // A size drag shown by the transform: the size asked for last, set for real at the release.
    bool m_previewing = false;
    QVector3D m_previewedSize;
};
