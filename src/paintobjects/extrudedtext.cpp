#include "paintobjects/extrudedtext.h"

#include <cmath>

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QExtrudedTextMesh>

namespace {
constexpr float depth = 0.25f;
constexpr float tilt = 45.0f;
// Drag distance along x that makes the text one unit of scale.
constexpr float dragPerScale = 2.5f;
constexpr float defaultScale = 1.0f;
} // namespace

ExtrudedText::ExtrudedText(Qt3DCore::QNode *parent, uint id, const QVector3D &coordinate)
    : PaintObject(parent, id)
{
    setType(Type::ExtrudedText);
    auto *mesh = new Qt3DExtras::QExtrudedTextMesh;
    mesh->setDepth(depth);
    mesh->setText(m_text);
    auto *transform = new Qt3DCore::QTransform;
    transform->setTranslation(QVector3D(coordinate.x(), coordinate.y(), plateTop));
    transform->setScale(0);
    transform->setRotationX(tilt);
    addShapeComponents(coordinate, mesh, transform);
}

QString ExtrudedText::text() const
{
    return m_text;
}

void ExtrudedText::updateText(QString text)
{
    m_text = text;
    if (auto *mesh = component<Qt3DExtras::QExtrudedTextMesh>())
        mesh->setText(text.isEmpty() ? QStringLiteral("-") : text);
}

void ExtrudedText::update(QVector<qreal> parameters)
{
    auto *t = transform();
    if (parameters.isEmpty() || !t)
        return;
    t->setScale(parameters[0]);
}

QVector<qreal> ExtrudedText::parameters() const
{
    auto *t = transform();
    return { t ? qreal(t->scale()) : 0.0 };
}

void ExtrudedText::extendTo(QVector3D coordinate)
{
    if (auto *t = transform())
        t->setScale(std::abs(coordinate.x() - startPoint().x()) / dragPerScale);
}

bool ExtrudedText::placeAtDefaultSize()
{
    auto *t = transform();
    if (t)
        t->setScale(defaultScale);
    return t != nullptr;
}
