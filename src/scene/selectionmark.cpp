#include "scene/selectionmark.h"

#include <QtGui/QColor>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>

#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "scene/wirebox.h"

namespace {
// About two pixels of the view at the default camera distance: thin, but never lost to the
// multisampling.
constexpr float barThickness = 0.07f;
constexpr float objectMargin = 0.12f;
constexpr float partMargin = 0.06f;
} // namespace

const char SelectionMark::colorName[] = "#ffcc00";

SelectionMark::SelectionMark(Qt3DCore::QNode *parent)
    : Qt3DCore::QEntity(parent)
{
    // Both frames' bars share one cube and one material, owned here so that they outlive every
    // bar (a component dies with the first entity that adopted it).
    auto *cube = new Qt3DExtras::QCuboidMesh(this);
    // Without a shine, so that the bars never turn white where the light catches them.
    auto *material = new Qt3DExtras::QDiffuseSpecularMaterial(this);
    material->setAmbient(QColor(colorName));
    material->setDiffuse(QColor(colorName));
    material->setSpecular(QColor(Qt::black));
    m_objectFrame = new WireBox(this, cube, material, barThickness, objectMargin);
    m_partFrame = new WireBox(this, cube, material, barThickness * 0.7f, partMargin);
    setEnabled(false);
}

PaintEntity *SelectionMark::scene() const
{
    return m_scene.data();
}

void SelectionMark::setScene(PaintEntity *scene)
{
    disconnect(m_sceneConnection);
    m_scene = scene;
    if (scene) {
        // Announced again when the selected curve's selected control point changes.
        m_sceneConnection = connect(scene, &PaintEntity::activePaintObjectChanged, this, [this] {
            follow(m_scene ? m_scene->activePaintObject() : nullptr);
        });
    }
    follow(scene ? scene->activePaintObject() : nullptr);
}

void SelectionMark::follow(PaintObject *object)
{
    forget();
    m_target = object;
    if (!object) {
        setEnabled(false);
        return;
    }
    m_connections.append(
            connect(object, &PaintObject::shapeChanged, this, &SelectionMark::refresh));
    m_connections.append(connect(object, &QObject::destroyed, this, [this] { follow(nullptr); }));
    if (Qt3DCore::QTransform *transform = object->transform()) {
        m_connections.append(connect(transform, &Qt3DCore::QTransform::matrixChanged, this,
                                     &SelectionMark::refresh));
    }
    refresh();
    setEnabled(true);
}

PaintObject *SelectionMark::target() const
{
    return m_target.data();
}

WireBox *SelectionMark::objectFrame() const
{
    return m_objectFrame;
}

WireBox *SelectionMark::partFrame() const
{
    return m_partFrame;
}

void SelectionMark::refresh()
{
    if (!m_target)
        return;
    m_objectFrame->setBox(m_target->boundingBox());
    OrientedBox part;
    const bool hasPart = m_target->selectedPartBox(&part);
    if (hasPart)
        m_partFrame->setBox(part);
    m_partFrame->setEnabled(hasPart);
}

void SelectionMark::forget()
{
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}
