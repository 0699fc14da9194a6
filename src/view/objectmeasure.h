#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <QtGui/QVector3D>

class PaintObject;

// An object's position and size as the user reads them, in millimetres, kept up to date while
// it moves, turns and changes shape.
class ObjectMeasure : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PaintObject *object READ object WRITE setObject NOTIFY objectChanged)
    Q_PROPERTY(QVector3D position READ position NOTIFY measured)
    Q_PROPERTY(QVector3D size READ size NOTIFY measured)

public:
    explicit ObjectMeasure(QObject *parent = nullptr);

    PaintObject *object() const;
    void setObject(PaintObject *object);
    // X and Y of the middle of what the position fields move, from the plate's centre, and Z of
    // its lowest point above the plate's top.
    QVector3D position() const;
    // The whole body's width, depth and height along the scene's axes.
    QVector3D size() const;

    // Measures again: a change that no signal of the object announces.
    Q_INVOKABLE void refresh();

signals:
    void objectChanged();
    void measured();

private:
    QPointer<PaintObject> m_object;
    QVector<QMetaObject::Connection> m_connections;
    QVector3D m_position;
    QVector3D m_size;
};
