#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include "document/scenefile.h"
#include "export/exportcommand.h"
#include "export/meshcollector.h"
#include "export/placementcheck.h"
#include "export/sceneexporter.h"
#include "exportfixtures.h"
#include "exportreaders.h"
#include "failureplace.h"

namespace {

QString examplePath(const QString &name)
{
    return QStringLiteral(BLOCKWERK_EXAMPLES_DIR "/") + name;
}

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString errors;
};

// The program as a user starts it from a shell with no display at all.
Run runProgram(const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BLOCKWERK_PROGRAM), arguments);
    Run run;
    if (!program.waitForFinished(timeoutMs)) {
        program.kill();
        program.waitForFinished();
        run.errors = QStringLiteral("did not finish");
        return run;
    }
    run.exitCode = program.exitCode();
    run.status = program.exitStatus();
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// `blockwerk --export` as a whole process: no window, no display, exit 0 or one line and 1.
class tst_ExportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void convertsEveryExample_data();
    void convertsEveryExample();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void refusalKeepsTheExistingFile();
    void warnsOfPartsASlicerMoves();
    void failurePlacesExitWithTheReason_data();
    void failurePlacesExitWithTheReason();
    void pipeAsTheSceneIsRefusedAtOnce();
    void objectsLeftOutAreNamedOnStandardError_data();
    void objectsLeftOutAreNamedOnStandardError();
    void outOfMemorySaysSo();

private:
    QTemporaryDir m_dir;
};

void tst_ExportCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(m_dir.filePath(QStringLiteral("garbage.blockwerk")), "\x01\x02not json at all");
    writeFile(m_dir.filePath(QStringLiteral("other.blockwerk")),
              R"({"format": "some-other-program", "version": 1, "objects": []})");
    writeFile(m_dir.filePath(QStringLiteral("empty.blockwerk")),
              R"({"format": "blockwerk-scene", "version": 1, "objects": []})");
    const QByteArray tower = readFile(examplePath(QStringLiteral("tower.blockwerk")));
    QVERIFY(!tower.isEmpty());
    writeFile(m_dir.filePath(QStringLiteral("cut.blockwerk")), tower.left(tower.size() / 2));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.blockwerk")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("refused/taken.stl")));
    // A group with a hole whose two solids meet along one edge only: their union is no solid.
    ObjectState block;
    block.type = PaintObject::Type::Cuboid;
    block.color = QStringLiteral("#b22222");
    block.shapeValues = { 2, 2, 1 };
    ObjectState corner = block;
    corner.translation = QVector3D(2, 2, 0);
    ObjectState hole = block;
    hole.hole = true;
    hole.shapeValues = { 0.5, 0.5, 3 };
    ObjectState group;
    group.type = PaintObject::Type::Group;
    group.members = { block, corner, hole };
    QString error;
    QVERIFY2(SceneFile::write(m_dir.filePath(QStringLiteral("uncuttable.blockwerk")),
                              { block, group }, &error),
             qPrintable(error));
}

void tst_ExportCommand::convertsEveryExample_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("suffix");
    const QStringList examples =
            QDir(QStringLiteral(BLOCKWERK_EXAMPLES_DIR))
                    .entryList({ QStringLiteral("*.blockwerk") }, QDir::Files, QDir::Name);
    QVERIFY(!examples.isEmpty());
    for (const QString &example : examples) {
        for (const QString &suffix : SceneExporter::suffixes())
            QTest::addRow("%s.%s", qPrintable(example), qPrintable(suffix)) << example << suffix;
    }
}

void tst_ExportCommand::convertsEveryExample()
{
    QFETCH(QString, example);
    QFETCH(QString, suffix);

    // GIVEN an example scene and the parts it has
    const SceneFileResult scene = SceneFile::read(examplePath(example));
    QVERIFY2(scene.ok(), qPrintable(scene.error));
    const QVector<ExportMesh> meshes = MeshCollector::collect(scene.objects);

    // WHEN the program converts it without a display
    const QString output =
            m_dir.filePath(QFileInfo(example).baseName() + QLatin1Char('.') + suffix);
    const Run run = runProgram({ QStringLiteral("--export"), output, examplePath(example) });

    // THEN it ends well, saying no more than which parts a slicer will move, and a reader finds
    // every part
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QStringList warnings;
    for (const QString &warning : PlacementCheck::warnings(meshes, SceneExporter::defaultMmPerUnit))
        warnings << QStringLiteral("blockwerk: warning: ") + warning;
    QCOMPARE(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), warnings);
    const ReadScene read = suffix == QLatin1String("3mf") ? ExportReaders::readWithLib3mf(output)
                                                          : ExportReaders::readWithAssimp(output);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.parts.size(), suffix == QLatin1String("stl") ? 1 : meshes.size());
    int triangles = 0;
    for (const ExportMesh &mesh : meshes)
        triangles += mesh.triangleCount();
    QCOMPARE(read.triangles, triangles);
}

void tst_ExportCommand::refusesWithOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    const QString dir = m_dir.path() + QLatin1Char('/');
    const QString refused = dir + QStringLiteral("refused/");
    const QString tower = examplePath(QStringLiteral("tower.blockwerk"));
    const QString out = refused + QStringLiteral("out.stl");
    QTest::newRow("missing scene") << QStringList { "--export", out, dir + "missing.blockwerk" }
                                   << out << "missing.blockwerk";
    QTest::newRow("scene is a folder")
            << QStringList { "--export", out, dir + "folder.blockwerk" } << out << "folder";
    QTest::newRow("not json") << QStringList { "--export", out, dir + "garbage.blockwerk" } << out
                              << "garbage.blockwerk";
    QTest::newRow("another format")
            << QStringList { "--export", out, dir + "other.blockwerk" } << out << "format";
    QTest::newRow("cut short") << QStringList { "--export", out, dir + "cut.blockwerk" } << out
                               << "cut.blockwerk";
    QTest::newRow("nothing in it") << QStringList { "--export", out, dir + "empty.blockwerk" }
                                   << out << "nothing to export";
    QTest::newRow("unknown suffix")
            << QStringList { "--export", refused + "out.dae", tower } << refused + "out.dae"
            << "unknown file type";
    QTest::newRow("no suffix") << QStringList { "--export", refused + "out", tower }
                               << refused + "out"
                               << "unknown file type";
    QTest::newRow("missing folder")
            << QStringList { "--export", refused + "no/such/out.glb", tower }
            << refused + "no/such/out.glb"
            << "cannot write";
    QTest::newRow("output is a folder")
            << QStringList { "--export", refused + "taken.stl", tower } << QString() << "taken.stl";
    QTest::newRow("factor not a number")
            << QStringList { "--export", out, "--mm-per-unit", "ten", tower } << out << "ten";
    QTest::newRow("factor zero") << QStringList { "--export", out, "--mm-per-unit", "0", tower }
                                 << out << "millimetres per unit";
    QTest::newRow("factor negative")
            << QStringList { "--export", out, "--mm-per-unit", "-2", tower } << out
            << "millimetres per unit";
    QTest::newRow("factor too large")
            << QStringList { "--export", out, "--mm-per-unit", "1e12", tower } << out
            << "millimetres per unit";
    QTest::newRow("selected only, and no selection")
            << QStringList { "--export", out, "--selected-only", "yes", tower } << out
            << "no selection";
    QTest::newRow("selected only, neither yes nor no")
            << QStringList { "--export", out, "--selected-only", "maybe", tower } << out << "maybe";
    QTest::newRow("no scene") << QStringList { "--export", out } << out << "scene file";
    QTest::newRow("two scenes") << QStringList { "--export", out, tower, tower } << out << "one";
    QTest::newRow("no output") << QStringList { tower, "--export" } << QString() << "export";
    QTest::newRow("a group whose cut cannot be made")
            << QStringList { "--export", out, dir + "uncuttable.blockwerk" } << out
            << "Group 2: cannot cut it: Group 2/Cuboid 2 touches the others only along an edge";
    // The one object beside the group is fine: the whole scene is refused all the same.
    QTest::newRow("unknown option")
            << QStringList { "--export", out, "--colour", "red", tower } << out << "colour";
}

void tst_ExportCommand::refusesWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QString, message);

    const Run run = runProgram(arguments);

    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.endsWith(QLatin1Char('\n')) && run.errors.count(QLatin1Char('\n')) == 1,
             qPrintable(run.errors));
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    if (!output.isEmpty())
        QVERIFY(!QFileInfo::exists(output));
    // Nothing at all is left behind, not even a temporary file.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("refused"))).entryList(QDir::Files), QStringList());
}

void tst_ExportCommand::refusalKeepsTheExistingFile()
{
    // GIVEN an earlier export
    const QString output = m_dir.filePath(QStringLiteral("kept.3mf"));
    const Run first = runProgram({ QStringLiteral("--export"), output,
                                   examplePath(QStringLiteral("shapes.blockwerk")) });
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    const QByteArray before = readFile(output);

    // WHEN a scene that cannot be read is exported over it
    const Run second = runProgram({ QStringLiteral("--export"), output,
                                    m_dir.filePath(QStringLiteral("cut.blockwerk")) });

    // THEN the earlier file is as it was
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(readFile(output), before);
}

void tst_ExportCommand::warnsOfPartsASlicerMoves()
{
    // GIVEN a scene with a cuboid sunk into the plate and a sphere above it
    const QString scene = m_dir.filePath(QStringLiteral("moved.blockwerk"));
    writeFile(scene, R"({"format": "blockwerk-scene", "version": 1, "objects": [
        {"kind": "Cuboid", "color": "#b22222", "xExtent": 2, "yExtent": 2, "zExtent": 1,
         "transform": {"translation": [0, 0, 0.35], "rotation": [0, 0, 0], "scale": [1, 1, 1]}},
        {"kind": "Sphere", "color": "#4682b4", "radius": 1,
         "transform": {"translation": [5, 0, 2.05], "rotation": [0, 0, 0], "scale": [1, 1, 1]}}
    ]})");

    // WHEN it is exported
    const QString output = m_dir.filePath(QStringLiteral("moved.3mf"));
    const Run run = runProgram({ QStringLiteral("--export"), output, scene });

    // THEN the file is written and the exit code says so, and standard error names both parts
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::exists(output));
    const QStringList lines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(
                     QStringLiteral("blockwerk: warning: Cuboid 1 reaches 2 mm below the plate")),
             qPrintable(run.errors));
    QVERIFY2(lines.at(1).startsWith(
                     QStringLiteral("blockwerk: warning: Sphere 2 floats 10 mm above the plate")),
             qPrintable(run.errors));
}

void tst_ExportCommand::failurePlacesExitWithTheReason_data()
{
    FailurePlace::addRowsPerSuffix({ QStringLiteral("stl"), QStringLiteral("obj") });
}

void tst_ExportCommand::failurePlacesExitWithTheReason()
{
    QFETCH(QString, suffix);
    QFETCH(FailurePlace::Kind, kind);

    // GIVEN an earlier export (an OBJ with its material file) where a new one cannot be written
    const QTemporaryDir root;
    const FailurePlace place(kind, root.path(), QStringLiteral("old.") + suffix,
                             ExportFixtures::oldExportFiles(suffix));
    if (!place.skipReason.isEmpty())
        QSKIP(qPrintable(place.skipReason));

    // WHEN a scene is exported there
    const Run run = runProgram({ QStringLiteral("--export"), place.target,
                                 examplePath(QStringLiteral("shapes.blockwerk")) },
                               30000);

    // THEN the program exits with 1 and one line that says why, and the old files are whole
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.count(QLatin1Char('\n')) == 1, qPrintable(run.errors));
    QVERIFY2(run.errors.contains(place.reason), qPrintable(run.errors));
    place.verifyUntouched();
}

void tst_ExportCommand::pipeAsTheSceneIsRefusedAtOnce()
{
    // GIVEN a named pipe that nobody writes to, under a scene file's name
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.blockwerk"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);

    // WHEN it is given as the scene, THEN the program refuses it instead of waiting for it
    const Run run = runProgram(
            { QStringLiteral("--export"), m_dir.filePath(QStringLiteral("p.stl")), pipe }, 20000);
    QFile::remove(pipe);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("pipe.blockwerk: is not a regular file")),
             qPrintable(run.errors));
}

void tst_ExportCommand::objectsLeftOutAreNamedOnStandardError_data()
{
    QTest::addColumn<QByteArray>("objects");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // On the plate: a part that floats would be named as well.
    const QByteArray transform =
            R"("transform": {"translation": [0, 0, 0.55], "rotation": [0, 0, 0],
                                    "scale": [1, 1, 1]})";
    const QByteArray cuboid = R"({"kind": "Cuboid", "color": "red", "xExtent": 1, "yExtent": 1,
                                  "zExtent": 1, )"
            + transform + "}";
    const QByteArray flat = R"({"kind": "Cuboid", "color": "red", "xExtent": 1, "yExtent": 0,
                                "zExtent": 1, )"
            + transform + "}";
    const QByteArray pointCone = R"({"kind": "Cone", "color": "red", "length": 0,
                                     "bottomRadius": 1, "topRadius": 0.5, )"
            + transform + "}";
    QTest::newRow("a cone of length 0 beside a cuboid")
            << cuboid + ", " + pointCone << 0
            << "blockwerk: warning: Cone 2 left out: its shape gives coordinates that are not "
               "finite numbers\n";
    QTest::newRow("only a cuboid of no height")
            << flat << 1
            << "nothing to export, the scene has no object with a surface (Cuboid 1 "
               "left out: it is flat (no thickness to print))\n";
}

void tst_ExportCommand::objectsLeftOutAreNamedOnStandardError()
{
    QFETCH(QByteArray, objects);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // GIVEN a scene with an object that is no solid
    const QString scene = m_dir.filePath(QStringLiteral("no-solid.blockwerk"));
    writeFile(scene,
              R"({"format": "blockwerk-scene", "version": 1, "objects": [)" + objects + "]}");

    // WHEN it is exported, THEN the object is named, with why, on one line of its own
    const QString output = m_dir.filePath(QStringLiteral("no-solid.stl"));
    QFile::remove(output);
    const Run run = runProgram({ QStringLiteral("--export"), output, scene });
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.endsWith(message) && run.errors.count(QLatin1Char('\n')) == 1,
             qPrintable(run.errors));
    QCOMPARE(QFileInfo::exists(output), exitCode == 0);
}

void tst_ExportCommand::outOfMemorySaysSo()
{
#ifdef BLOCKWERK_SANITIZED
    QSKIP("the sanitizer's shadow memory needs more address space than the limit leaves");
#endif
    // GIVEN a scene of as many objects as a file may hold whose export needs more memory than
    // the process may take: long curves, each a tube of many segments (about 1.9 GB in all)
    QByteArray objects;
    for (int i = 0; i < SceneFile::maxObjects; ++i) {
        objects += QByteArray(i ? "," : "")
                + R"({"kind": "Curve", "color": "red", "selectedControlPoint": 0,
                     "controlPoints": [[-10, -8, 0.21], [0, -8, 0.21], [10, -8, 0.21]]})";
    }
    const QString scene = m_dir.filePath(QStringLiteral("large.blockwerk"));
    writeFile(scene,
              R"({"format": "blockwerk-scene", "version": 1, "objects": [)" + objects + "]}");
    const QString output = m_dir.filePath(QStringLiteral("large.obj"));

    // WHEN it is exported with a gigabyte of address space
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("sh"),
                  { QStringLiteral("-c"), QStringLiteral("ulimit -v 1000000 && exec \"$0\" \"$@\""),
                    QStringLiteral(BLOCKWERK_PROGRAM), QStringLiteral("--export"), output, scene });
    QVERIFY(program.waitForFinished(120000));

    // THEN it ends with 1 and says why, and writes nothing
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(errors.contains(QStringLiteral("large.obj: out of memory")), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(output));
}

// The expected parts are built in this process the way the program builds them: on its headless
// platform and without QTEST_MAIN's fixed 96 dpi, because the text's outlines are flattened at
// the font's pixel size.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", ExportCommand::headlessPlatform);
    QGuiApplication application(argc, argv);
    tst_ExportCommand test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exportcommand.moc"
