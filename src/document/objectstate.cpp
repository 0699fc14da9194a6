/*
 * Copies a paint object's settings out into plain values and puts them back on an object of the
 * same kind. capture() and applyTo() are a pair, so a setting added to one needs its counterpart
 * in the other, and the order of the setters in applyTo() matters. A group holds its members as
 * nested states, so capturing, counting and comparing recurse through them. placedIn() touches no
 * live object: it works out from values alone where a member stands once its group's frame is
 * gone.
 */
#include "document/objectstate.h"

#include <algorithm>

#include <QtCore/QDebug>
#include <QtCore/QMetaEnum>
#include <Qt3DCore/QTransform>

#include "paintobjects/curve.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/group.h"

namespace {

QMetaEnum typeEnum()
{
    return QMetaEnum::fromType<PaintObject::Type>();
}

// Shape values travel as floats inside Qt 3D: compare them the way they are stored.
bool sameFloats(const QVector<qreal> &a, const QVector<qreal> &b)
{
    // The loop below indexes both vectors by the same i, so unequal lengths have to leave first.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // A qreal 0.1 and the same number read back from a float differ as doubles, but both round
        // to one float and count as equal here.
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
    // A group's colour is its members'; it keeps none of its own.
    if (state.type != PaintObject::Type::Group)
        state.color = object.color();
    state.hole = object.isHole();
    // The names also set how many leading parameters belong to the shape: a cuboid keeps the first
    // three, a curve or a group none. Parameters after those are not captured.
    const int valueCount = shapeValueNames(state.type).size();
    state.shapeValues = object.parameters().mid(0, valueCount);

    // A curve's place lies in its points, so it leaves before the transform is read and
    // translation, rotation, scale and mirror stay at their defaults. applyTo() returns early for
    // the same reason.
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
    if (const auto *group = qobject_cast<const Group *>(&object)) {
        const QVector<PaintObject *> members = group->members();
        state.members.reserve(members.size());
        // Each member is captured whole, so a group inside a group brings its own members along.
        for (const PaintObject *member : members)
            state.members.append(capture(*member));
    }
    if (const auto *t = object.transform()) {
        state.translation = t->translation();
        state.rotation = QVector3D(t->rotationX(), t->rotationY(), t->rotationZ());
        // The mirror is read before the scale because it takes the sign off it: a scale at rest of
        // -2 on an axis mirrored with -1 is stored as 2. applyTo() multiplies by the mirror again
        // and gets -2 back.
        state.mirror = object.mirror();
        state.scale = object.restScale() * state.mirror;
    }
    // A text's size is its scale: the shape value follows the scale at rest, not mid-pulse.
    if (state.type == PaintObject::Type::ExtrudedText && !state.shapeValues.isEmpty())
        state.shapeValues[0] = state.scale.x();
    return state;
}

void ObjectState::applyTo(PaintObject &object) const
{
    // Has to come first, so that no running animation goes on changing the values set below.
    object.stopAnimations();
    if (auto *curve = qobject_cast<Curve *>(&object)) {
        curve->setControlPoints(controlPoints, selectedControlPoint);
        object.setColor(color);
        object.setHole(hole);
        return;
    }
    if (auto *group = qobject_cast<Group *>(&object))
        group->setMembers(members);
    object.setMirror(mirror);
    // The kinds' update() wants the full parameter vector and moves the object along its
    // length axis: set the shape first, then the transform as it was.
    QVector<qreal> values = object.parameters();
    // Overwrites the leading parameters only. Those after them keep what the object has now, and
    // the double bound copes with a state that holds fewer or more values than the object takes.
    for (int i = 0; i < shapeValues.size() && i < values.size(); ++i)
        values[i] = shapeValues[i];
    object.update(values);
    if (auto *t = object.transform()) {
        t->setTranslation(translation);
        t->setRotationX(rotation.x());
        t->setRotationY(rotation.y());
        t->setRotationZ(rotation.z());
        t->setScale3D(scale * mirror);
    }
    // After the scale: the text's mesh is extruded by its depth over its scale.
    if (auto *extrudedText = qobject_cast<ExtrudedText *>(&object)) {
        extrudedText->updateText(text);
        extrudedText->setFontName(fontName);
        extrudedText->setDepth(depth);
    }
    // A group's members keep the colours they have; a group shows one only when they share it.
    if (type != PaintObject::Type::Group)
        object.setColor(color);
    object.setHole(hole);
}

// Maps a position by the group's scale and mirror first, then its turn, then its shift. With a
// group at (10, 0, 0), turned 90 degrees about z and scaled by 2, a member at (1, 0, 0) goes to
// (2, 0, 0), then (0, 2, 0), and ends at (10, 2, 0).
ObjectState ObjectState::placedIn(const ObjectState &group) const
{
    ObjectState placed = *this;
    const QVector3D frame = group.scale * group.mirror;
    // States are compared exactly, and a trip through a quaternion and back can change the angles'
    // last digits or give other angles for the same turn. A group that was only moved therefore
    // skips that path.
    const bool turned = group.rotation != QVector3D() || group.mirror != QVector3D(1, 1, 1)
            || group.scale != QVector3D(1, 1, 1);
    if (!turned) {
        // Only a shift: the turn and the sizes stay exactly as they were.
        if (type != PaintObject::Type::Curve)
            placed.translation = translation + group.translation;
        for (QVector3D &point : placed.controlPoints)
            point += group.translation;
        return placed;
    }
    const QQuaternion turn = QQuaternion::fromEulerAngles(group.rotation);
    const auto map = [&](const QVector3D &point) {
        return group.translation + turn.rotatedVector(frame * point);
    };
    if (type != PaintObject::Type::Curve)
        placed.translation = map(translation);
    // A curve has no transform to carry the change, so its points take all of it: shift, turn,
    // scale and mirror.
    for (QVector3D &point : placed.controlPoints)
        point = map(point);
    if (type != PaintObject::Type::Curve) {
        // In the product below the right-hand turn acts first: the member's own, then the group's.
        const QQuaternion own =
                PaintObject::mirroredRotation(QQuaternion::fromEulerAngles(rotation), group.mirror);
        placed.rotation = (turn * own).toEulerAngles();
        // Two mirrors on one axis cancel out: -1 * -1 gives 1.
        placed.mirror = mirror * group.mirror;
    }
    return placed;
}

// An empty group counts as 1, and a group whose deepest member is another plain group as 2.
int ObjectState::nesting() const
{
    int deepest = 0;
    for (const ObjectState &member : members)
        deepest = std::max(deepest, member.nesting());
    return type == PaintObject::Type::Group ? deepest + 1 : 0;
}

// A group counts itself too: one holding a cuboid and a group of two spheres gives 1 + 1 + 3 = 5.
int ObjectState::objectCount() const
{
    int count = 1;
    for (const ObjectState &member : members)
        count += member.objectCount();
    return count;
}

// The name is the enumerator's own spelling. Renaming an enumerator changes what this returns, and
// kindFromName() then answers None for the old name.
QString ObjectState::kindName(PaintObject::Type type)
{
    if (type == PaintObject::Type::None)
        return QString();
    return QString::fromLatin1(typeEnum().valueToKey(int(type)));
}

PaintObject::Type ObjectState::kindFromName(const QString &name)
{
    bool ok = false;
    // keyToValue() returns -1 for an unknown key, so ok decides, not the value.
    const int value = typeEnum().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? PaintObject::Type(value) : PaintObject::Type::None;
}

// The order is a contract with parameters() and update(): capture() and applyTo() match values by
// position, so swapping two names here would mislabel the values without moving them.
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
    case PaintObject::Type::Group:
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
            && selectedControlPoint == other.selectedControlPoint && mirror == other.mirror
            && members == other.members && hole == other.hole;
}

QDebug operator<<(QDebug debug, const ObjectState &state)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ObjectState(" << ObjectState::kindName(state.type) << ' ' << state.color
                    << " t=" << state.translation << " r=" << state.rotation << " s=" << state.scale
                    << " values=" << state.shapeValues;
    // capture() sets the text for text objects only. It stays null for the other kinds, which
    // keeps font and depth out of their output.
    if (!state.text.isNull())
        debug << " text=" << state.text << " font=" << state.fontName << " depth=" << state.depth;
    if (!state.controlPoints.isEmpty())
        debug << " points=" << state.controlPoints << " selected=" << state.selectedControlPoint;
    if (state.mirror != QVector3D(1, 1, 1))
        debug << " mirror=" << state.mirror;
    if (!state.members.isEmpty())
        debug << " members=" << state.members;
    if (state.hole)
        debug << " hole";
    return debug << ')';
}
