#pragma once

#include "paintobjects/paintobject.h"

namespace Qt3DExtras {
class QCylinderMesh;
}

// A tube along a quadratic Bezier curve, built from short cylinders between points sampled on
// it, with a small sphere on each of its three control points. Its own entity carries only the
// picker; the spheres and cylinders are child entities.
class Curve final : public PaintObject
{
    Q_OBJECT

public:
    Curve(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate);

    // Moves the selected control point to an absolute world position.
    void move(QVector3D position) override;
    void update(QVector<qreal> parameters) override;
    QString color() const override;
    void setColor(QString name) override;
    QVector<qreal> parameters() const override;
    void extendTo(QVector3D coordinate) override;
    // The transform of the selected control sphere: position, rotation and both animations
    // act on that sphere.
    Qt3DCore::QTransform *transform() const override;
    // The tube's segments; the control spheres are handles, not part of the body.
    QVector<Qt3DCore::QEntity *> solidEntities() const override;
    // One tube swept along the curve's points with a cap at each end: the segments the view
    // draws overlap at their ends, which no closed solid may.
    bool exportSurface(QVector<QVector3D> *vertices, QVector<quint32> *indices) const override;
    // The box around the tube and its three control spheres, along the scene's axes.
    OrientedBox boundingBox() const override;
    bool selectedPartBox(OrientedBox *box) const override;
    // A tube is its own mirror image: mirroring reflects the control points through the box's
    // centre and keeps no mirror of its own.
    void setMirror(const QVector3D &mirror) override;
    void mirrorAcross(int axis) override;

    QVector<QVector3D> controlPoints() const;
    int selectedControlPoint() const;
    // Puts the three control points and the selected one back as they were; ignores a list of
    // any other length and clamps the selection into range.
    void setControlPoints(const QVector<QVector3D> &points, int selected);

    static constexpr int curvePointCount = 40;
    static constexpr int controlPointCount = 3;
    static constexpr int segmentCount = curvePointCount - 1;
    static constexpr float tubeRadius = 0.05f;
    // Corners around the tube: the view's segments and the exported tube alike.
    static constexpr int tubeSlices = 96;

protected:
    void createMaterial() override;

private slots:
    void onClicked(Qt3DRender::QPickEvent *event) override;

private:
    void calculateCurvePoints();
    void updateCurveEntities();
    static Qt3DCore::QTransform *transformOf(const Qt3DCore::QEntity *entity);
    static Qt3DExtras::QCylinderMesh *cylinderOf(const Qt3DCore::QEntity *entity);

    QVector<QVector3D> m_curvePoints;
    QVector<QVector3D> m_controlPoints;
    QVector<Qt3DCore::QEntity *> m_controlPointEntities;
    QVector<Qt3DCore::QEntity *> m_segmentEntities;
    int m_selectedControlPoint = 0;
};
