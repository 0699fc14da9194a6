#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "document/autosave.h"
#include "document/scenedocument.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "failureplace.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "scenetesting.h"
#include "unprivileged.h"

using ToolType = PaintEntity::ToolType;

// The scene as a document: its mark, its title, its saves that fail without loss, its recent
// files and its recovery copies.
class tst_SceneDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void markFollowsEditsAndSaving();
    void failedSaveKeepsOldFileAndMark();
    void saveThatCannotCompleteSaysWhy_data();
    void saveThatCannotCompleteSaysWhy();
    void everyRecoveryPathKeepsTrackingChanges_data();
    void everyRecoveryPathKeepsTrackingChanges();
    void recentFilesStartWithExamplesAndKeepTheLastEight();
    void autosaveWritesWhileModifiedAndSavingRemovesIt();
    void copyOfALiveProgramIsNeverOffered();
    void orphanIsOfferedOnceAndRestores();
    void whatComesDuringAnOpenInStepsDecides_data();
    void whatComesDuringAnOpenInStepsDecides();

private:
    static QString recoveryFolder();
    QTemporaryDir m_dir;
};

void tst_SceneDocument::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QFile::setPermissions(m_dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
}

void tst_SceneDocument::init()
{
    QSettings().clear();
    QDir(recoveryFolder()).removeRecursively();
}

QString tst_SceneDocument::recoveryFolder()
{
    return Autosave().folder();
}

void tst_SceneDocument::markFollowsEditsAndSaving()
{
    // GIVEN a new document
    PaintEntity scene;
    SceneDocument document;
    document.setScene(&scene);
    QSignalSpy title(&document, &SceneDocument::windowTitleChanged);
    QCOMPARE(document.windowTitle(), QStringLiteral("Untitled \u2014 tst_scenedocument"));
    QVERIFY(!document.isModified());

    // WHEN an object is painted, THEN the mark shows
    PaintObject *object = SceneTesting::paintEdited(scene, ToolType::Cylinder);
    QVERIFY(document.isModified());
    QCOMPARE(document.windowTitle(), QStringLiteral("Untitled* \u2014 tst_scenedocument"));

    // WHEN it is saved, THEN the title names the file without the mark
    const QString path = m_dir.filePath(QStringLiteral("scene"));
    QVERIFY(document.saveAs(path));
    QCOMPARE(document.filePath(), path + QStringLiteral(".blockwerk"));
    QCOMPARE(document.windowTitle(), QStringLiteral("scene.blockwerk \u2014 tst_scenedocument"));
    QVERIFY(!document.isModified());

    // WHEN the object is selected and a panel reports an edit that changed nothing, THEN no mark
    scene.setActivePaintObject(object);
    document.noteObjectEdited();
    QVERIFY(!document.isModified());

    // WHEN it really is moved, THEN the mark shows; a new scene clears it
    object->move(QVector3D(1, 1, 1));
    document.noteObjectEdited();
    QVERIFY(document.isModified());
    document.newScene();
    QVERIFY(!document.isModified());
    QVERIFY(scene.paintObjects().isEmpty());
    QCOMPARE(document.displayName(), QStringLiteral("Untitled"));

    // WHEN the saved file is opened, THEN its scene is back, unmarked
    QVERIFY(document.open(QUrl::fromLocalFile(path + QStringLiteral(".blockwerk")).toString()));
    QCOMPARE(scene.paintObjects().size(), 1);
    QVERIFY(!document.isModified());

    // WHEN it is deleted, THEN the mark shows
    scene.removePaintObjectAt(0);
    QVERIFY(document.isModified());
    QVERIFY(title.count() >= 6);
}

void tst_SceneDocument::failedSaveKeepsOldFileAndMark()
{
    // GIVEN a scene saved in a folder that then turns read-only, and edited since
    const QString folder = m_dir.filePath(QStringLiteral("read-only"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/kept.blockwerk");
    PaintEntity scene;
    SceneDocument document;
    document.setScene(&scene);
    SceneTesting::paintEdited(scene, ToolType::Torus);
    QVERIFY(document.saveAs(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = saved.readAll();
    saved.close();
    SceneTesting::paintEdited(scene, ToolType::Cone);
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QSignalSpy failed(&document, &SceneDocument::failed);

    // WHEN it is saved, and saved as into a folder that is gone
    bool savedAgain = true;
    {
        Unprivileged asUser;
        savedAgain = document.save();
    }
    const bool savedAs = document.saveAs(m_dir.filePath(QStringLiteral("gone/x.blockwerk")));

    // THEN both say which file and why, the old file is byte for byte as it was, the scene and
    // its mark and file stay
    QVERIFY(!savedAgain);
    QVERIFY(!savedAs);
    QCOMPARE(failed.count(), 2);
    QVERIFY2(failed.at(0).at(0).toString().startsWith(path + QStringLiteral(": ")),
             qPrintable(failed.at(0).at(0).toString()));
    QVERIFY2(failed.at(0).at(0).toString().size() > path.size() + 2,
             qPrintable(failed.at(0).at(0).toString()));
    QVERIFY(failed.at(1).at(0).toString().contains(QStringLiteral("gone/x.blockwerk: ")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), oldBytes);
    QVERIFY(document.isModified());
    QCOMPARE(document.filePath(), path);
    QCOMPARE(scene.paintObjects().size(), 2);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList { QStringLiteral("kept.blockwerk") });
}

void tst_SceneDocument::saveThatCannotCompleteSaysWhy_data()
{
    FailurePlace::addRows();
}

void tst_SceneDocument::saveThatCannotCompleteSaysWhy()
{
    QFETCH(FailurePlace::Kind, kind);

    // GIVEN a small saved scene in a place where a larger one can no longer be written
    PaintEntity small;
    SceneTesting::paintEdited(small, ToolType::Sphere);
    const QTemporaryDir root;
    const FailurePlace place(kind, root.path(), QStringLiteral("scene.blockwerk"),
                             { { QStringLiteral("scene.blockwerk"),
                                 SceneFile::toJson(SceneFile::capture(small)) } });
    if (!place.skipReason.isEmpty())
        QSKIP(qPrintable(place.skipReason));
    PaintEntity scene;
    SceneDocument document;
    document.setScene(&scene);
    for (int i = 0; i < 40; ++i)
        SceneTesting::paintEdited(scene, ToolType::Curve);
    QSignalSpy failed(&document, &SceneDocument::failed);

    // WHEN it is saved as that file
    const bool saved = document.saveAs(place.target);

    // THEN the save fails and says why, the mark stays and the old file is as it was
    QVERIFY(!saved);
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.startsWith(place.target + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.contains(place.reason), qPrintable(message));
    QVERIFY(document.isModified());
    QVERIFY(document.windowTitle().startsWith(QStringLiteral("Untitled*")));
    QVERIFY(document.filePath().isEmpty());
    place.verifyUntouched();
}

void tst_SceneDocument::everyRecoveryPathKeepsTrackingChanges_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("restore") << QStringList { "restore" };
    QTest::newRow("restore, new") << QStringList { "restore", "new" };
    QTest::newRow("restore, new, new") << QStringList { "restore", "new", "new" };
    QTest::newRow("restore, open") << QStringList { "restore", "open" };
    QTest::newRow("restore, save as") << QStringList { "restore", "save as" };
    QTest::newRow("restore, open, new") << QStringList { "restore", "open", "new" };
    QTest::newRow("discard") << QStringList { "discard" };
    QTest::newRow("discard, new") << QStringList { "discard", "new" };
    QTest::newRow("discard, open") << QStringList { "discard", "open" };
    QTest::newRow("restore in steps") << QStringList { "restore in steps" };
    QTest::newRow("restore in steps, new") << QStringList { "restore in steps", "new" };
    QTest::newRow("restore in steps, open") << QStringList { "restore in steps", "open" };
    QTest::newRow("restore cancelled, restore in steps")
            << QStringList { "begin restore", "cancel", "restore in steps" };
    QTest::newRow("restore cancelled, discard")
            << QStringList { "begin restore", "cancel", "discard" };
}

void tst_SceneDocument::everyRecoveryPathKeepsTrackingChanges()
{
    QFETCH(QStringList, steps);

    // GIVEN a document with a history and a recovery copy left by a killed program, and a saved
    // scene file
    PaintEntity source;
    SceneTesting::paintEdited(source, ToolType::Cuboid);
    QString error;
    QVERIFY2(SceneFile::write(recoveryFolder() + QStringLiteral("/session-left.blockwerk"),
                              SceneFile::capture(source), &error),
             qPrintable(error));
    const QString savedPath = m_dir.filePath(QStringLiteral("recovery-path.blockwerk"));
    QVERIFY2(SceneFile::write(savedPath, SceneFile::capture(source), &error), qPrintable(error));
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    SceneDocument document;
    document.setScene(&scene);
    document.setHistory(&history);

    // WHEN the user walks the path; the copy is offered once, as at the program's start
    QVERIFY(document.offerRecovery());
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("restore")) {
            QVERIFY(document.restoreRecovery());
        } else if (step == QLatin1String("restore in steps")) {
            QVERIFY(document.restoreRecoveryInSteps());
            QTRY_VERIFY(!document.isLoading());
        } else if (step == QLatin1String("begin restore")) {
            QVERIFY(document.restoreRecoveryInSteps());
            QVERIFY(document.isLoading());
        } else if (step == QLatin1String("cancel")) {
            document.cancelLoading();
            QVERIFY(!document.isModified());
            QVERIFY(document.recoveryTime().isValid());
        } else if (step == QLatin1String("discard")) {
            document.discardRecovery();
        } else if (step == QLatin1String("new")) {
            document.newScene();
            QVERIFY(!document.isModified());
        } else if (step == QLatin1String("open")) {
            QVERIFY(document.open(savedPath));
            QVERIFY(!document.isModified());
        } else if (step == QLatin1String("save as")) {
            QVERIFY(document.saveAs(m_dir.filePath(QStringLiteral("saved-after.blockwerk"))));
            QVERIFY(!document.isModified());
        }
    }
    QVERIFY(!document.recoveryTime().isValid());

    // THEN an edit marks the title, a recovery copy follows, and undoing it all goes back to
    // where the path left the document
    const bool markedBefore = document.isModified();
    SceneTesting::paintEdited(scene, ToolType::Torus);
    QVERIFY(document.isModified());
    QVERIFY2(document.windowTitle().contains(QStringLiteral("* \u2014")),
             qPrintable(document.windowTitle()));
    QVERIFY(document.autosave());
    QCOMPARE(SceneFile::read(document.recoveryCopyPath()).objects, SceneFile::capture(scene));
    history.undo();
    QCOMPARE(document.isModified(), markedBefore);
    history.redo();
    QVERIFY(document.isModified());
}

void tst_SceneDocument::recentFilesStartWithExamplesAndKeepTheLastEight()
{
    PaintEntity scene;
    SceneDocument document;
    document.setScene(&scene);

    // On the first start the menu offers the examples, which open.
    const QStringList examples = document.recentFiles();
    QVERIFY(examples.size() >= 2);
    for (const QString &example : examples)
        QVERIFY2(document.open(example), qPrintable(example));

    // Then the files used last, newest first, each once, eight at most.
    for (int i = 0; i < 10; ++i)
        QVERIFY(document.saveAs(m_dir.filePath(QStringLiteral("recent-%1.blockwerk").arg(i))));
    QVERIFY(document.open(m_dir.filePath(QStringLiteral("recent-4.blockwerk"))));
    const QStringList recent = document.recentFiles();
    QCOMPARE(recent.size(), SceneDocument::maxRecentFiles);
    QCOMPARE(recent.at(0), m_dir.filePath(QStringLiteral("recent-4.blockwerk")));
    QCOMPARE(recent.at(1), m_dir.filePath(QStringLiteral("recent-9.blockwerk")));
    QCOMPARE(recent.count(m_dir.filePath(QStringLiteral("recent-4.blockwerk"))), 1);
    QCOMPARE(SceneDocument().recentFiles(), recent);
}

void tst_SceneDocument::autosaveWritesWhileModifiedAndSavingRemovesIt()
{
    // GIVEN a document that takes a recovery copy every 20 ms
    PaintEntity scene;
    SceneDocument document;
    document.setScene(&scene);
    document.setAutosaveInterval(20);
    const QString copy = document.recoveryCopyPath();

    // WHEN it is edited, THEN a copy of the scene appears and follows the edits
    SceneTesting::paintEdited(scene, ToolType::ExtrudedText);
    QTRY_VERIFY(QFileInfo::exists(copy));
    SceneTesting::paintEdited(scene, ToolType::Curve);
    QTRY_COMPARE(SceneFile::read(copy).objects, SceneFile::capture(scene));

    // WHEN it is saved, THEN the copy goes and no other is written
    QVERIFY(document.saveAs(m_dir.filePath(QStringLiteral("autosaved.blockwerk"))));
    QVERIFY(!QFileInfo::exists(copy));
    QTest::qWait(60);
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_SceneDocument::copyOfALiveProgramIsNeverOffered()
{
    // GIVEN one running document with a recovery copy
    PaintEntity scene;
    SceneDocument running;
    running.setScene(&scene);
    SceneTesting::paintEdited(scene, ToolType::Sphere);
    QVERIFY(running.autosave());

    // THEN another one started beside it keeps its own copy and is offered nothing
    SceneDocument beside;
    QVERIFY(beside.recoveryCopyPath() != running.recoveryCopyPath());
    QVERIFY(!beside.offerRecovery());
    QVERIFY(!beside.recoveryTime().isValid());
    QVERIFY(QFileInfo::exists(running.recoveryCopyPath()));
}

void tst_SceneDocument::orphanIsOfferedOnceAndRestores()
{
    // GIVEN a recovery copy that no running program holds
    PaintEntity source;
    SceneTesting::paintEdited(source, ToolType::Cuboid);
    SceneTesting::paintEdited(source, ToolType::Curve);
    const QVector<ObjectState> states = SceneFile::capture(source);
    QString error;
    const QString orphan = recoveryFolder() + QStringLiteral("/session-left.blockwerk");
    QVERIFY2(SceneFile::write(orphan, states, &error), qPrintable(error));

    // WHEN two documents start, THEN the first is offered it with its time, the second not
    PaintEntity scene;
    SceneDocument first;
    first.setScene(&scene);
    SceneDocument second;
    QVERIFY(first.offerRecovery());
    QCOMPARE(first.recoveryTime(), QFileInfo(orphan).lastModified());
    QVERIFY(!second.offerRecovery());

    // WHEN the first restores it, THEN the scene is back, marked, untitled, and the copy it
    // came from is gone once its own copy holds the scene
    QVERIFY(first.restoreRecovery());
    QCOMPARE(SceneFile::capture(scene), states);
    QVERIFY(first.isModified());
    QVERIFY(first.filePath().isEmpty());
    QVERIFY(!QFileInfo::exists(orphan));
    QCOMPARE(SceneFile::read(first.recoveryCopyPath()).objects, states);
    QVERIFY(!second.offerRecovery());
}

void tst_SceneDocument::whatComesDuringAnOpenInStepsDecides_data()
{
    QTest::addColumn<QString>("underWay");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("objects");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("offered");

    QTest::newRow("cancel") << "open"
                            << "cancel" << 2 << "old.blockwerk" << true << false;
    QTest::newRow("nothing") << "open"
                             << "" << 30 << "thirty.blockwerk" << false << false;
    QTest::newRow("new") << "open"
                         << "new" << 0 << "Untitled" << false << false;
    QTest::newRow("open at once") << "open"
                                  << "open" << 3 << "three.blockwerk" << false << false;
    QTest::newRow("open in steps") << "open"
                                   << "steps" << 3 << "three.blockwerk" << false << false;
    QTest::newRow("a file that cannot be read")
            << "open"
            << "unreadable" << 30 << "thirty.blockwerk" << false << false;
    QTest::newRow("restore") << "open"
                             << "restore" << 1 << "Untitled" << true << false;
    QTest::newRow("restore in steps") << "open"
                                      << "restore in steps" << 1 << "Untitled" << true << false;
    QTest::newRow("a restore, cancel") << "restore"
                                       << "cancel" << 2 << "old.blockwerk" << true << true;
    QTest::newRow("a restore, nothing") << "restore"
                                        << "" << 30 << "Untitled" << true << false;
    QTest::newRow("a restore, open in steps") << "restore"
                                              << "steps" << 3 << "three.blockwerk" << false << true;
}

void tst_SceneDocument::whatComesDuringAnOpenInStepsDecides()
{
    QFETCH(QString, underWay);
    QFETCH(QString, then);
    QFETCH(int, objects);
    QFETCH(QString, name);
    QFETCH(bool, modified);
    QFETCH(bool, offered);

    // GIVEN a saved scene with a change since, files of thirty and of three objects, a recovery
    // copy of one (of thirty when it is the copy's restore that is under way), and an open or a
    // restore of the thirty that builds one object a step
    PaintEntity scene;
    SceneHistory history;
    history.setScene(&scene);
    SceneDocument document;
    document.setScene(&scene);
    document.setHistory(&history);
    SceneTesting::paintEdited(scene, ToolType::Cuboid);
    QVERIFY(document.saveAs(m_dir.filePath(QStringLiteral("old.blockwerk"))));
    SceneTesting::paintEdited(scene, ToolType::Sphere);
    const QVector<ObjectState> old = SceneFile::capture(scene);
    const auto fileOf = [&](const QString &path, int count) {
        QVector<ObjectState> states;
        for (int i = 0; i < count; ++i)
            states += old.at(i % 2);
        QString error;
        return SceneFile::write(path, states, &error) ? path : error;
    };
    const QString thirty = fileOf(m_dir.filePath(QStringLiteral("thirty.blockwerk")), 30);
    const QString three = fileOf(m_dir.filePath(QStringLiteral("three.blockwerk")), 3);
    const bool restoreUnderWay = underWay == QLatin1String("restore");
    const QString orphan = fileOf(recoveryFolder() + QStringLiteral("/session-left.blockwerk"),
                                  restoreUnderWay ? 30 : 1);
    QFile orphanFile(orphan);
    QVERIFY2(orphanFile.open(QIODevice::ReadOnly), qPrintable(orphan));
    const QByteArray orphanBytes = orphanFile.readAll();
    orphanFile.close();
    QSignalSpy failed(&document, &SceneDocument::failed);
    document.setLoadStepLimit(1);
    if (restoreUnderWay) {
        QVERIFY(document.offerRecovery());
        QVERIFY(document.restoreRecoveryInSteps());
    } else {
        QVERIFY(document.openInSteps(thirty));
    }
    // Each pass of the event loop takes one step at most.
    for (int pass = 0; pass < 1000 && document.loadedObjects() < 3; ++pass)
        QCoreApplication::processEvents();
    QCOMPARE(document.loadedObjects(), 3);
    QVERIFY(document.isLoading());
    QCOMPARE(document.isRestoring(), restoreUnderWay);
    // Until the open ends, the document is the one before.
    QCOMPARE(SceneFile::capture(scene), old);
    QVERIFY(document.isModified());

    // WHEN this comes before the open ends
    if (then == QLatin1String("cancel")) {
        document.cancelLoading();
    } else if (then == QLatin1String("new")) {
        document.newScene();
    } else if (then == QLatin1String("open")) {
        QVERIFY(document.open(three));
    } else if (then == QLatin1String("steps")) {
        QVERIFY(document.openInSteps(three));
    } else if (then == QLatin1String("unreadable")) {
        QVERIFY(!document.openInSteps(m_dir.filePath(QStringLiteral("none.blockwerk"))));
        QCOMPARE(failed.count(), 1);
        QVERIFY(document.isLoading());
    } else if (then == QLatin1String("restore")) {
        QVERIFY(document.offerRecovery());
        QVERIFY(document.restoreRecovery());
    } else if (then == QLatin1String("restore in steps")) {
        QVERIFY(document.offerRecovery());
        QVERIFY(document.restoreRecoveryInSteps());
    }

    // THEN the document is the one that came last, whole, and nothing else stays built
    QTRY_VERIFY(!document.isLoading());
    QCOMPARE(scene.objectCount(), objects);
    if (then == QLatin1String("cancel"))
        QCOMPARE(SceneFile::capture(scene), old);
    QCOMPARE(document.displayName(), name);
    QCOMPARE(document.isModified(), modified);
    QCOMPARE(scene.stagedCount(), 0);
    QTRY_COMPARE(PaintObject::liveCount(), objects);
    QCOMPARE(history.canUndo(), then == QLatin1String("cancel"));
    QVERIFY(!document.isLoadProgressShown());
    QVERIFY(!document.isRestoring());
    // AND a recovery copy not restored stays on offer as it was; one restored gives way to the
    // document's own copy of it
    QCOMPARE(document.recoveryTime().isValid(), offered);
    if (offered) {
        QVERIFY2(orphanFile.open(QIODevice::ReadOnly), qPrintable(orphan));
        QCOMPARE(orphanFile.readAll(), orphanBytes);
    }
    if (name == QLatin1String("Untitled") && modified) {
        QVERIFY(!QFileInfo::exists(orphan));
        QCOMPARE(SceneFile::read(document.recoveryCopyPath()).objects, SceneFile::capture(scene));
    }
}

QTEST_MAIN(tst_SceneDocument)
#include "tst_scenedocument.moc"
