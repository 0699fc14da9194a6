/*
 * Turns object states into an indented JSON document and back, and carries lists of them between a
 * live scene and a file on disk. Reading runs from read() through fromJson(), which checks the raw
 * bytes, the syntax, the format and the version before it gives each entry to an ObjectReader.
 * Readers call themselves for group members and share one object counter that lives in fromJson().
 * The first problem ends the whole read and comes back with the path of its field, so no partial
 * list gets out. Writing runs from write() through toJson() and objectToJson(), which bring
 * numbers into the range the reader takes.
 */
#include "document/scenefile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include "document/outputfile.h"
#include "fonts/shippedfonts.h"
#include "paintobjects/curve.h"
#include "paintobjects/group.h"
#include "paintobjects/extrudedtext.h"
#include "scene/paintentity.h"

namespace {

// Writer and reader share these keys. Changing one changes both sides together, but files already
// saved still hold the old word, and the reader would report a required field as missing.
const QString kindKey = QStringLiteral("kind");
const QString colorKey = QStringLiteral("color");
const QString transformKey = QStringLiteral("transform");
const QString translationKey = QStringLiteral("translation");
const QString rotationKey = QStringLiteral("rotation");
const QString scaleKey = QStringLiteral("scale");
const QString textKey = QStringLiteral("text");
const QString fontKey = QStringLiteral("font");
const QString depthKey = QStringLiteral("depth");
const QString controlPointsKey = QStringLiteral("controlPoints");
const QString selectedControlPointKey = QStringLiteral("selectedControlPoint");
const QString mirrorKey = QStringLiteral("mirror");
// The same word as the list at the top of the document, so the path of a member reads
// "objects[3].objects[0]".
const QString membersKey = QStringLiteral("objects");
const QString holeKey = QStringLiteral("hole");

// SceneFile is no QObject and has no tr() of its own; this gives its messages and those of the
// helpers one translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("SceneFile", text);
}

// The shortest decimal that reads back as the same float, so that files show 0.1 rather than
// 0.100000001490116 and still give back every single-precision value exactly.
double readable(float value)
{
    // What the reader refuses is never written: a value typed far beyond the plate's world is
    // kept at the largest one the reader takes.
    const auto limit = float(SceneFile::maxMagnitude);
    // NaN and the infinities become 0, since JSON has no number for them; the finiteness test
    // comes first because clamping a NaN gives NaN back. A finite 2000000 becomes 1000000.
    value = std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f;
    // The shortest form of a float takes far fewer than 32 characters, so the conversion has room
    // for any value and its error code need not be looked at.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars() writes no terminating NUL, so the length comes from where it stopped. The digits
    // are then read as a double, which is what QJsonValue stores.
    return QByteArray(buffer, int(result.ptr - buffer)).toDouble();
}

// The order x, y, z is the one vectorValue() reads back. Components are clamped one by one, so a
// vector beyond the limit on one axis keeps its other two values.
QJsonArray vectorToJson(const QVector3D &v)
{
    return QJsonArray { readable(v.x()), readable(v.y()), readable(v.z()) };
}

// Writes the fields that ObjectReader::read() asks for in an object of this kind; a field added
// here needs its counterpart there. The order of the inserts has no effect on the file, because
// QJsonObject sorts its keys.
QJsonObject objectToJson(const ObjectState &state)
{
    QJsonObject json;
    json.insert(kindKey, ObjectState::kindName(state.type));
    // A group's colour is its members'.
    if (state.type != PaintObject::Type::Group)
        json.insert(colorKey, state.color);
    // Absent means solid, so that files without holes read as they always did.
    if (state.hole)
        json.insert(holeKey, true);
    // A curve is placed by its control points, so it leaves here without a transform, a mirror or
    // shape values. The reader branches off at the same point and would ignore them.
    if (state.type == PaintObject::Type::Curve) {
        QJsonArray points;
        for (const QVector3D &point : state.controlPoints)
            points.append(vectorToJson(point));
        json.insert(controlPointsKey, points);
        json.insert(selectedControlPointKey, state.selectedControlPoint);
        return json;
    }
    json.insert(transformKey,
                QJsonObject { { translationKey, vectorToJson(state.translation) },
                              { rotationKey, vectorToJson(state.rotation) },
                              { scaleKey, vectorToJson(state.scale) } });
    // Left out when nothing is mirrored; the reader then keeps the mirror a new ObjectState starts
    // with.
    if (state.mirror != QVector3D(1, 1, 1))
        json.insert(mirrorKey, vectorToJson(state.mirror));
    // Members are written in full by the same function, so a group inside a group gives a list
    // inside a list.
    if (state.type == PaintObject::Type::Group) {
        QJsonArray members;
        for (const ObjectState &member : state.members)
            members.append(objectToJson(member));
        json.insert(membersKey, members);
    }
    // Names and values belong together by position. A state should carry a value for each name of
    // its kind: a name without one is not written, and the reader refuses the object as
    // incomplete.
    const QStringList names = ObjectState::shapeValueNames(state.type);
    for (int i = 0; i < names.size() && i < state.shapeValues.size(); ++i)
        json.insert(names.at(i), readable(float(state.shapeValues.at(i))));
    // Font and depth are written for each text, though the reader can do without them, so a saved
    // text does not depend on the defaults in readTextLook().
    if (state.type == PaintObject::Type::ExtrudedText) {
        json.insert(textKey, state.text);
        json.insert(fontKey, state.fontName);
        json.insert(depthKey, readable(float(state.depth)));
    }
    return json;
}

// Reads one object's fields under a path such as "objects[3]"; the first problem stops it and
// is kept with the path of the field it is about.
class ObjectReader
{
public:
    // depth: how many groups hold this object; count: the objects read so far in the whole
    // file, members counted, against the file's limit.
    ObjectReader(const QJsonObject &json, const QString &path, int depth, int *count)
        : m_json(json)
        , m_path(path)
        , m_depth(depth)
        , m_count(count)
    {
    }

    // The kind is read first because it decides which other fields are required. On false the
    // state may be half filled and problem() says why; callers drop that state.
    bool read(ObjectState *state)
    {
        QString kind;
        if (!string(m_json, kindKey, &kind))
            return false;
        state->type = ObjectState::kindFromName(kind);
        // Only the first 40 characters of the name are quoted, so that a huge string in a file
        // does not become a huge message.
        if (state->type == PaintObject::Type::None)
            return fail(kindKey, tr("unknown kind \"%1\"").arg(kind.left(40)));
        // The object counts itself before its members are read, so the file's limit holds across
        // all nesting levels. With a limit of 10000 the 10000th object passes and the 10001st is
        // refused.
        if (++*m_count > SceneFile::maxObjects)
            return fail(kindKey,
                        tr("more than %1 objects in the file, group members counted")
                                .arg(SceneFile::maxObjects));
        // A missing key means solid. A null is not a missing key: it is neither undefined nor a
        // boolean and is refused.
        const QJsonValue hole = m_json.value(holeKey);
        if (!hole.isUndefined() && !hole.isBool())
            return fail(holeKey, tr("not true or false"));
        state->hole = hole.toBool(false);
        // A group goes its own way before the colour is asked for, since the writer gives it none.
        // Its hole flag has been read by now and is kept.
        if (state->type == PaintObject::Type::Group)
            return readGroup(state);
        if (!string(m_json, colorKey, &state->color))
            return false;
        // Takes whatever QColor can parse, such as "red" or "#ff0000"; the string is kept as it
        // was written, not turned into one form.
        if (!QColor::isValidColor(state->color))
            return fail(colorKey, tr("\"%1\" is not a colour").arg(state->color.left(40)));
        if (state->type == PaintObject::Type::Curve)
            return readCurve(state);

        if (!readTransform(state))
            return false;
        // All shape values of the kind are required. The list gets its full size first, so that
        // value i stands at the place of name i, as the writer pairs them.
        const QStringList names = ObjectState::shapeValueNames(state->type);
        state->shapeValues.resize(names.size());
        for (int i = 0; i < names.size(); ++i) {
            float value = 0;
            if (!number(m_json.value(names.at(i)), names.at(i), &value))
                return false;
            state->shapeValues[i] = value;
        }
        if (state->type == PaintObject::Type::ExtrudedText) {
            if (!string(m_json, textKey, &state->text))
                return false;
            // size() counts UTF-16 units, so a character outside the basic plane, such as an
            // emoji, counts as two or more.
            if (state->text.size() > SceneFile::maxTextLength)
                return fail(textKey, tr("longer than %1 characters").arg(SceneFile::maxTextLength));
            return readTextLook(state);
        }
        return true;
    }

    // Has something to say only after read() has returned false.
    QString problem() const { return m_problem; }

private:
    bool readTransform(ObjectState *state)
    {
        QJsonObject transform;
        if (!object(transformKey, &transform))
            return false;
        // The prefix goes into messages only, as in "objects[3].transform.scale[0]: not a number";
        // the lookups use the bare key in the nested object.
        const QString transformPath = transformKey + QLatin1Char('.');
        if (!vector(transform, translationKey, transformPath, &state->translation)
            || !vector(transform, rotationKey, transformPath, &state->rotation)
            || !vector(transform, scaleKey, transformPath, &state->scale))
            return false;
        // Absent: nothing mirrored, as in every version-1 file.
        if (m_json.value(mirrorKey).isUndefined())
            return true;
        // The mirror stands beside the transform, not inside it, hence the empty prefix.
        if (!vector(m_json, mirrorKey, QString(), &state->mirror))
            return false;
        // Comparing exactly works because 1 and -1 have exact float forms. A 0 would flatten the
        // object and a 0.5 would be a second scale, so both are refused.
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(state->mirror[axis]) != 1)
                return fail(mirrorKey, tr("not a list of three numbers that are each 1 or -1"));
        }
        return true;
    }

    // Reads the members with one new reader each, a level deeper and on the same counter. An empty
    // list is accepted and gives a group without members.
    bool readGroup(ObjectState *state)
    {
        // m_depth is the number of groups around this one, 0 at the top, so depths 0 to maxDepth -
        // 1 pass. Testing before the members are read also bounds how deep the readers call
        // themselves.
        if (m_depth >= Group::maxDepth)
            return fail(kindKey, tr("groups nest deeper than %1").arg(Group::maxDepth));
        if (!readTransform(state))
            return false;
        const QJsonValue members = m_json.value(membersKey);
        if (members.isUndefined())
            return fail(membersKey, tr("missing"));
        if (!members.isArray())
            return fail(membersKey, tr("not a list"));
        const QJsonArray list = members.toArray();
        state->members.reserve(list.size());
        for (int i = 0; i < list.size(); ++i) {
            const QString path =
                    m_path + QLatin1Char('.') + membersKey + QStringLiteral("[%1]").arg(i);
            // The path already ends at the entry itself, so the message is put together here;
            // fail() would add a field name after it.
            if (!list.at(i).isObject()) {
                m_problem = path + tr(": not an object");
                return false;
            }
            // Kept in a variable of its own because the reader holds a reference to it.
            const QJsonObject json = list.at(i).toObject();
            ObjectReader reader(json, path, m_depth + 1, m_count);
            ObjectState member;
            // The member's message already starts with its full path and is passed up as it is;
            // fail() at each level would put the outer paths in front again.
            if (!reader.read(&member)) {
                m_problem = reader.problem();
                return false;
            }
            state->members.append(member);
        }
        return true;
    }

    // The face and the depth came after the text itself: a file without them gets the face every
    // text had then and the depth its scale gave it.
    bool readTextLook(ObjectState *state)
    {
        // The default stands unless the file names a font. A font that is named but not shipped is
        // refused rather than replaced, so the text does not change its look unnoticed.
        state->fontName = ShippedFonts::defaultName();
        if (m_json.contains(fontKey)) {
            if (!string(m_json, fontKey, &state->fontName))
                return false;
            if (!ShippedFonts::isShipped(state->fontName))
                return fail(fontKey,
                            tr("\"%1\" is none of the fonts Blockwerk ships (%2)")
                                    .arg(state->fontName.left(40),
                                         ShippedFonts::names().join(QStringLiteral(", "))));
        }
        // Needs the shape values, which read() has filled in just before; value(0) is the first of
        // them.
        state->depth = ExtrudedText::depthAtScale(state->shapeValues.value(0));
        if (m_json.contains(depthKey)) {
            float depth = 0;
            if (!number(m_json.value(depthKey), depthKey, &depth))
                return false;
            // Tested after the conversion to float, so a depth such as 1e-50, which becomes 0
            // there, is refused along with 0 and negative numbers.
            if (!(depth > 0))
                return fail(depthKey, tr("not above 0"));
            state->depth = depth;
        }
        return true;
    }

    // Points are appended, so the state has to come in without any, as the fresh states of both
    // callers do. The number of points is settled before the first one is read.
    bool readCurve(ObjectState *state)
    {
        const QJsonValue points = m_json.value(controlPointsKey);
        if (!points.isArray() || points.toArray().size() != Curve::controlPointCount)
            return fail(controlPointsKey,
                        tr("not a list of %1 points").arg(Curve::controlPointCount));
        const QJsonArray list = points.toArray();
        for (int i = 0; i < list.size(); ++i) {
            QVector3D point;
            if (!vectorValue(list.at(i), controlPointsKey + QStringLiteral("[%1]").arg(i), &point))
                return false;
            state->controlPoints.append(point);
        }
        // Anything but a number turns into -1 and fails. A 1.5 fails the comparison with its
        // floor, and the range is checked before the cast, so the cast to int is exact.
        const QJsonValue selected = m_json.value(selectedControlPointKey);
        const double index = selected.toDouble(-1);
        if (!selected.isDouble() || index != std::floor(index) || index < 0
            || index >= Curve::controlPointCount)
            return fail(selectedControlPointKey, tr("not 0, 1 or 2"));
        state->selectedControlPoint = int(index);
        return true;
    }

    // Sets *out before looking for control characters, so after a refusal it may hold the refused
    // text.
    bool string(const QJsonObject &json, const QString &key, QString *out)
    {
        const QJsonValue value = json.value(key);
        if (value.isUndefined())
            return fail(key, tr("missing"));
        if (!value.isString())
            return fail(key, tr("not a string"));
        *out = value.toString();
        // A NUL or a line break cannot be typed into a field; in a colour it would even be
        // ignored ("red\u0000" reads as red).
        const auto control = std::find_if(out->cbegin(), out->cend(), [](QChar c) {
            // Covers the tab as well as NUL and the line breaks, together with DEL at 0x7f.
            return c.unicode() < 0x20 || c.unicode() == 0x7f;
        });
        // Named by its code, since the character itself would not show in a message: a line feed
        // is 10, in hex "a", and reads U+000A.
        if (control != out->cend())
            return fail(key,
                        tr("holds the control character U+%1")
                                .arg(QString::number(control->unicode(), 16)
                                             .toUpper()
                                             .rightJustified(4, QLatin1Char('0'))));
        return true;
    }

    bool object(const QString &key, QJsonObject *out)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isUndefined())
            return fail(key, tr("missing"));
        if (!value.isObject())
            return fail(key, tr("not an object"));
        *out = value.toObject();
        return true;
    }

    // The key is looked up in the given object, while the prefix serves the message alone.
    bool vector(const QJsonObject &json, const QString &key, const QString &prefix, QVector3D *out)
    {
        return vectorValue(json.value(key), prefix + key, out);
    }

    // Works on a value instead of a key because control points are list entries without one. *out
    // is written after all three numbers have passed, so a failure leaves it as it was.
    bool vectorValue(const QJsonValue &value, const QString &field, QVector3D *out)
    {
        if (value.isUndefined())
            return fail(field, tr("missing"));
        const QJsonArray list = value.toArray();
        if (!value.isArray() || list.size() != 3)
            return fail(field, tr("not a list of three numbers"));
        float xyz[3];
        for (int i = 0; i < 3; ++i) {
            if (!number(list.at(i), field + QStringLiteral("[%1]").arg(i), &xyz[i]))
                return false;
        }
        *out = QVector3D(xyz[0], xyz[1], xyz[2]);
        return true;
    }

    // Every number ends up in single precision: one that does not fit is as bad as infinity.
    bool number(const QJsonValue &value, const QString &field, float *out)
    {
        if (value.isUndefined())
            return fail(field, tr("missing"));
        if (!value.isDouble())
            return fail(field, tr("not a number"));
        const double number = value.toDouble();
        // Splits two kinds of refusal: 1e39 does not fit a float and counts as not finite, while
        // 2000000 fits but gets the message with the limit. The limit itself is accepted.
        if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
            return fail(field, tr("not a finite number"));
        // Far inside the single-precision range, so that every product an object's geometry and
        // an export make of its values stays finite, and whatever is read is written back the
        // same.
        if (std::abs(number) > SceneFile::maxMagnitude)
            return fail(field, tr("beyond \u00b1%1").arg(SceneFile::maxMagnitude, 0, 'f', 0));
        *out = float(number);
        return true;
    }

    // Returns false so that a check can end with "return fail(...)". The message reads like
    // "objects[3].color: missing".
    bool fail(const QString &field, const QString &problem)
    {
        m_problem = m_path + QLatin1Char('.') + field + QStringLiteral(": ") + problem;
        return false;
    }

    // A reference: the caller keeps the object alive for as long as the reader is used.
    const QJsonObject &m_json;
    const QString m_path;
    const int m_depth;
    // Points at the counter in fromJson(), which all readers of one document share.
    int *m_count;
    QString m_problem;
};

// The result holds no objects, and its non-empty error makes ok() false. Without a source, as for
// a document from memory, the problem stands alone.
SceneFileResult failure(const QString &source, const QString &problem)
{
    SceneFileResult result;
    result.error = source.isEmpty() ? problem : source + QStringLiteral(": ") + problem;
    return result;
}

} // namespace

// Written into the files and compared exactly on reading, so a change here shuts out all files
// saved before it.
QString SceneFile::formatName()
{
    return QStringLiteral("blockwerk-scene");
}

// Without the dot. read() does not look at the suffix; the content decides.
QString SceneFile::fileSuffix()
{
    return QStringLiteral("blockwerk");
}

// The checks run from the cheapest and clearest to the costly ones, so that a folder or a missing
// file gets its own message instead of whatever open() would say.
SceneFileResult SceneFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, tr("no such file"));
    if (info.isDir())
        return failure(path, tr("is a folder, not a scene file"));
    // A pipe or a device would block the open or the read for as long as nobody writes to it.
    if (!info.isFile())
        return failure(path, tr("is not a regular file"));
    // A first look that spares reading a file known to be too large; exactly 64 MiB still passes.
    if (info.size() > maxFileBytes)
        return failure(path, tr("larger than %1 MiB").arg(maxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, file.errorString());
    // The size on disk can change under us or be unknown (a pipe): never read past the limit.
    const QByteArray data = file.read(maxFileBytes + 1);
    // A read that breaks off returns what it got so far, so the error is asked for before the data
    // is judged.
    if (file.error() != QFileDevice::NoError)
        return failure(path, file.errorString());
    // One byte more than the limit was asked for; getting it proves that the file is larger.
    if (data.size() > maxFileBytes)
        return failure(path, tr("larger than %1 MiB").arg(maxFileBytes / (1024 * 1024)));
    return fromJson(data, path);
}

namespace {

// JSON allows no raw control character inside a string, but Qt's parser takes them: the byte
// offset of the first one, or -1.
qsizetype rawControlCharacterInString(const QByteArray &data)
{
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data.at(i));
        if (!inString) {
            inString = byte == '"';
        } else if (escaped) {
            // The byte after a backslash does nothing but end the escape, so the quote in "a\"b"
            // does not close the string.
            escaped = false;
        } else if (byte == '\\') {
            escaped = true;
        } else if (byte == '"') {
            inString = false;
        } else if (byte < 0x20) {
            return i;
        }
    }
    return -1;
}

} // namespace

SceneFileResult SceneFile::fromJson(const QByteArray &data, const QString &source)
{
    // Blank content gets a plain message here instead of a parser error about its syntax.
    if (data.trimmed().isEmpty())
        return failure(source, tr("the file is empty"));
    // Has to look at the raw bytes: after parsing, an escaped line feed and a raw one are the same
    // character.
    const qsizetype control = rawControlCharacterInString(data);
    if (control >= 0)
        return failure(source,
                       tr("not a scene file: a control character inside a string at byte %1")
                               .arg(control));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(source,
                       tr("not a scene file: %1 at byte %2")
                               .arg(parseError.errorString())
                               .arg(parseError.offset));
    if (!document.isObject())
        return failure(source, tr("not a scene file: the document is not a JSON object"));
    const QJsonObject root = document.object();
    // A missing or non-string format turns into an empty string and fails the same comparison.
    if (root.value(QStringLiteral("format")).toString() != formatName())
        return failure(source, tr("format: not \"%1\"").arg(formatName()));
    const QJsonValue versionValue = root.value(QStringLiteral("version"));
    // 0, 1.5 and the string "2" are all refused here. Versions 1 and 2 then take the same path,
    // since the fields a version-1 file lacks are optional in the reader.
    const double version = versionValue.toDouble(-1);
    if (!versionValue.isDouble() || version != std::floor(version) || version < 1)
        return failure(source, tr("version: not a whole number from 1 up"));
    if (version > formatVersion)
        return failure(source,
                       tr("version: %1 is newer than this program reads (up to %2); open it "
                          "with a newer Blockwerk")
                               .arg(version)
                               .arg(formatVersion));
    const QJsonValue objectsValue = root.value(QStringLiteral("objects"));
    if (!objectsValue.isArray())
        return failure(source, tr("objects: not a list"));
    const QJsonArray objects = objectsValue.toArray();
    // Turns an overlong list away before any of it is read. Members are not in this number; the
    // shared counter takes care of them.
    if (objects.size() > maxObjects)
        return failure(source, tr("objects: more than %1 objects").arg(maxObjects));

    SceneFileResult result;
    result.objects.reserve(objects.size());
    int count = 0;
    for (int i = 0; i < objects.size(); ++i) {
        const QString path = QStringLiteral("objects[%1]").arg(i);
        if (!objects.at(i).isObject())
            return failure(source, path + tr(": not an object"));
        const QJsonObject json = objects.at(i).toObject();
        ObjectReader reader(json, path, 0, &count);
        ObjectState state;
        // Returning a failure drops the objects read so far.
        if (!reader.read(&state))
            return failure(source, reader.problem());
        result.objects.append(state);
    }
    return result;
}

QByteArray SceneFile::toJson(const QVector<ObjectState> &objects)
{
    QJsonArray list;
    for (const ObjectState &state : objects)
        list.append(objectToJson(state));
    // An empty scene still gets its "objects" key, which the comma at the end of the header relies
    // on.
    QByteArray json = QJsonDocument(QJsonObject { { QStringLiteral("objects"), list } })
                              .toJson(QJsonDocument::Indented);
    // QJsonObject sorts its keys; the format and version go first so that a reader (or a person)
    // knows what it holds before the objects.
    const QByteArray header = "    \"format\": \"" + formatName().toUtf8()
            + "\",\n    \"version\": " + QByteArray::number(formatVersion) + ",\n";
    // The first line holds just the opening brace, so the header lands right behind it, with the
    // four spaces Qt indents by.
    json.insert(json.indexOf('\n') + 1, header);
    return json;
}

bool SceneFile::write(const QString &path, const QVector<ObjectState> &objects, QString *error)
{
    // The error pointer may be null, for callers that need no reason.
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    };
    QString reason;
    if (!OutputFile::writeFile(path, toJson(objects), &reason))
        return fail(reason);
    return true;
}

// Only the objects of the list itself are walked; a group's members travel inside its state.
QVector<ObjectState> SceneFile::capture(const PaintEntity &scene)
{
    QVector<ObjectState> states;
    const QVector<PaintObject *> objects = scene.paintObjects();
    states.reserve(objects.size());
    for (const PaintObject *object : objects)
        states.append(ObjectState::capture(*object));
    return states;
}

void SceneFile::load(PaintEntity &scene, const QVector<ObjectState> &objects)
{
    // One announcement of the new list: a list shown in a view is read once, not once an object.
    scene.beginChanges();
    // The list is emptied first, so inserting at 0, 1, 2 and on always appends and keeps the order
    // of the states.
    scene.clear();
    for (int i = 0; i < objects.size(); ++i)
        scene.insertPaintObject(i, objects.at(i));
    scene.endChanges();
}
