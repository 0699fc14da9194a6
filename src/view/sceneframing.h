#pragma once

#include <QtCore/QObject>
#include <QtCore/QSizeF>
#include <QtGui/QVector3D>

class PaintEntity;

// What the camera frames for Fit All: every object of the scene, or the plate when it is empty.
class SceneFraming : public QObject
{
    Q_OBJECT

public:
    explicit SceneFraming(QObject *parent = nullptr);

    // The centre of what is framed.
    Q_INVOKABLE static QVector3D centre(PaintEntity *scene, const QSizeF &plate);
    // The camera's distance from that centre for it to fill the view.
    Q_INVOKABLE static float distance(PaintEntity *scene, const QSizeF &plate, float fovDegrees,
                                      float aspect);
    Q_INVOKABLE static float orthographicHalfHeight(float distance, float fovDegrees);
};
