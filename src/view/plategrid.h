#pragma once

#include <QtCore/QSizeF>
#include <QtGui/QColor>
#include <Qt3DCore/QEntity>

namespace Qt3DRender {
class QBuffer;
class QGeometryRenderer;
}

// The grid drawn on the plate's top: a thin line every 10 mm and a stronger one every 50 mm, in
// darker tones of the plate's own colour, just above its face so that the two never fight.
class PlateGrid : public Qt3DCore::QEntity
{
    Q_OBJECT
    // The plate's top face: its size and height.
    Q_PROPERTY(QSizeF plateSize READ plateSize WRITE setPlateSize NOTIFY plateChanged)
    Q_PROPERTY(float plateTop READ plateTop WRITE setPlateTop NOTIFY plateChanged)
    Q_PROPERTY(QColor plateColor READ plateColor WRITE setPlateColor NOTIFY plateChanged)

public:
    explicit PlateGrid(Qt3DCore::QNode *parent = nullptr);

    QSizeF plateSize() const;
    void setPlateSize(const QSizeF &size);
    float plateTop() const;
    void setPlateTop(float top);
    QColor plateColor() const;
    void setPlateColor(const QColor &color);
    // The number of lines drawn, thin and strong.
    int lineCount() const;

    // In mm: the thin lines' spacing, and every how many of them a strong one lies.
    static constexpr float spacingMm = 10;
    static constexpr int strongEvery = 5;

signals:
    void plateChanged();

private:
    void rebuild();

    QSizeF m_plateSize;
    float m_plateTop = 0;
    QColor m_plateColor = Qt::white;
    int m_lineCount = 0;
    Qt3DRender::QBuffer *m_buffer = nullptr;
    Qt3DRender::QGeometryRenderer *m_renderer = nullptr;
};
