#pragma once

#include "paintobjects/paintobject.h"

// A line of extruded 3D text standing on the plate, tilted back, in one of the shipped fonts; its
// size is a uniform scale, and its depth a length of its own.
class ExtrudedText final : public PaintObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString fontName READ fontName)
    Q_PROPERTY(qreal depth READ depth)

public:
    // The depth of a new text, in scene units.
    static constexpr qreal defaultDepth = 0.25;

    ExtrudedText(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate);

    // The depth a text of this scale had before texts had a depth of their own: the scale made
    // the letters deeper as it made them taller.
    static qreal depthAtScale(qreal scale) { return defaultDepth * scale; }

    // The text as it was typed, empty included.
    QString text() const;
    // Shows the text; an empty one shows as "-", so the mesh never keeps a stale shape.
    Q_INVOKABLE void updateText(QString text);
    // The shipped face the outline is made from (ShippedFonts::names()).
    QString fontName() const;
    // A face that is not shipped gives the default one.
    void setFontName(const QString &name);
    // The depth of the letters in scene units, whatever their size.
    qreal depth() const;
    void setDepth(qreal depth);

    void update(QVector<qreal> parameters) override;
    QVector<qreal> parameters() const override;
    void extendTo(QVector3D coordinate) override;
    bool placeAtDefaultSize() override;

protected:
    void meshExtent(QVector3D *min, QVector3D *max) const override;

private:
    // The mesh is extruded by the depth divided by the scale, which the transform then undoes.
    void updateMeshDepth(float scale);

    QString m_text = QStringLiteral("Text");
    QString m_fontName;
    qreal m_depth = defaultDepth;
};
