#pragma once

#include <QtTest/QTest>

#include "paintobjects/extrudedtext.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

Q_DECLARE_METATYPE(PaintEntity::ToolType)

// Builds scenes the way a user edits them, for the tests of what keeps a scene: its state, its
// file, its document.
namespace SceneTesting {

// Paints an object with `tool`, then moves, turns (all but a curve), reshapes, recolours and
// retexts it; a curve's move bends it at its selected control point.
inline PaintObject *paintEdited(PaintEntity &scene, PaintEntity::ToolType tool)
{
    scene.setActiveTool(tool);
    scene.setActiveColor(QStringLiteral("#2e8b57"));
    scene.onBasePlaneMousePressed(QVector3D(1, 2, 0.05f));
    scene.onBasePlaneMouseMoved(QVector3D(3.5f, -1.25f, 0.05f));
    scene.finishPaint();
    PaintObject *object = scene.paintObjects().constLast();
    object->move(QVector3D(-4.125f, 3.5f, 0.75f));
    if (tool != PaintEntity::ToolType::Curve)
        object->rotate(QVector3D(12.5f, -30, 71));
    QVector<qreal> values = object->parameters();
    for (int i = 0; i < values.size(); ++i)
        values[i] = 0.3 + 1.7 * (i + 1);
    object->update(values);
    object->setColor(QStringLiteral("#4682b4"));
    if (auto *text = qobject_cast<ExtrudedText *>(object))
        text->updateText(QString());
    return object;
}

// A `tool` column with one row per kind of object.
inline void addKindRows()
{
    using ToolType = PaintEntity::ToolType;
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("cuboid") << ToolType::Cuboid;
    QTest::newRow("sphere") << ToolType::Sphere;
    QTest::newRow("cone") << ToolType::Cone;
    QTest::newRow("cylinder") << ToolType::Cylinder;
    QTest::newRow("torus") << ToolType::Torus;
    QTest::newRow("text") << ToolType::ExtrudedText;
    QTest::newRow("curve") << ToolType::Curve;
}

} // namespace SceneTesting
