#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantMap>
#include <QtCore/QVector>
#include <QtGui/QVector3D>

class PaintEntity;
class PaintObject;

// The scene's unit conversions for the documents: lengths shown in millimetres, the scene in
// scene units.
class SceneUnits : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double mmPerUnit READ mmPerUnit CONSTANT)
    Q_PROPERTY(double plateTop READ plateTop CONSTANT)

public:
    explicit SceneUnits(QObject *parent = nullptr);

    static double mmPerUnit();
    // Height of the plate's top face, in scene units.
    static double plateTop();

    Q_INVOKABLE static double toMm(double units);
    Q_INVOKABLE static double toUnits(double mm);
    // What the position fields show for the object, in mm: X and Y of the middle of what they
    // move from the plate's centre, Z of its lowest point above the plate's top.
    Q_INVOKABLE static QVector3D shownPosition(PaintObject *object);
    // The position to move the object to (what PaintObject::move takes) for it to show `shown`.
    Q_INVOKABLE static QVector3D translationFor(PaintObject *object, const QVector3D &shown);
    // Which of the values the panels show differ among the objects, so that their fields stay
    // blank: "position" and "angle", three flags each for X, Y and Z (the shown position as the
    // fields round it); "shape", one flag per shape value among the objects of the first one's
    // kind; "color", whether they are not all of one colour.
    static QVariantMap differences(const QVector<PaintObject *> &objects);
    // The same for the scene's selection, the active object first.
    Q_INVOKABLE static QVariantMap selectionDifferences(PaintEntity *scene);
};
