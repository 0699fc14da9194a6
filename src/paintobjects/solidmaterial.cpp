#include "paintobjects/solidmaterial.h"

#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DRender/QEffect>
#include <Qt3DRender/QParameter>

#include "paintobjects/stagingroot.h"

SolidMaterial::SolidMaterial(Qt3DCore::QNode *scene)
    : m_ambient(new Qt3DRender::QParameter(QStringLiteral("ka"), QColor(Qt::black)))
    , m_diffuse(new Qt3DRender::QParameter(QStringLiteral("kd"),
                                           QColor::fromRgbF(0.7, 0.7, 0.7, 1.0)))
    , m_specular(new Qt3DRender::QParameter(QStringLiteral("ks"), QColor(Qt::white)))
    , m_shininess(new Qt3DRender::QParameter(QStringLiteral("shininess"), 4.0f))
{
    // A material's parameters come before its effect's, so these colours are the ones drawn.
    addParameter(m_ambient);
    addParameter(m_diffuse);
    addParameter(m_specular);
    addParameter(m_shininess);
    setEffect(sharedEffect(scene ? scene : this, false));
}

QColor SolidMaterial::ambient() const
{
    return m_ambient->value().value<QColor>();
}

void SolidMaterial::setAmbient(const QColor &color)
{
    m_ambient->setValue(color);
}

QVariant SolidMaterial::diffuse() const
{
    return m_diffuse->value();
}

void SolidMaterial::setDiffuse(const QColor &color)
{
    m_diffuse->setValue(color);
}

void SolidMaterial::setSpecular(const QColor &color)
{
    m_specular->setValue(color);
}

QVariant SolidMaterial::specular() const
{
    return m_specular->value();
}

float SolidMaterial::shininess() const
{
    return m_shininess->value().toFloat();
}

void SolidMaterial::setShininess(float shininess)
{
    m_shininess->setValue(shininess);
}

bool SolidMaterial::isAlphaBlendingEnabled() const
{
    return m_alphaBlending;
}

void SolidMaterial::setAlphaBlendingEnabled(bool enabled)
{
    if (enabled == m_alphaBlending)
        return;
    m_alphaBlending = enabled;
    // By now the material is a component of its entity, in the scene it was made for.
    setEffect(sharedEffect(this, enabled));
}

// Qt 3D's own diffuse-specular material, never drawn itself, keeps the effect: its techniques
// for each graphics API and its shader graph are what the solids looked like with a material of
// that kind each. A see-through one keeps the effect with blending.
Qt3DRender::QEffect *SolidMaterial::sharedEffect(Qt3DCore::QNode *scene, bool alphaBlending)
{
    Qt3DCore::QNode *owner = StagingRoot::topmostOf(scene);
    const QString name = alphaBlending ? QStringLiteral("solidMaterialSeeThroughEffect")
                                       : QStringLiteral("solidMaterialEffect");
    auto *keeper = owner->findChild<Qt3DExtras::QDiffuseSpecularMaterial *>(
            name, Qt::FindDirectChildrenOnly);
    if (!keeper) {
        keeper = new Qt3DExtras::QDiffuseSpecularMaterial(owner);
        keeper->setObjectName(name);
        keeper->setAlphaBlendingEnabled(alphaBlending);
    }
    return keeper->effect();
}
