#include "document/objectstate.h"

#include <QtCore/QDebug>
#include <QtCore/QMetaEnum>
#include <Qt3DCore/QTransform>

#include "paintobjects/curve.h"
#include "paintobjects/extrudedtext.h"

namespace {

QMetaEnum typeEnum()
{
    return QMetaEnum::fromType<PaintObject::Type>();
}

// Shape values travel as floats inside Qt 3D: compare them the way they are stored.
bool sameFloats(const QVector<qreal> &a, const QVector<qreal> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (float(a[i]) != float(b[i]))
            return false;
    }
    return true;
}

} // namespace

ObjectState ObjectState::capture(const PaintObject &object)
{
    ObjectState state;
    state.type = object.type();
    state.color = object.color();
    state.hole = object.isHole();
    const int valueCount = shapeValueNames(state.type).size();
    state.shapeValues = object.parameters().mid(0, valueCount);

    if (const auto *curve = qobject_cast<const Curve *>(&object)) {
        state.controlPoints = curve->controlPoints();
        state.selectedControlPoint = curve->selectedControlPoint();
        return state;
    }
    if (const auto *text = qobject_cast<const ExtrudedText *>(&object)) {
        state.text = text->text();
        state.fontName = text->fontName();
        state.depth = text->depth();
    }
    if (const auto *t = object.transform()) {
        state.translation = t->translation();
        state.rotation = QVector3D(t->rotationX(), t->rotationY(), t->rotationZ());
        state.scale = object.restScale();
    }
    // A text's size is its scale: the shape value follows the scale at rest, not mid-pulse.
    if (state.type == PaintObject::Type::ExtrudedText && !state.shapeValues.isEmpty())
        state.shapeValues[0] = state.scale.x();
    return state;
}

void ObjectState::applyTo(PaintObject &object) const
{
    object.stopAnimations();
    if (auto *curve = qobject_cast<Curve *>(&object)) {
        curve->setControlPoints(controlPoints, selectedControlPoint);
        object.setColor(color);
        object.setHole(hole);
        return;
    }
    // The kinds' update() wants the full parameter vector and moves the object along its
    // length axis: set the shape first, then the transform as it was.
    QVector<qreal> values = object.parameters();
    for (int i = 0; i < shapeValues.size() && i < values.size(); ++i)
        values[i] = shapeValues[i];
    object.update(values);
    if (auto *t = object.transform()) {
        t->setTranslation(translation);
        t->setRotationX(rotation.x());
        t->setRotationY(rotation.y());
        t->setRotationZ(rotation.z());
        t->setScale3D(scale);
    }
    // After the scale: the text's mesh is extruded by its depth over its scale.
    if (auto *extrudedText = qobject_cast<ExtrudedText *>(&object)) {
        extrudedText->updateText(text);
        extrudedText->setFontName(fontName);
        extrudedText->setDepth(depth);
    }
    object.setColor(color);
    object.setHole(hole);
}

QString ObjectState::kindName(PaintObject::Type type)
{
    if (type == PaintObject::Type::None)
        return QString();
    return QString::fromLatin1(typeEnum().valueToKey(int(type)));
}

PaintObject::Type ObjectState::kindFromName(const QString &name)
{
    bool ok = false;
    const int value = typeEnum().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? PaintObject::Type(value) : PaintObject::Type::None;
}

QStringList ObjectState::shapeValueNames(PaintObject::Type type)
{
    switch (type) {
    case PaintObject::Type::Cuboid:
        return { QStringLiteral("xExtent"), QStringLiteral("yExtent"), QStringLiteral("zExtent") };
    case PaintObject::Type::Sphere:
        return { QStringLiteral("radius") };
    case PaintObject::Type::Cone:
        return { QStringLiteral("length"), QStringLiteral("bottomRadius"),
                 QStringLiteral("topRadius") };
    case PaintObject::Type::Cylinder:
        return { QStringLiteral("length"), QStringLiteral("radius") };
    case PaintObject::Type::Torus:
        return { QStringLiteral("minorRadius"), QStringLiteral("radius") };
    case PaintObject::Type::ExtrudedText:
        return { QStringLiteral("scale") };
    case PaintObject::Type::Curve:
    case PaintObject::Type::None:
        break;
    }
    return {};
}

bool ObjectState::operator==(const ObjectState &other) const
{
    return type == other.type && color == other.color && translation == other.translation
            && rotation == other.rotation && scale == other.scale
            && sameFloats(shapeValues, other.shapeValues) && text == other.text
            && fontName == other.fontName && float(depth) == float(other.depth)
            && controlPoints == other.controlPoints
            && selectedControlPoint == other.selectedControlPoint && hole == other.hole;
}

QDebug operator<<(QDebug debug, const ObjectState &state)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ObjectState(" << ObjectState::kindName(state.type) << ' ' << state.color
                    << " t=" << state.translation << " r=" << state.rotation << " s=" << state.scale
                    << " values=" << state.shapeValues;
    if (!state.text.isNull())
        debug << " text=" << state.text << " font=" << state.fontName << " depth=" << state.depth;
    if (!state.controlPoints.isEmpty())
        debug << " points=" << state.controlPoints << " selected=" << state.selectedControlPoint;
    if (state.hole)
        debug << " hole";
    return debug << ')';
}
