#include "scene/selectionmark.h"

#include <cstring>

#include <QtCore/QMetaObject>
#include <QtGui/QColor>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>

#include "paintobjects/paintobject.h"
#include "scene/linemesh.h"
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

    // The other selected objects' outlines: one line mesh for all of them, so that a thousand
    // selected objects cost one entity.
    m_outlines = new LineMesh(this, material);
    setEnabled(false);
}

PaintEntity *SelectionMark::scene() const
{
    return m_scene.data();
}

void SelectionMark::setScene(PaintEntity *scene)
{
    disconnect(m_sceneConnection);
    disconnect(m_selectionConnection);
    m_scene = scene;
    if (scene) {
        // Announced again when the selected curve's selected control point changes.
        m_sceneConnection = connect(scene, &PaintEntity::activePaintObjectChanged, this, [this] {
            follow(m_scene ? m_scene->activePaintObject() : nullptr);
        });
        m_selectionConnection =
                connect(scene, &PaintEntity::selectionChanged, this, &SelectionMark::followOthers);
    }
    follow(scene ? scene->activePaintObject() : nullptr);
    followOthers();
}

QVector<PaintObject *> SelectionMark::outlined() const
{
    QVector<PaintObject *> objects;
    for (const auto &object : m_others) {
        if (object)
            objects.append(object);
    }
    return objects;
}

QVector<QVector3D> SelectionMark::outlinePoints() const
{
    return m_outlinePoints;
}

void SelectionMark::followOthers()
{
    for (const auto &connection : qAsConst(m_otherConnections))
        disconnect(connection);
    m_otherConnections.clear();
    m_others.clear();
    if (m_scene) {
        const QVector<PaintObject *> selection = m_scene->selectedPaintObjects();
        for (PaintObject *object : selection) {
            if (object == m_scene->activePaintObject())
                continue;
            m_others.append(object);
            m_otherConnections.append(connect(object, &PaintObject::shapeChanged, this,
                                              &SelectionMark::scheduleOutlines));
            if (Qt3DCore::QTransform *transform = object->transform())
                m_otherConnections.append(connect(transform, &Qt3DCore::QTransform::matrixChanged,
                                                  this, &SelectionMark::scheduleOutlines));
        }
    }
    drawOutlines();
}

void SelectionMark::scheduleOutlines()
{
    if (m_outlinesScheduled)
        return;
    m_outlinesScheduled = true;
    QMetaObject::invokeMethod(this, &SelectionMark::drawOutlines, Qt::QueuedConnection);
}

void SelectionMark::drawOutlines()
{
    m_outlinesScheduled = false;
    // The twelve edges of a box by the corners they join, corners numbered by their bits x, y, z.
    static const int edges[12][2] = { { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 }, { 0, 2 }, { 1, 3 },
                                      { 4, 6 }, { 5, 7 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };
    m_outlinePoints.clear();
    m_outlinePoints.reserve(m_others.size() * 24);
    for (const auto &object : qAsConst(m_others)) {
        if (!object)
            continue;
        const OrientedBox box = object->sceneBoundingBox();
        const QVector3D half =
                box.size * 0.5f + QVector3D(objectMargin, objectMargin, objectMargin);
        QVector3D corners[8];
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D local((corner & 1) ? half.x() : -half.x(),
                                  (corner & 2) ? half.y() : -half.y(),
                                  (corner & 4) ? half.z() : -half.z());
            corners[corner] = box.centre + box.orientation.rotatedVector(local);
        }
        for (const auto &edge : edges) {
            m_outlinePoints.append(corners[edge[0]]);
            m_outlinePoints.append(corners[edge[1]]);
        }
    }
    m_outlines->setPoints(m_outlinePoints);
    // The mark shows while anything is selected, the active object framed or not.
    setEnabled(m_target || !m_outlinePoints.isEmpty());
}

void SelectionMark::follow(PaintObject *object)
{
    forget();
    m_target = object;
    m_objectFrame->setEnabled(object != nullptr);
    if (!object) {
        m_partFrame->setEnabled(false);
        setEnabled(!m_outlinePoints.isEmpty());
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
    m_objectFrame->setBox(m_target->sceneBoundingBox());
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
