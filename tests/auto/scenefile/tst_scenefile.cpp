/*
 * Drives the scene file code through real files and real scenes, with Qt Test as the runner. The
 * usual path is PaintEntity, capture to a list of ObjectState, JSON bytes or a file, back to
 * states, then load into a fresh PaintEntity; states are compared at both ends. Small builders
 * make JSON objects by hand for input the writer itself would not produce. Most tests put their
 * files in one shared temporary folder, so file names must not clash between them. The
 * save-failure test also sets a hook in OutputFile that stays set until it is cleared. Pipes, fork
 * and signals tie the program to POSIX systems.
 */
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QTransform>

#include "document/scenedocument.h"
#include "document/outputfile.h"
#include "document/scenefile.h"
#include "paintobjects/curve.h"
#include "paintobjects/group.h"
#include "scene/paintentity.h"
#include "scenetesting.h"
#include "unprivileged.h"

using ToolType = PaintEntity::ToolType;

// How a file on disk is made for a row of the bad-file table.
enum class Make { Contents, Folder, Missing, Unreadable, Huge, Fifo };
// QTest keeps the cells of a data row as QVariants, so the enum has to be a known metatype before
// it can be a column or be fetched.
Q_DECLARE_METATYPE(Make)

// The scene file: everything written comes back exactly, and anything wrong in a file is refused
// with its place named before a scene is touched.
class tst_SceneFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this slot once before the tests, and runs each _data slot to fill the rows for
    // the slot of the same name without the suffix.
    void initTestCase();
    void saveThenOpenGivesBackEveryProperty_data();
    void saveThenOpenGivesBackEveryProperty();
    void fileIsNamedReadableJson();
    void outOfRangeValuesAreKept();
    void valuesAtTheLimitsReadBack();
    void aTextOfAnOlderFileKeepsItsLook();
    void badFileIsRefusedAndSceneStaysAsItWas_data();
    void badFileIsRefusedAndSceneStaysAsItWas();
    void failureAtAnyPointOfABigSaveKeepsTheOldFile_data();
    void failureAtAnyPointOfABigSaveKeepsTheOldFile();

    void versionOneFilesOpenUnchanged_data();
    void versionOneFilesOpenUnchanged();
    void nestedGroupsAndMirrorsComeBackExactly();

private:
    // The version defaults to 1 although toJson writes 2, so rows that do not name a version also
    // show that the checks on groups, mirrors and fonts apply to files marked 1.
    static QByteArray scene(const QJsonArray &objects, int version = 1);
    static QJsonObject sphere();
    static QJsonObject group(const QJsonArray &members);
    // Groups in groups, depth deep, round one sphere.
    static QJsonObject nested(int depth);
    // One folder for the whole run, deleted with the object. QTemporaryDir creates it for its
    // owner only, which is why initTestCase has to open it to other users before a file in it can
    // be reached without privileges.
    QTemporaryDir m_dir;
};

void tst_SceneFile::initTestCase()
{
    // Moves the QStandardPaths locations to test folders, so whatever is stored there during the
    // run stays out of the user's own settings and data. It has to come before any code that asks
    // for such a path.
    QStandardPaths::setTestModeEnabled(true);
    // The unreadable file must be the only thing an ordinary user cannot reach.
    QVERIFY(QFile::setPermissions(m_dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
}

// QJsonObject sorts its keys, so here "objects" comes before "version", unlike in a file from
// SceneFile::toJson. The default indented form puts a space after each colon, and rows that patch
// the text afterwards, such as the one replacing "radius": 7, depend on that.
QByteArray tst_SceneFile::scene(const QJsonArray &objects, int version)
{
    return QJsonDocument(QJsonObject { { "format", "blockwerk-scene" },
                                       { "version", version },
                                       { "objects", objects } })
            .toJson();
}

// The smallest sphere the reader takes: optional keys such as "hole" and "mirror" are left out.
// Bad-file rows change one key of it, so it must stay valid or those rows would fail for the wrong
// reason. Its transform is also borrowed for groups and texts.
QJsonObject tst_SceneFile::sphere()
{
    return QJsonObject { { "kind", "Sphere" },
                         { "color", "#ffd700" },
                         { "radius", 2 },
                         { "transform",
                           QJsonObject { { "translation", QJsonArray { 1, 2, 3 } },
                                         { "rotation", QJsonArray { 0, 0, 0 } },
                                         { "scale", QJsonArray { 1, 1, 1 } } } } };
}

// A group carries no colour of its own, only a transform and its members.
QJsonObject tst_SceneFile::group(const QJsonArray &members)
{
    return QJsonObject { { "kind", "Group" },
                         { "transform", sphere()["transform"] },
                         { "objects", members } };
}

// Built from the inside out: depth 0 is the bare sphere, depth 2 is a group holding a group
// holding the sphere. The number of groups therefore equals depth exactly, which the limit test
// counts on.
QJsonObject tst_SceneFile::nested(int depth)
{
    QJsonObject object = sphere();
    for (int i = 0; i < depth; ++i)
        object = group({ object });
    return object;
}

void tst_SceneFile::versionOneFilesOpenUnchanged_data()
{
    QTest::addColumn<QString>("path");
    const QDir examples(SceneDocument::examplesFolder());
    for (const QString &name : examples.entryList({ QStringLiteral("*.blockwerk") })) {
        QFile file(examples.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // toInt gives 0 for a missing or non-numeric version, so only examples that really say 1
        // become rows. Examples of a later version are passed over without failing.
        if (QJsonDocument::fromJson(file.readAll()).object().value("version").toInt() == 1)
            QTest::newRow(qPrintable(name)) << examples.filePath(name);
    }
    // A version-1 file as the first version wrote it: every kind, no group, no mirror.
    PaintEntity source;
    for (auto tool : { ToolType::Cuboid, ToolType::Sphere, ToolType::Cone, ToolType::Cylinder,
                       ToolType::Torus, ToolType::ExtrudedText, ToolType::Curve })
        SceneTesting::paintEdited(source, tool);
    // The source has neither groups nor mirrors, so apart from the version number the new writer's
    // output can stand for an old file.
    QByteArray json = SceneFile::toJson(SceneFile::capture(source));
    // This matches the writer's text to the space. If the layout of toJson changes, the pattern
    // has to follow, or the row would go on testing a version 2 file.
    json.replace("\"version\": 2", "\"version\": 1");
    // This file goes to the system's temporary folder, and the test recognises it by that path
    // when it cleans up. The process id keeps two runs at the same time from sharing one file.
    const QString written = QDir::temp().filePath(QStringLiteral("blockwerk-version-1-%1.blockwerk")
                                                          .arg(QCoreApplication::applicationPid()));
    // The QFile closes at the end of this function, which puts its buffered bytes on disk before
    // the test opens the path by itself.
    QFile file(written);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(json) == json.size());
    QTest::newRow("every kind") << written;
}

void tst_SceneFile::versionOneFilesOpenUnchanged()
{
    QFETCH(QString, path);

    // GIVEN a version-1 file
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw JSON is kept beside the parsed states, so the saved file can be checked against what
    // the old file literally said and not only against what the reader made of it.
    const QJsonArray objects =
            QJsonDocument::fromJson(file.readAll()).object().value("objects").toArray();

    // WHEN it is opened and saved again
    const SceneFileResult read = SceneFile::read(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    PaintEntity scene;
    SceneFile::load(scene, read.objects);
    const QByteArray saved = SceneFile::toJson(SceneFile::capture(scene));

    // THEN the objects are what the file said, and the saved file is version 2 with every field
    // the old one had, unchanged; no mirror or group key comes in where there was none
    QCOMPARE(SceneFile::capture(scene), read.objects);
    const QJsonObject root = QJsonDocument::fromJson(saved).object();
    QCOMPARE(root.value("version").toInt(), 2);
    const QJsonArray savedObjects = root.value("objects").toArray();
    QCOMPARE(savedObjects.size(), objects.size());
    for (int i = 0; i < objects.size(); ++i) {
        const QJsonObject before = objects.at(i).toObject();
        const QJsonObject after = savedObjects.at(i).toObject();
        // Only keys of the old object are walked, so the new one may hold additional ones. The
        // check after the loop rules out the two that would give a plain object a new meaning.
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("objects[%1].%2").arg(i).arg(it.key())));
        QVERIFY(!after.contains("mirror") && !after.contains("objects"));
    }
    QCOMPARE(SceneFile::fromJson(saved).objects, read.objects);
    // Only the generated file is deleted; rows from the examples folder point at files that must
    // stay.
    if (path.startsWith(QDir::tempPath()))
        QFile::remove(path);
}

void tst_SceneFile::nestedGroupsAndMirrorsComeBackExactly()
{
    // GIVEN a group holding a mirrored text, a curve and a group of two, turned and moved
    PaintEntity source;
    SceneTesting::paintEdited(source, ToolType::ExtrudedText);
    SceneTesting::paintEdited(source, ToolType::Curve);
    SceneTesting::paintEdited(source, ToolType::Cuboid);
    SceneTesting::paintEdited(source, ToolType::Torus);
    // The text is object 0, and axis 0 is x, so its mirror becomes (-1, 1, 1), as checked below.
    // It is set before the capture so that the state carries it.
    source.paintObjects().at(0)->mirrorAcross(0);
    QVector<ObjectState> members = SceneFile::capture(source);
    ObjectState inner;
    inner.type = PaintObject::Type::Group;
    inner.translation = QVector3D(1, 2, 3);
    // The captured order is text, curve, cuboid, torus; mid(2) takes the last two into the inner
    // group. The outer group then has three members, with the inner group at index 2.
    inner.members = members.mid(2);
    ObjectState outer;
    outer.type = PaintObject::Type::Group;
    outer.rotation = QVector3D(0, 0, 30);
    outer.mirror = QVector3D(1, -1, 1);
    outer.members = { members.at(0), members.at(1), inner };
    PaintEntity scene;
    scene.insertPaintObject(0, outer);
    // The expected states are captured from the built scene, not taken from outer, so the file is
    // compared with what a scene really holds after its objects have been created.
    const QVector<ObjectState> before = SceneFile::capture(scene);
    QCOMPARE(before.first().members.size(), 3);
    QCOMPARE(before.first().members.at(0).mirror, QVector3D(-1, 1, 1));

    // WHEN it is saved and read back
    const QByteArray json = SceneFile::toJson(before);
    const SceneFileResult read = SceneFile::fromJson(json);

    // THEN every member's state comes back exactly, in the file's names
    QVERIFY2(read.ok(), qPrintable(read.error));
    // The states are compared first, then the JSON itself. A writer and reader sharing the same
    // wrong key name would pass the first check but not the second.
    QCOMPARE(read.objects, before);
    const QJsonObject group =
            QJsonDocument::fromJson(json).object()["objects"].toArray()[0].toObject();
    QCOMPARE(group["kind"].toString(), QStringLiteral("Group"));
    QVERIFY(!group.contains("color"));
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    QCOMPARE(group["mirror"].toArray(), (QJsonArray { 1, -1, 1 }));
    QCOMPARE(group["objects"].toArray()[2].toObject()["objects"].toArray().size(), 2);
    QCOMPARE(group["objects"].toArray()[0].toObject()["mirror"].toArray(),
             (QJsonArray { -1, 1, 1 }));
}

void tst_SceneFile::saveThenOpenGivesBackEveryProperty_data()
{
    // The shared helper supplies the rows; the test reads a ToolType from them under the column
    // name "tool".
    SceneTesting::addKindRows();
}

void tst_SceneFile::saveThenOpenGivesBackEveryProperty()
{
    QFETCH(ToolType, tool);

    // GIVEN a scene of one edited object of the kind between two plain spheres
    PaintEntity source;
    source.setActiveTool(ToolType::Sphere);
    source.onBasePlaneMousePressed(QVector3D(-5, 0, 0.05f));
    PaintObject *edited = SceneTesting::paintEdited(source, tool);
    if (auto *curve = qobject_cast<Curve *>(edited)) {
        QVector<QVector3D> points = curve->controlPoints();
        // Values such as 0.1 and 2.7 have no exact binary form, so they show whether the decimal
        // text in the file leads back to the same float.
        points[1] = QVector3D(0.1f, 2.7f, 4.3f);
        curve->setControlPoints(points, 2);
    }
    if (auto *text = qobject_cast<ExtrudedText *>(edited)) {
        // Umlauts, quotation marks and a snowman put both UTF-8 and JSON escaping to the test. The
        // font and the depth differ from what the reader fills in when those keys are absent, so a
        // lost key would show.
        text->updateText(QStringLiteral("Grüße \"quoted\" \u2603"));
        text->setFontName(QStringLiteral("DejaVu Sans Mono"));
        text->setDepth(0.37);
    }
    edited->setHole(true);
    source.setActiveTool(ToolType::Sphere);
    source.onBasePlaneMousePressed(QVector3D(5, 0, 0.05f));
    const QVector<ObjectState> before = SceneFile::capture(source);

    // WHEN it is saved and opened into a fresh scene
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.blockwerk"));
    QString error;
    QVERIFY2(SceneFile::write(path, before, &error), qPrintable(error));
    // Reading produces only states; no scene changes until load is called. That split lets a file
    // be checked as a whole before anything is replaced.
    const SceneFileResult read = SceneFile::read(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    PaintEntity target;
    SceneFile::load(target, read.objects);

    // THEN every property has its single-precision value, in the same order and ids
    QCOMPARE(read.objects, before);
    QCOMPARE(SceneFile::capture(target), before);
    const QVector<PaintObject *> objects = target.paintObjects();
    QCOMPARE(objects.size(), 3);
    // The fresh scene numbers its objects from 0 in file order, so id and index agree: sphere 0,
    // edited object 1, sphere 2.
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(objects.at(i)->id(), uint(i));
    // These compare live objects, not captured states, so they also cover what load builds from a
    // state. The source scene must still exist here, since it holds the edited object.
    QCOMPARE(objects.at(1)->type(), edited->type());
    QCOMPARE(objects.at(1)->position(), edited->position());
    QCOMPARE(objects.at(1)->parameters(), edited->parameters());
    if (tool != ToolType::Curve)
        QCOMPARE(objects.at(1)->transform()->matrix(), edited->transform()->matrix());
}

void tst_SceneFile::fileIsNamedReadableJson()
{
    ObjectState cuboid;
    cuboid.type = PaintObject::Type::Cuboid;
    cuboid.color = QStringLiteral("#b22222");
    cuboid.translation = QVector3D(0.1f, 0, 0.55f);
    // As a double, 0.3f is 0.30000001192..., and 0.55f above has a similar tail. The writer has to
    // find the shortest text that still gives the same float, or such digits would fill the file.
    cuboid.shapeValues = { 1, 2, 0.3f };
    const QByteArray json = SceneFile::toJson({ cuboid });

    // The format and version come before the objects; kinds and shape values go by name, and
    // single-precision values in their shortest form.
    QVERIFY(json.startsWith("{\n    \"format\": \"blockwerk-scene\",\n    \"version\": 2,\n"));
    QVERIFY(json.contains("\"kind\": \"Cuboid\""));
    // The line break directly after the number matters: it proves that the value ends at 0.3 and
    // that no further digits follow. The 0.55 check works the same way.
    QVERIFY(json.contains("\"zExtent\": 0.3\n"));
    QVERIFY(json.contains("0.55\n"));
    QCOMPARE(QJsonDocument::fromJson(json).object().value("version").toInt(), 2);
}

void tst_SceneFile::outOfRangeValuesAreKept()
{
    // A radius the sliders cannot reach is still the user's: it is kept, not clamped.
    QJsonObject big = sphere();
    // 500 is far below the reader's limit of 1000000, which is the only bound on a radius tested
    // for files.
    big["radius"] = 500;
    const SceneFileResult result = SceneFile::fromJson(scene({ big }));
    QVERIFY2(result.ok(), qPrintable(result.error));
    PaintEntity target;
    SceneFile::load(target, result.objects);
    QCOMPARE(target.paintObjects().at(0)->parameters().at(0), 500.0);
}

void tst_SceneFile::valuesAtTheLimitsReadBack()
{
    // GIVEN objects whose every number is at the largest magnitude the reader takes
    const float limit = float(SceneFile::maxMagnitude);
    ObjectState box;
    box.type = PaintObject::Type::Cuboid;
    box.color = QStringLiteral("#123456");
    box.translation = QVector3D(limit, -limit, limit);
    box.rotation = QVector3D(-limit, limit, 0);
    box.scale = QVector3D(limit, limit, -limit);
    box.shapeValues = { limit, -limit, limit };
    ObjectState curve;
    curve.type = PaintObject::Type::Curve;
    // A named colour beside a hexadecimal one: the comparison requires each to come back in its
    // own spelling, so "red" must not turn into a hex code.
    curve.color = QStringLiteral("red");
    curve.controlPoints = { { -limit, limit, 0 }, { limit, limit, limit }, { 0, -limit, -limit } };

    // WHEN they are written and read, THEN they come back exactly
    const QString path = m_dir.filePath(QStringLiteral("limits.blockwerk"));
    QString error;
    QVERIFY2(SceneFile::write(path, { box, curve }, &error), qPrintable(error));
    const SceneFileResult result = SceneFile::read(path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.objects, (QVector<ObjectState> { box, curve }));

    // WHEN a value was typed far beyond them, THEN it is saved at the limit and still opens
    ObjectState typed = box;
    // Here 5e6 becomes 1000000, -3.4e38 becomes -1000000 and 1 stays. The limiting has to happen
    // on writing, because the reader refuses larger values; otherwise a user could save a scene
    // that cannot be opened again.
    typed.translation = QVector3D(5e6f, -3.4e38f, 1);
    QVERIFY2(SceneFile::write(path, { typed }, &error), qPrintable(error));
    const SceneFileResult clamped = SceneFile::read(path);
    QVERIFY2(clamped.ok(), qPrintable(clamped.error));
    QCOMPARE(clamped.objects.at(0).translation, QVector3D(limit, -limit, 1));
}

void tst_SceneFile::aTextOfAnOlderFileKeepsItsLook()
{
    // GIVEN a text as files held it before texts had a font and a depth of their own
    const QJsonObject text { { "kind", "ExtrudedText" },
                             { "color", "red" },
                             { "scale", 2.5 },
                             { "text", "Plate" },
                             { "transform",
                               QJsonObject { { "translation", QJsonArray { 0, 0, 0.05 } },
                                             { "rotation", QJsonArray { 45, 0, 0 } },
                                             { "scale", QJsonArray { 2.5, 2.5, 2.5 } } } } };
    const QString path = m_dir.filePath(QStringLiteral("older.blockwerk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scene({ text }));
    // Closing flushes the buffered bytes; read opens the path through a handle of its own and
    // would otherwise find the file incomplete.
    file.close();

    // WHEN it is opened
    const SceneFileResult read = SceneFile::read(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    PaintEntity target;
    SceneFile::load(target, read.objects);

    // THEN it is set in the shipped default face, with the depth its scale gave it
    QCOMPARE(read.objects.size(), 1);
    QCOMPARE(read.objects.at(0).fontName, QStringLiteral("DejaVu Sans"));
    // With no depth in the file, the reader takes a quarter of the scale: 2.5 / 4 = 0.625. That
    // number is exact in binary, so it can be compared without a tolerance.
    QCOMPARE(read.objects.at(0).depth, 0.625);
    // The box is measured along the text's own axes, so the 45 degree turn about x does not enter
    // into size.z, which stays the depth.
    const OrientedBox box = target.paintObjects().constFirst()->boundingBox();
    QVERIFY2(qAbs(box.size.z() - 0.625f) < 1e-5f, QByteArray::number(box.size.z()));

    // AND saved again, it says both
    QString error;
    QVERIFY2(SceneFile::write(path, SceneFile::capture(target), &error), qPrintable(error));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved =
            QJsonDocument::fromJson(file.readAll())["objects"].toArray().at(0).toObject();
    QCOMPARE(saved["font"].toString(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(saved["depth"].toDouble(), 0.625);
}

void tst_SceneFile::badFileIsRefusedAndSceneStaysAsItWas_data()
{
    // The columns are how the path is made, the bytes to write, and a part of the expected
    // message. Only Contents and Unreadable use the bytes. The row name also becomes the file
    // name, so it must be unique and free of slashes.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("problem");

    const auto without = [](const QString &key) {
        QJsonObject object = sphere();
        object.remove(key);
        return object;
    };
    const auto with = [](const QString &key, const QJsonValue &value) {
        QJsonObject object = sphere();
        object[key] = value;
        return object;
    };
    QJsonObject text { { "kind", "ExtrudedText" },
                       { "color", "red" },
                       { "scale", 1 },
                       { "transform", sphere()["transform"] } };
    // The lambda sees text by reference and runs after the overlong string has been put in. It
    // therefore sets a short text first, leaving the changed key as the only thing wrong.
    const auto textWith = [&text](const QString &key, const QJsonValue &value) {
        QJsonObject object = text;
        object["text"] = QStringLiteral("Hi");
        object[key] = value;
        return object;
    };
    text["text"] = QString(SceneFile::maxTextLength + 1, QLatin1Char('x'));
    const QJsonObject curve { { "kind", "Curve" },
                              { "color", "red" },
                              { "controlPoints", QJsonArray { QJsonArray { 0, 0, 0 } } },
                              { "selectedControlPoint", 0 } };
    QByteArray junk(4096, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(12);
    for (char &byte : junk)
        byte = char(generator.bounded(256));
    const QByteArray good = scene({ sphere(), sphere() });
    QByteArray many = "{\"format\": \"blockwerk-scene\", \"version\": 1, \"objects\": [";
    // The loop runs to maxObjects inclusive, giving 10001 entries. They are empty objects, so the
    // expected message appears only if the count is checked before any entry is read; otherwise
    // the first one's missing fields would be reported.
    for (int i = 0; i <= SceneFile::maxObjects; ++i)
        many += i ? ",{}" : "{}";
    many += "]}";
    const QByteArray deep = "{\"format\": \"blockwerk-scene\", \"version\": 1, \"objects\": "
            + QByteArray(5000, '[') + QByteArray(5000, ']') + '}';
    // Exactly at the limit, so this list alone is allowed.
    QJsonArray manySpheres;
    for (int i = 0; i < SceneFile::maxObjects; ++i)
        manySpheres.append(sphere());
    // JSON has no infinity and QJsonDocument would not write one, so the number is patched into
    // the finished text.
    QByteArray badNumber = scene({ with("radius", 7) });
    badNumber.replace("\"radius\": 7", "\"radius\": 1e999");

    QTest::newRow("empty file") << Make::Contents << QByteArray() << "the file is empty";
    QTest::newRow("binary junk") << Make::Contents << junk << "not a scene file";
    QTest::newRow("not JSON") << Make::Contents << QByteArray("objects: 3") << "not a scene file";
    QTest::newRow("truncated") << Make::Contents << good.left(good.size() / 2)
                               << "not a scene file";
    QTest::newRow("deep nesting") << Make::Contents << deep << "not a scene file";
    QTest::newRow("not an object") << Make::Contents << QByteArray("[1, 2]") << "not a JSON object";
    QTest::newRow("other format")
            << Make::Contents
            << QByteArray("{\"format\": \"spreadsheet\", \"version\": 1, \"objects\": []}")
            << "format: not \"blockwerk-scene\"";
    QTest::newRow("newer version")
            << Make::Contents << scene({}, 3) << "version: 3 is newer than this program reads";
    // 65 groups, one more than allowed. Each adds only an object and an array to the JSON, which
    // stays well within what Qt's parser accepts, so the group check is what refuses the file. The
    // deep nesting row above is stopped earlier, by the parser.
    QTest::newRow("group too deep") << Make::Contents << scene({ nested(Group::maxDepth + 1) })
                                    << "groups nest deeper than 64";
    QTest::newRow("group member wrong")
            << Make::Contents << scene({ group({ sphere(), with("radius", "big") }) })
            << "objects[0].objects[1].radius: not a number";
    QTest::newRow("group without members")
            << Make::Contents
            << scene({ QJsonObject { { "kind", "Group" },
                                     { "transform", sphere()["transform"] } } })
            << "objects[0].objects: missing";
    // No single list is too long: the root has 2 entries and the group 10000. Together they are 1
    // + 10000 + 1 = 10002, so the count has to run over the whole file, members included.
    QTest::newRow("group of too many")
            << Make::Contents
            << QJsonDocument(
                       QJsonObject { { "format", "blockwerk-scene" },
                                     { "version", 2 },
                                     { "objects", QJsonArray { group(manySpheres), sphere() } } })
                       .toJson(QJsonDocument::Compact)
            << "more than 10000 objects in the file";
    QTest::newRow("mirror of 2")
            << Make::Contents << scene({ with("mirror", QJsonArray { 1, 2, 1 }) })
            << "objects[0].mirror: not a list of three numbers that are each 1 or -1";
    QTest::newRow("mirror not a list") << Make::Contents << scene({ with("mirror", -1) })
                                       << "objects[0].mirror: not a list of three numbers";
    QTest::newRow("unknown kind") << Make::Contents << scene({ sphere(), with("kind", "Teapot") })
                                  << "objects[1].kind: unknown kind \"Teapot\"";
    QTest::newRow("missing field") << Make::Contents << scene({ sphere(), without("radius") })
                                   << "objects[1].radius: missing";
    QTest::newRow("missing transform")
            << Make::Contents << scene({ without("transform") }) << "objects[0].transform: missing";
    QTest::newRow("mistyped field") << Make::Contents << scene({ with("radius", "big") })
                                    << "objects[0].radius: not a number";
    QTest::newRow("mistyped colour")
            << Make::Contents << scene({ with("color", 3) }) << "objects[0].color: not a string";
    QTest::newRow("hole not true or false") << Make::Contents << scene({ with("hole", "yes") })
                                            << "objects[0].hole: not true or false";
    QTest::newRow("no colour") << Make::Contents << scene({ with("color", "#zz") })
                               << "objects[0].color: \"#zz\" is not a colour";
    QTest::newRow("short vector")
            << Make::Contents
            << scene({ with("transform",
                            QJsonObject { { "translation", QJsonArray { 1, 2 } },
                                          { "rotation", QJsonArray { 0, 0, 0 } },
                                          { "scale", QJsonArray { 1, 1, 1 } } }) })
            << "objects[0].transform.translation: not a list of three numbers";
    // Numbers can fail in three stages. 1e999 is too large for a double and stops the parser, so
    // no field is named; 1e300 is a valid double but not a finite float; 1.5e6 is a good float
    // beyond the permitted range.
    QTest::newRow("not finite") << Make::Contents << badNumber << "illegal number";
    QTest::newRow("beyond single precision")
            << Make::Contents << scene({ sphere(), with("radius", 1e300) })
            << "objects[1].radius: not a finite number";
    QTest::newRow("beyond the plate's world") << Make::Contents << scene({ with("radius", 1.5e6) })
                                              << "objects[0].radius: beyond \u00b11000000";
    // The value still fits a float, so it passes the finite check and must be caught by the range
    // check, which names the component as well as the vector.
    QTest::newRow("largest float")
            << Make::Contents
            << scene({ with("transform",
                            QJsonObject { { "translation", QJsonArray { 3.4028234e+38, 0, 0 } },
                                          { "rotation", QJsonArray { 0, 0, 0 } },
                                          { "scale", QJsonArray { 1, 1, 1 } } }) })
            << "objects[0].transform.translation[0]: beyond \u00b11000000";
    // Serialising would escape control characters, so the raw byte is put in afterwards. The
    // explicit length of 4 is needed for the NUL, since a plain C string would end before it.
    QByteArray rawNul = scene({ with("color", "redX") });
    rawNul.replace("redX", QByteArray("red\0", 4));
    QByteArray rawNewline = scene({ with("color", "redX") });
    rawNewline.replace("redX", "red\n");
    QTest::newRow("raw NUL in a string")
            << Make::Contents << rawNul << "a control character inside a string at byte";
    QTest::newRow("raw line break in a string")
            << Make::Contents << rawNewline << "a control character inside a string at byte";
    // Here the NUL is escaped, which is valid JSON: the bytes hold no control character, and it
    // appears only once the string is decoded. It therefore needs a check on the field, separate
    // from the one on the raw bytes.
    QTest::newRow("escaped NUL in a colour")
            << Make::Contents << scene({ with("color", QStringLiteral("red") + QChar(0)) })
            << "objects[0].color: holds the control character U+0000";
    QTest::newRow("escaped line break in a text") << Make::Contents << [&] {
        QJsonObject lines = text;
        lines["text"] = QStringLiteral("one\ntwo");
        return scene({ lines });
    }() << "objects[0].text: holds the control character U+000A";
    QTest::newRow("curve of one point") << Make::Contents << scene({ curve })
                                        << "objects[0].controlPoints: not a list of 3 points";
    QTest::newRow("a font that is not shipped")
            << Make::Contents << scene({ textWith("font", "Comic Sans MS") })
            << "objects[0].font: \"Comic Sans MS\" is none of the fonts Blockwerk ships";
    QTest::newRow("a font that is no string")
            << Make::Contents << scene({ textWith("font", 3) }) << "objects[0].font: not a string";
    QTest::newRow("no depth") << Make::Contents << scene({ textWith("depth", 0) })
                              << "objects[0].depth: not above 0";
    QTest::newRow("a depth that is no number")
            << Make::Contents << scene({ textWith("depth", "deep") })
            << "objects[0].depth: not a number";
    QTest::newRow("text too long")
            << Make::Contents << scene({ text }) << "objects[0].text: longer than 1000 characters";
    QTest::newRow("too many objects")
            << Make::Contents << many << "objects: more than 10000 objects";
    // One byte over the limit is enough, and the size must be judged before the contents are
    // parsed, or the message would speak of bad JSON.
    QTest::newRow("over 64 MiB") << Make::Huge << QByteArray() << "larger than 64 MiB";
    QTest::newRow("a folder") << Make::Folder << QByteArray() << "is a folder";
    QTest::newRow("missing file") << Make::Missing << QByteArray() << "no such file";
    // The contents are a good scene, so the permissions are the only reason left to refuse it. The
    // expected words are the system's own error text.
    QTest::newRow("unreadable") << Make::Unreadable << good << "Permission denied";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The kind
    // of file has to be checked first, or this row would hang instead of failing.
    QTest::newRow("a pipe") << Make::Fifo << QByteArray() << "is not a regular file";
}

void tst_SceneFile::badFileIsRefusedAndSceneStaysAsItWas()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);

    // GIVEN a document with a scene open from a good file
    const QString goodPath = m_dir.filePath(QStringLiteral("good.blockwerk"));
    QString error;
    ObjectState cone;
    cone.type = PaintObject::Type::Cone;
    cone.color = QStringLiteral("#2e8b57");
    cone.shapeValues = { 3, 1, 0.5 };
    QVERIFY(SceneFile::write(goodPath, { cone }, &error));
    PaintEntity scene;
    // Declared after the scene it points to, so it is destroyed before it.
    SceneDocument document;
    document.setScene(&scene);
    QVERIFY(document.open(goodPath));
    const QVector<ObjectState> before = SceneFile::capture(scene);

    // AND a bad file
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile file(path);
    switch (make) {
    case Make::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Make::Missing:
        break;
    case Make::Fifo:
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        break;
    case Make::Huge:
        // Growing the file by resize avoids writing 64 MiB of data for this row.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(SceneFile::maxFileBytes + 1));
        break;
    case Make::Contents:
    case Make::Unreadable:
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
        break;
    }
    file.close();
    // The open below runs as another user, so ordinary files are made readable to others and the
    // unreadable one loses its read permission altogether. This comes after the writing, and a
    // missing file has nothing to set.
    if (make != Make::Missing && make != Make::Fifo)
        QVERIFY(QFile::setPermissions(
                path,
                make == Make::Unreadable
                        ? QFileDevice::WriteOwner
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                | QFileDevice::ReadOther | QFileDevice::ExeOther));

    // WHEN the document opens it
    QSignalSpy failed(&document, &SceneDocument::failed);
    bool opened = true;
    {
        // Root may read files whatever their permissions say, so the unreadable row would open if
        // the tests ran as root. The inner block limits the lowered rights to this one call.
        Unprivileged asUser;
        opened = document.open(path);
    }

    // THEN it says which file and what is wrong, and the scene, its file and mark stay
    QVERIFY(!opened);
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    // The path in front tells the user which file is meant; the problem text is matched anywhere
    // after it, because some messages go on with a byte position or parser detail.
    QVERIFY2(message.startsWith(path + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.contains(problem), qPrintable(message));
    QCOMPARE(SceneFile::capture(scene), before);
    QCOMPARE(document.filePath(), QFileInfo(goodPath).absoluteFilePath());
    QVERIFY(!document.isModified());
}

void tst_SceneFile::failureAtAnyPointOfABigSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("the write fails") << false;
    QTest::newRow("the program is killed") << true;
}

void tst_SceneFile::failureAtAnyPointOfABigSaveKeepsTheOldFile()
{
    QFETCH(bool, killed);

    // GIVEN a saved scene and a much larger one to save over it, which reaches the disk in many
    // pieces
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.blockwerk"));
    PaintEntity small;
    SceneTesting::paintEdited(small, ToolType::Cone);
    QString error;
    QVERIFY2(SceneFile::write(path, SceneFile::capture(small), &error), qPrintable(error));
    // The same states give the same bytes as the write above, so this is what the file must still
    // hold after each failure.
    const QByteArray before = SceneFile::toJson(SceneFile::capture(small));
    QVector<ObjectState> big;
    for (int i = 0; i < 3000; ++i)
        big.append(SceneFile::capture(small).constFirst());
    int writes = 0;
    // A trial save that only counts. The hook returns 0 to let a step go on or an error number to
    // make it fail; the comparison adds 1 for each write and 0 for other stages.
    OutputFile::setFaultHook([&](OutputFile::Stage stage, const QString &, qint64) {
        writes += stage == OutputFile::Stage::Write;
        return 0;
    });
    QVERIFY2(SceneFile::write(folder.filePath(QStringLiteral("count.blockwerk")), big, &error),
             qPrintable(error));
    // Removed so that the folder holds only the old file, which the listing in the loop relies on.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("count.blockwerk"))));
    QVERIFY2(writes >= 10, qPrintable(QString::number(writes)));

    // WHEN the disk fails, or the program dies, at each of its writes, at the wait for the disk
    // and at the replacing of the old file
    for (int point = 0; point < writes + 2; ++point) {
        // Begins at 0 in each round, so that step and point count the same writes. When the save
        // runs in a child process, the child advances its own copy.
        int step = 0;
        OutputFile::setFaultHook([&](OutputFile::Stage stage, const QString &, qint64) {
            const bool now = stage == OutputFile::Stage::Write ? step++ == point
                    : stage == OutputFile::Stage::Sync         ? point == writes
                                                               : point == writes + 1;
            if (now && killed)
                ::raise(SIGKILL);
            return now ? EIO : 0;
        });
        if (killed) {
            // The save dies in a child process, so the test can outlive it. The child inherits the
            // hook and the states with the rest of the memory.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            // If the save gets past the kill, _exit ends the child without running destructors;
            // otherwise it would delete the temporary folder the parent still uses. An ordinary
            // exit also fails the signal check below.
            if (child == 0)
                ::_exit(SceneFile::write(path, big, &error) ? 0 : 1);
            int status = 0;
            // The child must be gone before the folder is looked at, or the checks could run in
            // the middle of its save.
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        } else {
            QVERIFY(!SceneFile::write(path, big, &error));
            QVERIFY2(error == path + QStringLiteral(": ") + qt_error_string(EIO),
                     qPrintable(error));
        }

        // THEN the old file is byte for byte as it was and still opens; a failed write leaves
        // nothing else behind (a killed one may leave its temporary file, never a scene)
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(SceneFile::read(path).ok());
        // Hidden files are listed too, so that a leftover temporary file with a leading dot is
        // also noticed.
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (!killed)
            QCOMPARE(left, QStringList { QStringLiteral("big.blockwerk") });
        // Leftovers of a killed save are cleared, so the next round again starts from the old file
        // alone.
        for (const QString &name : left) {
            if (name != QLatin1String("big.blockwerk"))
                QFile::remove(folder.filePath(name));
        }
    }
    // The hook outlives this function while holding references to its local variables, so it has
    // to be cleared before they go out of scope and another save calls it.
    OutputFile::setFaultHook({});
}

// The Q_OBJECT class is declared in this source file and not in a header, so the code moc
// generates for it has to be included after the class.
QTEST_MAIN(tst_SceneFile)
#include "tst_scenefile.moc"
