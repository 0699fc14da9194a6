/*
 * Lets tests find the Qt 3D components behind a paint object, emit clicks on its picker and
 * compare geometry with a tolerance. Lookups start at the object's transform and climb the entity
 * tree to the picker. COMPARE_NEAR picks the fuzzyEqual overload by the type of the actual value
 * and prints both values through describe on a mismatch.
 */
#pragma once

#include <cmath>

#include <QtCore/QDebug>
#include <QtCore/QVector>
#include <QtGui/QQuaternion>
#include <QtGui/QVector3D>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "paintobjects/paintobject.h"

// Reaches a paint object's Qt 3D nodes from the outside and feeds it clicks, the way the picker
// would deliver them.
namespace PaintObjectTesting {

template<typename T>
T *componentOf(const Qt3DCore::QEntity *entity)
{
    // The first match in component order wins, and subclasses of T count too. The entity must not
    // be null.
    for (auto *component : entity->components()) {
        if (auto *match = qobject_cast<T *>(component))
            return match;
    }
    return nullptr;
}

// The entity that carries the object's picker; for a curve, the parent of its control spheres.
inline Qt3DCore::QEntity *entityOf(const PaintObject *object)
{
    // Gives null when the transform has no entity or no ancestor carries a picker.
    Qt3DCore::QEntity *entity = object->transform()->entities().value(0);
    while (entity && !componentOf<Qt3DRender::QObjectPicker>(entity))
        entity = entity->parentEntity();
    return entity;
}

inline Qt3DRender::QObjectPicker *pickerOf(const PaintObject *object)
{
    return componentOf<Qt3DRender::QObjectPicker>(entityOf(object));
}

inline void click(const PaintObject *object,
                  Qt3DRender::QPickEvent::Buttons button = Qt3DRender::QPickEvent::LeftButton,
                  const QVector3D &worldIntersection = QVector3D())
{
    // The event lives on the stack, so receivers may use it only while the signal is being
    // emitted.
    Qt3DRender::QPickEvent event(QPointF(), worldIntersection, worldIntersection, 0.0f, button,
                                 int(button), 0);
    emit pickerOf(object)->clicked(&event);
}

inline bool fuzzyEqual(const QVector3D &a, const QVector3D &b, float tolerance = 1e-4f)
{
    // Measures the distance between the points, not each coordinate alone.
    return (a - b).length() <= tolerance;
}

inline bool fuzzyEqual(qreal a, qreal b, qreal tolerance = 1e-5)
{
    return std::abs(a - b) <= tolerance;
}

inline bool fuzzyEqual(const QVector<qreal> &a, const QVector<qreal> &b, qreal tolerance = 1e-5)
{
    // Comparing sizes first keeps the loop from indexing past the shorter vector.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    }
    return true;
}

template<typename T>
QByteArray describe(const T &actual, const T &expected)
{
    QString text;
    // The temporary QDebug ends with this statement, so the text is complete before it is
    // converted.
    QDebug(&text).nospace() << "actual " << actual << ", expected " << expected;
    return text.toUtf8();
}

} // namespace PaintObjectTesting

// Single-precision geometry never lands exactly: compare within a small tolerance.
#define COMPARE_NEAR(actual, expected) \
    do { \
        const auto actualValue_ = (actual); \
        const decltype(actualValue_) expectedValue_ = (expected); \
        QVERIFY2(PaintObjectTesting::fuzzyEqual(actualValue_, expectedValue_), \
                 PaintObjectTesting::describe(actualValue_, expectedValue_).constData()); \
    } while (false)
