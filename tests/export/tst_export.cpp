#include <cerrno>
#include <cmath>
#include <cstring>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMatrix4x4>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QBufferDataGenerator>
#include <Qt3DRender/QGeometry>
#include <Qt3DRender/QGeometryRenderer>

#include "document/objectstate.h"
#include "document/outputfile.h"
#include "document/scenefile.h"
#include "export/meshcollector.h"
#include "export/placementcheck.h"
#include "export/sceneexport.h"
#include "export/sceneexporter.h"
#include "exportfixtures.h"
#include "exportreaders.h"
#include "failureplace.h"
#include "paintobjects/curve.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

constexpr double mmPerUnit = 7.5;
constexpr float plateTop = 0.05f;
// The agreement asked of a file's bounds with the objects', in scene units.
constexpr double boundsTolerance = 1e-4;

struct Bounds
{
    QVector3D low;
    QVector3D high;
    bool empty = true;

    void add(const QVector3D &p)
    {
        if (empty) {
            low = high = p;
            empty = false;
            return;
        }
        low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()),
                        std::min(low.z(), p.z()));
        high = QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()),
                         std::max(high.z(), p.z()));
    }
};

// Every vertex Qt 3D would draw for the object's body, moved by the transforms over it: the
// world bounds a file must reproduce, found without the exporter's code.
void addWorldBounds(const PaintObject &object, Bounds &bounds)
{
    for (const Qt3DCore::QEntity *entity : object.solidEntities()) {
        QMatrix4x4 world;
        for (const Qt3DCore::QEntity *e = entity; e; e = e->parentEntity()) {
            for (auto *component : e->components()) {
                if (auto *transform = qobject_cast<Qt3DCore::QTransform *>(component))
                    world = transform->matrix() * world;
            }
        }
        for (auto *component : entity->components()) {
            auto *renderer = qobject_cast<Qt3DRender::QGeometryRenderer *>(component);
            if (!renderer)
                continue;
            for (auto *attribute : renderer->geometry()->attributes()) {
                if (attribute->name() != Qt3DRender::QAttribute::defaultPositionAttributeName())
                    continue;
                QByteArray data = attribute->buffer()->data();
                QT_WARNING_PUSH
                QT_WARNING_DISABLE_DEPRECATED
                if (data.isEmpty())
                    data = (*attribute->buffer()->dataGenerator())();
                QT_WARNING_POP
                const int stride = attribute->byteStride() ? int(attribute->byteStride()) : 12;
                for (uint i = 0; i < attribute->count(); ++i) {
                    const auto *xyz = reinterpret_cast<const float *>(
                            data.constData() + attribute->byteOffset() + i * stride);
                    bounds.add(world.map(QVector3D(xyz[0], xyz[1], xyz[2])));
                }
            }
        }
    }
}

Bounds worldBounds(const QVector<ObjectState> &states)
{
    Bounds bounds;
    for (const ObjectState &state : states) {
        PaintEntity scene;
        addWorldBounds(*scene.insertPaintObject(0, state), bounds);
    }
    return bounds;
}

bool isGltf(const QString &suffix)
{
    return suffix == QLatin1String("glb") || suffix == QLatin1String("gltf");
}

// A scene point where the file keeps it: millimetres on the print bed, or glTF's metres, Y up.
QVector3D inFileUnits(const QVector3D &p, const QString &suffix)
{
    const QVector3D onBed(p.x(), p.y(), p.z() - plateTop);
    if (isGltf(suffix))
        return QVector3D(onBed.x(), onBed.z(), -onBed.y()) * float(mmPerUnit / 1000);
    return onBed * float(mmPerUnit);
}

float srgbFromLinear(float value)
{
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1 / 2.4f) - 0.055f;
}

// The colour as the user picked it: glTF stores base colours in linear light.
QColor shownColor(const QColor &stored, const QString &suffix)
{
    if (!isGltf(suffix))
        return stored;
    return QColor::fromRgbF(srgbFromLinear(float(stored.redF())),
                            srgbFromLinear(float(stored.greenF())),
                            srgbFromLinear(float(stored.blueF())));
}

bool sameColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
            && std::abs(a.blue() - b.blue()) <= 1;
}

QString formatted(const QVector3D &v)
{
    return QStringLiteral("(%1, %2, %3)")
            .arg(v.x(), 0, 'g', 9)
            .arg(v.y(), 0, 'g', 9)
            .arg(v.z(), 0, 'g', 9);
}

// The checking tools are not ours: in the sanitizer build they must not start under the
// sanitizer runtime this test was given.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        environment.remove(QLatin1String(name));
    return environment;
}

struct AdmeshReport
{
    QString output;
    int value(const QString &label) const
    {
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (!line.startsWith(label))
                continue;
            const QStringList words =
                    line.mid(label.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // "Facets with 1 disconnected edge : 0   0" has the original count first.
            for (const QString &word : words) {
                bool ok = false;
                const int number = word.toInt(&ok);
                if (ok)
                    return number;
            }
        }
        return -1;
    }
};

ObjectState curveThrough(QVector<QVector3D> controlPoints, const char *color = "#1e90ff")
{
    ObjectState state;
    state.type = PaintObject::Type::Curve;
    state.color = QString::fromLatin1(color);
    state.controlPoints = std::move(controlPoints);
    return state;
}

// The straight curve of examples/text-and-curves.blockwerk: its segments line up end to end.
ObjectState straightCurve()
{
    return curveThrough({ { -10, -8, 0.21f }, { 0, -8, 0.21f }, { 10, -8, 0.21f } });
}

// Four arches over the plate, each resting on its two ends.
QVector<ObjectState> archedCurves()
{
    QVector<ObjectState> arches;
    for (int i = 0; i < 4; ++i) {
        const float x = -3 + 2.0f * i;
        arches << curveThrough({ { x, -3, 0.21f }, { x, 0, 3 }, { x, 3, 0.21f } }, "#2e8b57");
    }
    return arches;
}

// The text whose outline gave two triangles without area.
ObjectState atSign()
{
    ObjectState state = ExportFixtures::text();
    state.text = QStringLiteral("@");
    return state;
}

// The length of the path the view's segments follow: the chords between the curve's points.
double curvePathLength(const QVector<QVector3D> &control)
{
    double length = 0;
    QVector3D previous = control.first();
    for (int k = 1; k < Curve::curvePointCount; ++k) {
        const float t = float(k) / Curve::segmentCount;
        const float u = 1 - t;
        const QVector3D point = u * u * control[0] + 2 * t * u * control[1] + t * t * control[2];
        length += double(point.distanceToPoint(previous));
        previous = point;
    }
    return length;
}

QVector<QVector3D> cornersOf(const ExportMesh &mesh)
{
    QVector<QVector3D> corners;
    for (const quint32 index : mesh.indices)
        corners.append(mesh.vertices.at(int(index)));
    return corners;
}

struct Slice
{
    bool ran = false;
    QString skipReason;
    int exitCode = -1;
    QString output;
    int layers = 0;
    double height = 0;
};

// Slices the file with the slicer's default print settings and reads the layers from the
// G-code's comments: one ";LAYER_CHANGE" per layer, each followed by ";Z:<height>".
Slice sliceWithPrusaSlicer(const QString &path)
{
    Slice slice;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("prusa-slicer"));
    if (program.isEmpty()) {
        slice.skipReason = QStringLiteral(
                "prusa-slicer is not installed (scripts/install-deps.sh --tests installs it)");
        return slice;
    }
    const QString gcode = path + QStringLiteral(".gcode");
    QProcess slicer;
    slicer.setProcessEnvironment(toolEnvironment());
    slicer.setProcessChannelMode(QProcess::MergedChannels);
    slicer.start(program,
                 { QStringLiteral("--export-gcode"), QStringLiteral("--output"), gcode, path });
    if (!slicer.waitForStarted() || !slicer.waitForFinished(300000)
        || slicer.exitStatus() != QProcess::NormalExit) {
        slice.skipReason =
                QStringLiteral("prusa-slicer cannot run here: %1").arg(slicer.errorString());
        return slice;
    }
    slice.ran = true;
    slice.exitCode = slicer.exitCode();
    slice.output = QString::fromLocal8Bit(slicer.readAll());
    QFile file(gcode);
    if (!file.open(QIODevice::ReadOnly))
        return slice;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith(";LAYER_CHANGE"))
            ++slice.layers;
        else if (line.startsWith(";Z:"))
            slice.height = std::max(slice.height, line.mid(3).trimmed().toDouble());
    }
    return slice;
}

// The JSON of a .gltf file or of a GLB's first chunk.
QJsonObject gltfDocumentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("glTF") && bytes.size() >= 20) {
        quint32 length = 0;
        std::memcpy(&length, bytes.constData() + 12, sizeof length);
        bytes = bytes.mid(20, int(length));
    }
    return QJsonDocument::fromJson(bytes).object();
}

// Every name under an "extensions" key anywhere in the document.
void collectExtensions(const QJsonValue &value, QSet<QString> *names)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectExtensions(item, names);
        return;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QLatin1String("extensions")) {
            for (const QString &name : it.value().toObject().keys())
                names->insert(name);
        }
        collectExtensions(it.value(), names);
    }
}

struct ObjFace
{
    QVector3D corners[3];
    QVector3D normals[3];
};

// The faces of an OBJ file with their corners' normals, read from the text itself: a reader
// library could make up normals of its own.
QVector<ObjFace> objFacesOf(const QString &path)
{
    QVector<QVector3D> positions;
    QVector<QVector3D> normals;
    QVector<ObjFace> faces;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return faces;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() == 4 && (words.first() == "v" || words.first() == "vn")) {
            const QVector3D v(words.at(1).toFloat(), words.at(2).toFloat(), words.at(3).toFloat());
            (words.first() == "v" ? positions : normals).append(v);
        } else if (words.size() == 4 && words.first() == "f") {
            ObjFace face;
            for (int k = 0; k < 3; ++k) {
                const QList<QByteArray> numbers = words.at(k + 1).split('/');
                face.corners[k] = positions.value(numbers.value(0).toInt() - 1);
                face.normals[k] = normals.value(numbers.value(2).toInt() - 1);
            }
            faces.append(face);
        }
    }
    return faces;
}

} // namespace

Q_DECLARE_METATYPE(ObjectState)

// Every kind to every format, read back by readers that share no code with the writers.
class tst_Export : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readersFindWhatWasExported_data();
    void readersFindWhatWasExported();
    void everySolidIsClosed_data();
    void everySolidIsClosed();
    void gltfValidatorReportsNoError();
    void groupIsOneNamedPart_data();
    void groupIsOneNamedPart();
    void everyFormatCarriesTheSameClosedSurfaces_data();
    void everyFormatCarriesTheSameClosedSurfaces();
    void curveIsOneClosedTube_data();
    void curveIsOneClosedTube();
    void slicerPrintsTheSceneAsDesigned_data();
    void slicerPrintsTheSceneAsDesigned();
    void objNormals_data();
    void objNormals();
    void placementWarnings_data();
    void placementWarnings();
    void groupWithAHoleIsItsCut_data();
    void groupWithAHoleIsItsCut();
    void groupsThatGiveNoSolidSaySo_data();
    void groupsThatGiveNoSolidSaySo();
    void onlyTheChosenObject();
    void failedExportLeavesTheOldFile();
    void refusals_data();
    void refusals();
    void onlySolidsAreExportedAndTheRestNamed_data();
    void onlySolidsAreExportedAndTheRestNamed();
    void dialogExportSaysWhatWasLeftOut();
    void failurePlacesLeaveTheOldFiles_data();
    void failurePlacesLeaveTheOldFiles();
    void failureAtAnyWriteLeavesTheOldFiles_data();
    void failureAtAnyWriteLeavesTheOldFiles();

private:
    QString exportTo(const QVector<ObjectState> &states, const QString &name,
                     double factor = mmPerUnit);
    QTemporaryDir m_dir;
};

void tst_Export::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // For looking at the files after a failure.
    if (qEnvironmentVariableIsSet("BLOCKWERK_KEEP_EXPORTS")) {
        m_dir.setAutoRemove(false);
        qInfo() << "exports kept in" << m_dir.path();
    }
}

QString tst_Export::exportTo(const QVector<ObjectState> &states, const QString &name, double factor)
{
    const QString path = m_dir.filePath(name);
    QString error;
    if (!SceneExporter::write(MeshCollector::collect(states), path, factor, &error)) {
        qWarning() << error;
        return QString();
    }
    return path;
}

void tst_Export::readersFindWhatWasExported_data()
{
    QTest::addColumn<QVector<ObjectState>>("states");
    QTest::addColumn<QString>("suffix");
    const QVector<QPair<const char *, QVector<ObjectState>>> scenes = {
        { "cuboid", { ExportFixtures::cuboid() } }, { "sphere", { ExportFixtures::sphere() } },
        { "cone", { ExportFixtures::cone() } },     { "cylinder", { ExportFixtures::cylinder() } },
        { "torus", { ExportFixtures::torus() } },   { "text", { ExportFixtures::text() } },
        { "curve", { ExportFixtures::curve() } },   { "every kind", ExportFixtures::everyKind() },
    };
    for (const auto &scene : scenes) {
        for (const QString &suffix : SceneExporter::suffixes())
            QTest::addRow("%s.%s", scene.first, qPrintable(suffix)) << scene.second << suffix;
    }
}

void tst_Export::readersFindWhatWasExported()
{
    QFETCH(QVector<ObjectState>, states);
    QFETCH(QString, suffix);

    // GIVEN a scene and the triangles the view shows of it
    const QVector<ExportMesh> meshes = MeshCollector::collect(states);
    QCOMPARE(meshes.size(), states.size());
    int triangles = 0;
    for (const ExportMesh &mesh : meshes)
        triangles += mesh.triangleCount();

    // WHEN it is exported and read back
    const QString path = exportTo(states, QStringLiteral("scene.") + suffix);
    QVERIFY(!path.isEmpty());
    // Assimp 5.2 reads a 3MF model part only under the name "3D/3DModel.model", and lib3mf
    // writes "3D/3dmodel.model" (the package's relationship names it, as the format asks):
    // lib3mf's own reader reads those back.
    const bool threeMf = suffix == QLatin1String("3mf");
    const ReadScene read =
            threeMf ? ExportReaders::readWithLib3mf(path) : ExportReaders::readWithAssimp(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));

    // THEN every triangle arrived, inside the objects' world bounds
    QCOMPARE(read.triangles, triangles);
    const Bounds expected = worldBounds(states);
    const float tolerance =
            float(boundsTolerance * (isGltf(suffix) ? mmPerUnit / 1000 : mmPerUnit));
    const QVector3D corners[2] = { inFileUnits(expected.low, suffix),
                                   inFileUnits(expected.high, suffix) };
    const QVector3D low(std::min(corners[0].x(), corners[1].x()),
                        std::min(corners[0].y(), corners[1].y()),
                        std::min(corners[0].z(), corners[1].z()));
    const QVector3D high(std::max(corners[0].x(), corners[1].x()),
                         std::max(corners[0].y(), corners[1].y()),
                         std::max(corners[0].z(), corners[1].z()));
    for (int axis = 0; axis < 3; ++axis) {
        QVERIFY2(std::abs(read.low[axis] - low[axis]) <= tolerance,
                 qPrintable(formatted(read.low) + " != " + formatted(low)));
        QVERIFY2(std::abs(read.high[axis] - high[axis]) <= tolerance,
                 qPrintable(formatted(read.high) + " != " + formatted(high)));
    }

    // AND each object is its own named, coloured part, except in STL's one solid
    if (suffix == QLatin1String("stl")) {
        QCOMPARE(read.parts.size(), 1);
        return;
    }
    QCOMPARE(read.parts.size(), states.size());
    for (int i = 0; i < states.size(); ++i) {
        const ReadPart &part = read.parts.at(i);
        QCOMPARE(part.name, MeshCollector::partName(states.at(i).type, i + 1));
        QCOMPARE(part.triangles, meshes.at(i).triangleCount());
        QVERIFY2(sameColor(shownColor(part.color, suffix), QColor(states.at(i).color)),
                 qPrintable(part.name + ": " + shownColor(part.color, suffix).name() + " for "
                            + states.at(i).color));
    }
}

void tst_Export::everySolidIsClosed_data()
{
    QTest::addColumn<ObjectState>("state");
    QTest::newRow("cuboid") << ExportFixtures::cuboid();
    QTest::newRow("sphere") << ExportFixtures::sphere();
    QTest::newRow("cone") << ExportFixtures::cone();
    QTest::newRow("cylinder") << ExportFixtures::cylinder();
    QTest::newRow("torus") << ExportFixtures::torus();
    QTest::newRow("text") << ExportFixtures::text();
    QTest::newRow("curve") << ExportFixtures::curve();
    ObjectState pointedCone = ExportFixtures::cone();
    pointedCone.shapeValues[2] = 0;
    QTest::newRow("cone with a point") << pointedCone;
    QTest::newRow("mirrored text") << ExportFixtures::mirroredText();
    ObjectState twiceMirrored = ExportFixtures::cone();
    twiceMirrored.mirror = QVector3D(-1, -1, 1);
    QTest::newRow("cone mirrored twice") << twiceMirrored;
    ObjectState mirroredGroup = ExportFixtures::nestedGroup();
    mirroredGroup.mirror = QVector3D(1, 1, -1);
    QTest::newRow("mirrored nested group") << mirroredGroup;
    QTest::newRow("turned group with a hole") << ExportFixtures::plateWithAHole();
    ObjectState letterCut;
    letterCut.type = PaintObject::Type::Group;
    ObjectState letter = ExportFixtures::text();
    letter.text = QStringLiteral("O");
    letter.rotation = QVector3D();
    ObjectState bar = ExportFixtures::cuboid();
    bar.hole = true;
    bar.rotation = QVector3D();
    bar.translation = letter.translation + QVector3D(0.4f, 0.4f, 0);
    bar.shapeValues = { 3, 0.1, 2 };
    letterCut.members = { letter, bar };
    QTest::newRow("text O cut through") << letterCut;
}

void tst_Export::everySolidIsClosed()
{
    QFETCH(ObjectState, state);

    // GIVEN one solid exported as STL
    const QString path = exportTo({ state }, QStringLiteral("solid.stl"));
    QVERIFY(!path.isEmpty());

    // WHEN admesh checks it without changing anything
    QProcess admesh;
    admesh.setProcessEnvironment(toolEnvironment());
    admesh.start(QStringLiteral("admesh"), { path });
    QVERIFY2(admesh.waitForFinished(120000), "admesh did not finish");
    QCOMPARE(admesh.exitCode(), 0);
    const AdmeshReport report { QString::fromLocal8Bit(admesh.readAllStandardOutput()) };

    // THEN every edge has its neighbour and nothing had to be mended
    QVERIFY2(report.value(QStringLiteral("Number of facets")) > 0, qPrintable(report.output));
    for (const char *label :
         { "Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
           "Facets with 3 disconnected edges", "Total disconnected facets", "Degenerate facets",
           "Edges fixed", "Facets removed", "Facets added", "Facets reversed", "Backwards edges",
           "Normals fixed" }) {
        QVERIFY2(report.value(QLatin1String(label)) == 0,
                 qPrintable(QLatin1String(label) + QLatin1String(" in\n") + report.output));
    }
}

void tst_Export::gltfValidatorReportsNoError()
{
    // GIVEN every kind together and each kind alone, in both glTF forms
    QStringList files;
    const QVector<ObjectState> states = ExportFixtures::everyKind();
    for (const QString &suffix : { QStringLiteral("glb"), QStringLiteral("gltf") }) {
        files << exportTo(states, QStringLiteral("all.") + suffix);
        for (int i = 0; i < states.size(); ++i)
            files << exportTo({ states.at(i) }, QStringLiteral("kind%1.").arg(i) + suffix);
    }
    // AND the example scenes
    const QStringList examples =
            QDir(QStringLiteral(BLOCKWERK_EXAMPLES_DIR))
                    .entryList({ QStringLiteral("*.blockwerk") }, QDir::Files, QDir::Name);
    QVERIFY(!examples.isEmpty());
    for (const QString &example : examples) {
        const SceneFileResult scene =
                SceneFile::read(QStringLiteral(BLOCKWERK_EXAMPLES_DIR "/") + example);
        QVERIFY2(scene.ok(), qPrintable(scene.error));
        for (const QString &suffix : { QStringLiteral("glb"), QStringLiteral("gltf") })
            files << exportTo(scene.objects,
                              QFileInfo(example).baseName() + QLatin1Char('.') + suffix);
    }
    // AND a nested group with a mirrored text
    for (const QString &suffix : { QStringLiteral("glb"), QStringLiteral("gltf") })
        files << exportTo({ ExportFixtures::cuboid(), ExportFixtures::nestedGroup() },
                          QStringLiteral("group.") + suffix);
    QVERIFY(!files.contains(QString()));

    // WHEN the Khronos validator reads them
    QProcess node;
    node.setProcessEnvironment(toolEnvironment());
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"),
               QStringList { QStringLiteral(BLOCKWERK_GLTF_VALIDATOR_SCRIPT) } + files);
    QVERIFY2(node.waitForStarted(), "node is not installed: run scripts/install-deps.sh");
    QVERIFY2(node.waitForFinished(120000), "the validator did not finish");
    const QString report = QString::fromLocal8Bit(node.readAll());

    // THEN none has an error
    QVERIFY2(node.exitCode() == 0, qPrintable(report));
    QCOMPARE(report.count(QStringLiteral(": 0 errors")), files.size());
    // AND none lists an extension it does not use
    for (const QString &file : qAsConst(files)) {
        const QJsonObject document = gltfDocumentOf(file);
        QVERIFY2(!document.isEmpty(), qPrintable(file));
        QSet<QString> used;
        collectExtensions(document, &used);
        for (const QJsonValue &listed : document.value(QStringLiteral("extensionsUsed")).toArray())
            QVERIFY2(used.contains(listed.toString()),
                     qPrintable(file + QStringLiteral(" lists ") + listed.toString()));
    }
}

void tst_Export::everyFormatCarriesTheSameClosedSurfaces_data()
{
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : SceneExporter::suffixes())
        QTest::newRow(qPrintable(suffix)) << suffix;
}

void tst_Export::everyFormatCarriesTheSameClosedSurfaces()
{
    QFETCH(QString, suffix);

    // GIVEN every kind, a straight curve whose segments line up, and an "@" whose outline had
    // triangles without area
    const QVector<ObjectState> states =
            ExportFixtures::everyKind() + QVector<ObjectState> { straightCurve(), atSign() };
    const QVector<ExportMesh> meshes = MeshCollector::collect(states);
    QCOMPARE(meshes.size(), states.size());

    // WHEN they are exported and read back
    const QString path = exportTo(states, QStringLiteral("surfaces.") + suffix);
    QVERIFY(!path.isEmpty());
    const ReadScene read = suffix == QLatin1String("3mf") ? ExportReaders::readWithLib3mf(path)
                                                          : ExportReaders::readWithAssimp(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));

    // THEN each part is closed, no edge has more than two faces and no triangle lacks area,
    // with the vertices the one weld left (STL's one solid holds them all)
    const bool oneSolid = suffix == QLatin1String("stl");
    QCOMPARE(read.parts.size(), oneSolid ? 1 : meshes.size());
    for (int i = 0; i < read.parts.size(); ++i) {
        const ReadPart &part = read.parts.at(i);
        const SurfaceReport surface = ExportReaders::surfaceOf(part.corners);
        const QString name = oneSolid ? QStringLiteral("the solid") : part.name;
        QVERIFY2(surface.openEdges == 0,
                 qPrintable(QStringLiteral("%1: %2 open edges").arg(name).arg(surface.openEdges)));
        QVERIFY2(surface.overSharedEdges == 0,
                 qPrintable(QStringLiteral("%1: %2 edges with more than two faces")
                                    .arg(name)
                                    .arg(surface.overSharedEdges)));
        QVERIFY2(surface.degenerate == 0,
                 qPrintable(QStringLiteral("%1: %2 triangles without area")
                                    .arg(name)
                                    .arg(surface.degenerate)));
        int vertices = 0;
        for (int m = 0; m < meshes.size(); ++m) {
            if (oneSolid || m == i)
                vertices += meshes.at(m).vertices.size();
        }
        QCOMPARE(surface.vertices, vertices);
    }
}

void tst_Export::curveIsOneClosedTube_data()
{
    QTest::addColumn<ObjectState>("curve");
    QTest::newRow("straight") << straightCurve();
    QTest::newRow("bent") << ExportFixtures::curve();
    QTest::newRow("arched") << archedCurves().first();
}

void tst_Export::curveIsOneClosedTube()
{
    QFETCH(ObjectState, curve);

    // GIVEN a curve, which the view draws as short cylinders
    PaintEntity scene;
    const PaintObject *object = scene.insertPaintObject(0, curve);
    QVERIFY(object);
    QCOMPARE(object->solidEntities().size(), Curve::segmentCount);

    // WHEN its part is taken for an export
    const QVector<ExportMesh> meshes = MeshCollector::collect({ curve });
    QCOMPARE(meshes.size(), 1);
    const SurfaceReport tube = ExportReaders::surfaceOf(cornersOf(meshes.first()));

    // THEN it is one closed piece whose edges each join two faces
    QCOMPARE(tube.pieces, 1);
    QCOMPARE(tube.openEdges, 0);
    QCOMPARE(tube.overSharedEdges, 0);
    QCOMPARE(tube.degenerate, 0);
    // AND it holds what the segments hold, less the polygon's shortfall from a circle
    const double radius = double(Curve::tubeRadius);
    const double segments = M_PI * radius * radius * curvePathLength(curve.controlPoints);
    QVERIFY2(tube.volume > 0, "the tube is inside out");
    QVERIFY2(std::abs(tube.volume - segments) <= 2e-3 * segments,
             qPrintable(QStringLiteral("tube %1, segments %2").arg(tube.volume).arg(segments)));
}

void tst_Export::slicerPrintsTheSceneAsDesigned_data()
{
    QTest::addColumn<QVector<ObjectState>>("states");
    QTest::addColumn<bool>("compareWithStl");
    const SceneFileResult tower =
            SceneFile::read(QStringLiteral(BLOCKWERK_EXAMPLES_DIR "/tower.blockwerk"));
    QVERIFY2(tower.ok(), qPrintable(tower.error));
    QTest::newRow("the tower stands as high as its STL") << tower.objects << true;
    QTest::newRow("arches slice") << archedCurves() << false;
}

void tst_Export::slicerPrintsTheSceneAsDesigned()
{
    QFETCH(QVector<ObjectState>, states);
    QFETCH(bool, compareWithStl);

    // GIVEN a scene as 3MF
    const QString threeMf = exportTo(states, QStringLiteral("print.3mf"));
    QVERIFY(!threeMf.isEmpty());

    // WHEN the slicer slices it
    const Slice print = sliceWithPrusaSlicer(threeMf);
    if (!print.ran)
        QSKIP(qPrintable(print.skipReason));

    // THEN it gives G-code
    QVERIFY2(print.exitCode == 0 && print.layers > 0, qPrintable(print.output));
    // AND every part stays where the scene has it: as high as the scene's one solid in STL
    if (compareWithStl) {
        const QString stl = exportTo(states, QStringLiteral("print.stl"));
        QVERIFY(!stl.isEmpty());
        const Slice reference = sliceWithPrusaSlicer(stl);
        QVERIFY2(reference.exitCode == 0 && reference.layers > 0, qPrintable(reference.output));
        const double layer = 0.3;
        QVERIFY2(std::abs(print.height - reference.height) <= layer,
                 qPrintable(QStringLiteral("3MF %1 mm, STL %2 mm")
                                    .arg(print.height)
                                    .arg(reference.height)));
        QVERIFY2(std::abs(print.layers - reference.layers) <= 1,
                 qPrintable(QStringLiteral("3MF %1 layers, STL %2")
                                    .arg(print.layers)
                                    .arg(reference.layers)));
    }
}

void tst_Export::objNormals_data()
{
    QTest::addColumn<ObjectState>("state");
    QTest::addColumn<bool>("round");
    QTest::newRow("cuboid: its faces' own") << ExportFixtures::cuboid() << false;
    QTest::newRow("sphere: smooth") << ExportFixtures::sphere() << true;
}

void tst_Export::objNormals()
{
    QFETCH(ObjectState, state);
    QFETCH(bool, round);

    // GIVEN a solid as OBJ
    const QString path = exportTo({ state }, QStringLiteral("normals.obj"));
    QVERIFY(!path.isEmpty());

    // WHEN its faces and their corners' normals are read from the text
    const QVector<ObjFace> faces = objFacesOf(path);
    QVERIFY(!faces.isEmpty());

    // THEN a flat solid's corners have their face's normal, and a round one's the direction
    // from its centre: the surface as it is, not a neighbour's
    const QVector3D centre = inFileUnits(state.translation, QStringLiteral("obj"));
    for (const ObjFace &face : faces) {
        const QVector3D faceNormal = QVector3D::crossProduct(face.corners[1] - face.corners[0],
                                                             face.corners[2] - face.corners[0])
                                             .normalized();
        for (int k = 0; k < 3; ++k) {
            const QVector3D expected = round ? (face.corners[k] - centre).normalized() : faceNormal;
            const float agreement = QVector3D::dotProduct(face.normals[k].normalized(), expected);
            QVERIFY2(agreement > 0.999f,
                     qPrintable(QStringLiteral("corner %1: normal %2, expected %3")
                                        .arg(formatted(face.corners[k]), formatted(face.normals[k]),
                                             formatted(expected))));
        }
    }
}

void tst_Export::placementWarnings_data()
{
    QTest::addColumn<QVector<ObjectState>>("states");
    QTest::addColumn<QStringList>("expected");
    const SceneFileResult tower =
            SceneFile::read(QStringLiteral(BLOCKWERK_EXAMPLES_DIR "/tower.blockwerk"));
    QVERIFY2(tower.ok(), qPrintable(tower.error));
    ObjectState sunk = ExportFixtures::cuboid();
    sunk.translation.setZ(sunk.translation.z() - 0.2f);
    ObjectState lifted = ExportFixtures::sphere();
    lifted.translation.setZ(lifted.translation.z() + 0.5f);
    // A cuboid standing on the lifted sphere: something is under it, but nothing holds that up.
    ObjectState onTheSphere = ExportFixtures::cuboid();
    onTheSphere.translation = lifted.translation + QVector3D(0, 0, 1.45f);
    onTheSphere.rotation = QVector3D();

    QTest::newRow("stacked on the plate") << tower.objects << QStringList();
    // A sphere's lowest facets stand a little off the plate: it still rests on it.
    QTest::newRow("round bottom at rest, and a curve's tube")
            << QVector<ObjectState> { ExportFixtures::sphere(), ExportFixtures::curve() }
            << QStringList { QStringLiteral("Curve 2 floats 1.1 mm above the plate") };
    QTest::newRow("below the plate")
            << QVector<ObjectState> { sunk, ExportFixtures::sphere() }
            << QStringList { QStringLiteral("Cuboid 1 reaches 2 mm below the plate") };
    QTest::newRow("floating, and resting on what floats")
            << QVector<ObjectState> { ExportFixtures::cuboid(), lifted, onTheSphere }
            << QStringList { QStringLiteral("Sphere 2 floats 5.02 mm above the plate"),
                             QStringLiteral("Cuboid 3 floats 24.5 mm above the plate") };
}

void tst_Export::placementWarnings()
{
    QFETCH(QVector<ObjectState>, states);
    QFETCH(QStringList, expected);

    // GIVEN the parts of a scene, WHEN they are checked as a slicer would lay them on its bed
    const QStringList warnings = PlacementCheck::warnings(MeshCollector::collect(states),
                                                          SceneExporter::defaultMmPerUnit);

    // THEN each part the slicer moves is named with how far off the plate it is
    QCOMPARE(warnings.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(warnings.at(i).startsWith(expected.at(i)), qPrintable(warnings.at(i)));
}

void tst_Export::groupIsOneNamedPart_data()
{
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : SceneExporter::suffixes())
        QTest::newRow(qPrintable(suffix)) << suffix;
}

void tst_Export::groupIsOneNamedPart()
{
    QFETCH(QString, suffix);

    // GIVEN a cuboid and a nested group of four solids of their own colours
    const QVector<ObjectState> states = { ExportFixtures::torus(), ExportFixtures::nestedGroup() };
    const QVector<ExportMesh> meshes = MeshCollector::collect(states);
    QCOMPARE(meshes.size(), 5);

    // WHEN they are exported and read back
    const QString path = exportTo(states, QStringLiteral("grouped.") + suffix);
    QVERIFY(!path.isEmpty());
    const bool threeMf = suffix == QLatin1String("3mf");
    const ReadScene read =
            threeMf ? ExportReaders::readWithLib3mf(path) : ExportReaders::readWithAssimp(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));

    // THEN every triangle arrived
    int triangles = 0;
    for (const ExportMesh &mesh : meshes)
        triangles += mesh.triangleCount();
    QCOMPARE(read.triangles, triangles);
    if (suffix == QLatin1String("stl")) {
        QCOMPARE(read.parts.size(), 1);
        return;
    }

    // AND the torus stands alone while the group is one named part of its members' meshes,
    // each in its own colour: in 3MF one named range of the one mesh's triangles
    if (threeMf) {
        QCOMPARE(read.volumes,
                 (QStringList { QStringLiteral("Torus 1"), QStringLiteral("Group 2") }));
        return;
    }
    QCOMPARE(read.items, (QStringList { QStringLiteral("Torus 1"), QStringLiteral("Group 2") }));
    QCOMPARE(read.itemMeshes.at(1), 4);
    QCOMPARE(read.parts.size(), 5);
    for (int i = 1; i < 5; ++i)
        QVERIFY2(sameColor(shownColor(read.parts.at(i).color, suffix), meshes.at(i).color),
                 qPrintable(read.parts.at(i).name + ": " + read.parts.at(i).color.name()));
}

void tst_Export::groupWithAHoleIsItsCut_data()
{
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : SceneExporter::suffixes())
        QTest::newRow(qPrintable(suffix)) << suffix;
}

// The plate 40 x 10 x 3 mm with a hole of radius 1.5 mm through it: one closed part, in the
// plate's colour, whose volume is the plate's less the hole's polygon of 50 slices.
void tst_Export::groupWithAHoleIsItsCut()
{
    QFETCH(QString, suffix);

    // GIVEN the plate with its hole, beside a torus
    const QVector<ObjectState> states = { ExportFixtures::torus(),
                                          ExportFixtures::plateWithAHole() };
    QStringList leftOut;
    const QVector<ExportMesh> meshes = MeshCollector::collect(states, -1, &leftOut);
    QCOMPARE(leftOut, QStringList());
    QCOMPARE(meshes.size(), 2);
    QCOMPARE(meshes.at(1).name, QStringLiteral("Group 2"));
    QCOMPARE(meshes.at(1).color, QColor(ExportFixtures::plateWithAHole().members.at(0).color));

    // WHEN it is exported and read back
    const QString path = exportTo(states, QStringLiteral("holed.") + suffix);
    QVERIFY(!path.isEmpty());
    const bool threeMf = suffix == QLatin1String("3mf");
    const ReadScene read =
            threeMf ? ExportReaders::readWithLib3mf(path) : ExportReaders::readWithAssimp(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));

    // THEN the reader finds every triangle of the cut
    QCOMPARE(read.triangles, meshes.at(0).triangleCount() + meshes.at(1).triangleCount());
    if (suffix != QLatin1String("stl")) {
        QCOMPARE(read.parts.size(), 2);
        return;
    }

    // AND admesh finds the plate closed with the volume the hole leaves, in cubic millimetres
    const QString plateOnly =
            exportTo({ ExportFixtures::plateWithAHole() }, QStringLiteral("plate.stl"), 10);
    QProcess admesh;
    admesh.setProcessEnvironment(toolEnvironment());
    admesh.start(QStringLiteral("admesh"), { plateOnly });
    QVERIFY2(admesh.waitForFinished(120000), "admesh did not finish");
    const AdmeshReport report { QString::fromLocal8Bit(admesh.readAllStandardOutput()) };
    QCOMPARE(report.value(QStringLiteral("Total disconnected facets")), 0.0);
    QCOMPARE(report.value(QStringLiteral("Backwards edges")), 0.0);
    const int slices = 50;
    const double radius = 1.5;
    const double polygon = slices / 2.0 * radius * radius * std::sin(2 * M_PI / slices);
    const double expected = 40 * 10 * 3 - polygon * 3;
    const double tessellationError = (M_PI * radius * radius - polygon) * 3;
    const QRegularExpression volumeLine(QStringLiteral("Volume\\s*:\\s*([0-9.]+)"));
    const double volume = volumeLine.match(report.output).captured(1).toDouble();
    QVERIFY2(std::abs(volume - expected) < 0.1 * tessellationError,
             qPrintable(QStringLiteral("%1 mm3, expected %2").arg(volume).arg(expected)));
}

void tst_Export::groupsThatGiveNoSolidSaySo_data()
{
    QTest::addColumn<ObjectState>("group");
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("cutFailure");

    ObjectState swallowed = ExportFixtures::plateWithAHole();
    swallowed.members[1].shapeValues = { 10, 5 };
    QTest::newRow("a hole larger than its solid")
            << swallowed << "Group 1 left out: its holes take away all of it" << QString();
    ObjectState holesOnly = ExportFixtures::plateWithAHole();
    holesOnly.members[0].hole = true;
    QTest::newRow("holes only") << holesOnly << "Group 1 left out: it holds holes and no solid"
                                << QString();
    ObjectState edge = ExportFixtures::plateWithAHole();
    ObjectState corner = edge.members.at(0);
    corner.rotation = QVector3D();
    edge.members[0].rotation = QVector3D();
    corner.translation +=
            QVector3D(float(corner.shapeValues.at(0)), float(corner.shapeValues.at(1)), 0);
    edge.members.insert(1, corner);
    QTest::newRow("solids that meet along an edge")
            << edge << QString()
            << "Group 1: cannot cut it: Group 1/Cuboid 2 touches the others only along an edge "
               "or at a point";
}

void tst_Export::groupsThatGiveNoSolidSaySo()
{
    QFETCH(ObjectState, group);
    QFETCH(QString, leftOut);
    QFETCH(QString, cutFailure);

    QStringList named;
    QStringList failures;
    const QVector<ExportMesh> meshes = MeshCollector::collect({ group }, -1, &named, &failures);

    QVERIFY(meshes.isEmpty());
    QCOMPARE(named, leftOut.isEmpty() ? QStringList() : QStringList { leftOut });
    QCOMPARE(failures, cutFailure.isEmpty() ? QStringList() : QStringList { cutFailure });
}

void tst_Export::onlyTheChosenObject()
{
    // GIVEN every kind, of which the fourth is chosen
    const QVector<ObjectState> states = ExportFixtures::everyKind();
    const QVector<ExportMesh> meshes = MeshCollector::collect(states, 3);
    QCOMPARE(meshes.size(), 1);

    // WHEN only it is exported
    const QString path = m_dir.filePath(QStringLiteral("chosen.glb"));
    QString error;
    QVERIFY2(SceneExporter::write(meshes, path, mmPerUnit, &error), qPrintable(error));

    // THEN the file holds it alone, under its place in the scene
    const ReadScene read = ExportReaders::readWithAssimp(path);
    QCOMPARE(read.parts.size(), 1);
    QCOMPARE(read.parts.first().name, QStringLiteral("Cylinder 4"));
}

void tst_Export::failedExportLeavesTheOldFile()
{
    // GIVEN an earlier OBJ export, whose material file has since been replaced by a folder
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.obj"));
    QString error;
    const QVector<ExportMesh> meshes = MeshCollector::collect({ ExportFixtures::cuboid() });
    QVERIFY2(SceneExporter::write(meshes, path, mmPerUnit, &error), qPrintable(error));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("old.mtl"))));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("old.mtl")));

    // WHEN a larger scene is exported over it
    const bool written = SceneExporter::write(MeshCollector::collect(ExportFixtures::everyKind()),
                                              path, mmPerUnit, &error);

    // THEN it fails with one line naming the file it could not write, and the OBJ is whole
    QVERIFY(!written);
    QVERIFY2(error.contains(QLatin1String("old.mtl")), qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.obj") });
}

void tst_Export::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QVector<ObjectState>>("states");
    QTest::addColumn<QString>("message");
    const QVector<ObjectState> one = { ExportFixtures::cuboid() };
    ObjectState flat = ExportFixtures::cuboid();
    flat.shapeValues = { 2, 0, 1 };
    QTest::newRow("unknown suffix") << "scene.dae" << 10.0 << one << "unknown file type";
    QTest::newRow("no suffix") << "scene" << 10.0 << one << "unknown file type";
    QTest::newRow("zero factor") << "scene.stl" << 0.0 << one << "millimetres per unit";
    QTest::newRow("negative factor") << "scene.stl" << -1.0 << one << "millimetres per unit";
    QTest::newRow("huge factor") << "scene.stl" << 1e9 << one << "millimetres per unit";
    QTest::newRow("not a number") << "scene.stl" << qQNaN() << one << "millimetres per unit";
    QTest::newRow("empty scene") << "scene.3mf" << 10.0 << QVector<ObjectState>()
                                 << "nothing to export";
    QTest::newRow("only flat objects")
            << "scene.glb" << 10.0 << QVector<ObjectState> { flat } << "nothing to export";
    QTest::newRow("missing folder") << "no/such/folder/scene.gltf" << 10.0 << one << "cannot write";
}

void tst_Export::refusals()
{
    QFETCH(QString, name);
    QFETCH(double, factor);
    QFETCH(QVector<ObjectState>, states);
    QFETCH(QString, message);

    const QString path = m_dir.filePath(QStringLiteral("refused-") + name);
    QString error;
    QVERIFY(!SceneExporter::write(MeshCollector::collect(states), path, factor, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
    QVERIFY(!QFile::exists(path));
}

void tst_Export::onlySolidsAreExportedAndTheRestNamed_data()
{
    QTest::addColumn<QVector<ObjectState>>("states");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("leftOut");
    const ObjectState cuboid = ExportFixtures::cuboid();
    ObjectState longText = ExportFixtures::text();
    longText.text = QString(400, QLatin1Char('W'));
    ObjectState longCurve = ExportFixtures::curve();
    longCurve.controlPoints = { { -50, 0, 0.2f }, { 0, 4, 0.2f }, { 50, 0, 0.2f } };
    ObjectState pointCone = ExportFixtures::cone();
    pointCone.shapeValues = { 0, 1.2, 0.12 };
    ObjectState flat = ExportFixtures::cuboid();
    flat.shapeValues = { 2, 0, 1 };
    ObjectState far = ExportFixtures::cuboid();
    far.translation = QVector3D(1e6f, -1e6f, 1e6f);
    far.scale = QVector3D(1e6f, 1e6f, 1e6f);
    const QString flatWhy = QStringLiteral("it is flat (no thickness to print)");
    QTest::newRow("a long text beside a cuboid")
            << QVector<ObjectState> { cuboid, longText } << QStringList { "Cuboid 1", "Text 2" }
            << QStringList();
    QTest::newRow("a long curve beside a cuboid")
            << QVector<ObjectState> { cuboid, longCurve } << QStringList { "Cuboid 1", "Curve 2" }
            << QStringList();
    QTest::newRow("a cone of length 0")
            << QVector<ObjectState> { cuboid, pointCone } << QStringList { "Cuboid 1" }
            << QStringList { "Cone 2 left out: its shape gives coordinates that are not finite "
                             "numbers" };
    QTest::newRow("a cuboid of no height")
            << QVector<ObjectState> { flat, cuboid } << QStringList { "Cuboid 2" }
            << QStringList { QStringLiteral("Cuboid 1 left out: ") + flatWhy };
    QTest::newRow("at the file's limits")
            << QVector<ObjectState> { far, cuboid } << QStringList { "Cuboid 1", "Cuboid 2" }
            << QStringList();
}

void tst_Export::onlySolidsAreExportedAndTheRestNamed()
{
    QFETCH(QVector<ObjectState>, states);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, leftOut);

    // WHEN the objects are collected, THEN the solids give parts and every other is named
    QStringList named;
    const QVector<ExportMesh> meshes = MeshCollector::collect(states, -1, &named);
    QCOMPARE(named, leftOut);

    // AND every format holds the solids, in finite numbers only, at the largest factor too
    for (const double factor : { mmPerUnit, SceneExporter::maxMmPerUnit }) {
        for (const QString &suffix : SceneExporter::suffixes()) {
            const QString path = m_dir.filePath(QStringLiteral("solids.") + suffix);
            QFile::remove(path);
            QString error;
            const bool written = SceneExporter::write(meshes, path, factor, &error);
            // 3MF holds nothing beyond 10^9 mm: such a scene is refused with that reason.
            if (!written && suffix == QLatin1String("3mf")
                && error.contains(QLatin1String("coordinates exceed"))) {
                QVERIFY(!QFileInfo::exists(path));
                continue;
            }
            QVERIFY2(written, qPrintable(error));
            const ReadScene read = suffix == QLatin1String("3mf")
                    ? ExportReaders::readWithLib3mf(path)
                    : ExportReaders::readWithAssimp(path);
            QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
            QStringList names;
            for (const ReadPart &part : read.parts)
                names << part.name;
            // STL holds one unnamed solid.
            if (suffix != QLatin1String("stl"))
                QCOMPARE(names, parts);
            for (const float value : { read.low.x(), read.low.y(), read.low.z(), read.high.x(),
                                       read.high.y(), read.high.z() })
                QVERIFY2(std::isfinite(value), qPrintable(suffix));
            if (suffix == QLatin1String("obj")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QByteArray text = file.readAll().toLower();
                QVERIFY(!text.contains("nan") && !text.contains("inf"));
            }
        }
    }
}

void tst_Export::dialogExportSaysWhatWasLeftOut()
{
    // GIVEN a scene of a cuboid and one of no height
    PaintEntity scene;
    ObjectState flat = ExportFixtures::cuboid();
    flat.shapeValues = { 2, 0, 1 };
    scene.insertPaintObject(0, ExportFixtures::cuboid());
    scene.insertPaintObject(1, flat);
    SceneExport sceneExport;
    sceneExport.setScene(&scene);
    QSignalSpy leftOut(&sceneExport, &SceneExport::objectsLeftOut);
    QSignalSpy failed(&sceneExport, &SceneExport::failed);

    // WHEN File > Export writes it, THEN the file is written and the dialog is told what is not in
    // it and why
    const QString path = m_dir.filePath(QStringLiteral("dialog.3mf"));
    QVERIFY(sceneExport.exportScene(path, false, mmPerUnit));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(leftOut.count(), 1);
    const QString message = leftOut.at(0).at(0).toString();
    QVERIFY2(message.contains(QStringLiteral("Cuboid 2 left out: it is flat")),
             qPrintable(message));

    // WHEN only the flat one is chosen, THEN the export fails and says why
    scene.setActivePaintObject(scene.paintObjects().at(1));
    QVERIFY(!sceneExport.exportScene(m_dir.filePath(QStringLiteral("flat.3mf")), true, mmPerUnit));
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(QStringLiteral("Cuboid 2 left out")),
             qPrintable(failed.at(0).at(0).toString()));
}

void tst_Export::failurePlacesLeaveTheOldFiles_data()
{
    FailurePlace::addRowsPerSuffix(SceneExporter::suffixes());
}

void tst_Export::failurePlacesLeaveTheOldFiles()
{
    QFETCH(QString, suffix);
    QFETCH(FailurePlace::Kind, kind);

    // GIVEN an earlier export in a place where a new one cannot be written
    const QTemporaryDir root;
    const FailurePlace place(kind, root.path(), QStringLiteral("old.") + suffix,
                             ExportFixtures::oldExportFiles(suffix));
    if (!place.skipReason.isEmpty())
        QSKIP(qPrintable(place.skipReason));

    // WHEN every kind is exported there (the meshes are the same in every row: collected once)
    static const QVector<ExportMesh> everyKind =
            MeshCollector::collect(ExportFixtures::everyKind());
    QString error;
    const bool written = SceneExporter::write(everyKind, place.target, mmPerUnit, &error);

    // THEN it fails with one line that names the file and says why, and the old files are whole
    QVERIFY(!written);
    QVERIFY2(error.startsWith(QStringLiteral("cannot write ")), qPrintable(error));
    QVERIFY2(error.contains(place.reason), qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
    place.verifyUntouched();
}

void tst_Export::failureAtAnyWriteLeavesTheOldFiles_data()
{
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : SceneExporter::suffixes())
        QTest::newRow(qPrintable(suffix)) << suffix;
}

void tst_Export::failureAtAnyWriteLeavesTheOldFiles()
{
    QFETCH(QString, suffix);

    // GIVEN earlier exports and a scene large enough to reach the disk in many pieces
    const QTemporaryDir folder;
    const QMap<QString, QByteArray> old = ExportFixtures::oldExportFiles(suffix);
    for (auto it = old.constBegin(); it != old.constEnd(); ++it) {
        QFile file(folder.filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    QVector<ObjectState> states;
    for (int i = 0; i < 4; ++i)
        states += ExportFixtures::everyKind();
    const QVector<ExportMesh> meshes = MeshCollector::collect(states);
    const QString path = folder.filePath(QStringLiteral("old.") + suffix);
    int steps = 0;
    OutputFile::setFaultHook([&](OutputFile::Stage, const QString &, qint64) {
        ++steps;
        return 0;
    });
    QString error;
    const QString counted = folder.filePath(QStringLiteral("counted.") + suffix);
    QVERIFY2(SceneExporter::write(meshes, counted, mmPerUnit, &error), qPrintable(error));
    for (const QString &name : QDir(folder.path()).entryList({ QStringLiteral("counted.*") }))
        QVERIFY(QFile::remove(folder.filePath(name)));
    QVERIFY2(steps >= 6, qPrintable(QString::number(steps)));

    // WHEN the disk fails at each write, at each wait for the disk and at each replacing of a file
    // (at most twenty points spread over them, always the first and the last few)
    QVector<int> points;
    for (int point = 0; point < steps; ++point) {
        if (point < 3 || point >= steps - 4 || point % std::max(1, steps / 20) == 0)
            points.append(point);
    }
    for (const int point : qAsConst(points)) {
        int step = 0;
        OutputFile::setFaultHook([&](OutputFile::Stage, const QString &, qint64) {
            return step++ == point ? EIO : 0;
        });
        const bool written = SceneExporter::write(meshes, path, mmPerUnit, &error);

        // THEN the export fails saying why, and every old file is as it was, alone
        QVERIFY2(!written, qPrintable(QString::number(point)));
        QVERIFY2(error.contains(qt_error_string(EIO)), qPrintable(error));
        QStringList names = old.keys();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), names);
        for (auto it = old.constBegin(); it != old.constEnd(); ++it) {
            QFile file(folder.filePath(it.key()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), it.value());
        }
    }
    OutputFile::setFaultHook({});
}

QTEST_MAIN(tst_Export)
#include "tst_export.moc"
