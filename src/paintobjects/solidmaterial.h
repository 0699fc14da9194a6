#pragma once

#include <QtGui/QColor>
#include <Qt3DRender/QMaterial>

namespace Qt3DRender {
class QEffect;
class QParameter;
} // namespace Qt3DRender

// The look of a solid object: Qt 3D's diffuse-specular shading with the object's colour as the
// ambient colour. Its own part is its colours alone; the effect (the techniques, render passes
// and shader programs, some thirty Qt 3D nodes) is one for every solid of a scene, kept by the
// scene's topmost node. Qt 3D looks each shader program's builder up among all the builders of
// the scene whenever a shader changes, so with an effect of its own per object the first frame
// of a big scene took seconds.
class SolidMaterial final : public Qt3DRender::QMaterial
{
    Q_OBJECT

public:
    // `scene` is any node of the scene the material will be used in: the effect is looked for,
    // or made, under its topmost ancestor. Without one, the material keeps its effect to itself.
    explicit SolidMaterial(Qt3DCore::QNode *scene);

    QColor ambient() const;
    void setAmbient(const QColor &color);
    // As Qt 3D's own material gives them, in a variant.
    QVariant diffuse() const;
    void setDiffuse(const QColor &color);
    QVariant specular() const;
    void setSpecular(const QColor &color);
    float shininess() const;
    void setShininess(float shininess);
    bool isAlphaBlendingEnabled() const;
    // See-through solids blend with what is behind them and leave the depth buffer as it was.
    void setAlphaBlendingEnabled(bool enabled);

private:
    static Qt3DRender::QEffect *sharedEffect(Qt3DCore::QNode *scene, bool alphaBlending);

    Qt3DRender::QParameter *m_ambient = nullptr;
    Qt3DRender::QParameter *m_diffuse = nullptr;
    Qt3DRender::QParameter *m_specular = nullptr;
    Qt3DRender::QParameter *m_shininess = nullptr;
    bool m_alphaBlending = false;
};
