#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <Qt3DCore/QEntity>

class PaintEntity;
class PaintObject;
class WireBox;

// The frame drawn around the scene's selected object, and around a curve's selected control
// point; it follows the object's moves, turns and reshapes, and shows nothing without a
// selection. A sibling of the scene controller, whose children are the objects alone.
class SelectionMark : public Qt3DCore::QEntity
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene)

public:
    explicit SelectionMark(Qt3DCore::QNode *parent = nullptr);

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    // The object framed now, or null.
    PaintObject *target() const;
    // The frames as shown; the part frame is enabled for a curve only.
    WireBox *objectFrame() const;
    WireBox *partFrame() const;

    // A colour that no object can have: none of the palette's and unlike the plate's.
    static const char colorName[];

private:
    // Frames the object from now on, or nothing for null; a second call with the same object
    // picks up a change of its selected part.
    void follow(PaintObject *object);
    void refresh();
    void forget();

    QPointer<PaintEntity> m_scene;
    QPointer<PaintObject> m_target;
    QVector<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_sceneConnection;
    WireBox *m_objectFrame = nullptr;
    WireBox *m_partFrame = nullptr;
};
