#pragma once

#include "paintobjects/paintobject.h"

// A cone standing on the plate, its base rim at the dragged point.
class Cone final : public PaintObject
{
    Q_OBJECT

public:
    Cone(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate);

    void update(QVector<qreal> parameters) override;
    QVector<qreal> parameters() const override;
    void extendTo(QVector3D coordinate) override;
    bool placeAtDefaultSize() override;

protected:
    void meshExtent(QVector3D *min, QVector3D *max) const override;
};
