#pragma once

#include "paintobjects/paintobject.h"

// A line of extruded 3D text standing on the plate, tilted back; its size is a uniform scale.
class ExtrudedText final : public PaintObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    ExtrudedText(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate);

    // The text as it was typed, empty included.
    QString text() const;
    // Shows the text; an empty one shows as "-", so the mesh never keeps a stale shape.
    Q_INVOKABLE void updateText(QString text);

    void update(QVector<qreal> parameters) override;
    QVector<qreal> parameters() const override;
    void extendTo(QVector3D coordinate) override;
    bool placeAtDefaultSize() override;

protected:
    void meshExtent(QVector3D *min, QVector3D *max) const override;

private:
    QString m_text = QStringLiteral("Text");
};
