#include <csignal>
#include <cstdio>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "document/scenedocument.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "warningrecorder.h"

using ToolType = PaintEntity::ToolType;

namespace {
// Set in the process that restoresTheRecoveryCopyAfterAKill() starts and kills.
const char expectedStatesVariable[] = "BLOCKWERK_RECOVERY_EXPECTED";
} // namespace

// The scene as a document in the real window: what is saved looks the same when opened, the
// window asks before changes go, and a recovery copy survives a kill.
class tst_Document : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void cleanup();

    void savedSceneOpensLookingTheSame();
    void closeWithChangesAsksAndCancelKeepsTheWindow();
    void fileShortcutsSaveAndAsk();
    void saveAsHasItsKeysAndTheFileDialogsWarnOfNothing();
    void choosingARecentFileClosesTheMenus();
    void aLongOpenShowsItsProgressAndCancelLeavesTheSceneAsItWas();
    void restoresTheRecoveryCopyAfterAKill();
    void recoveryChild();

private:
    SceneDocument *document() const;
    QObject *dialog(const char *name) const;
    bool isOpen(const char *name) const;
    void answer(const char *dialogName, const QString &buttonText);
    QImage sceneImage();
    static double differingShare(const QImage &a, const QImage &b);
    void paintTwoObjects();
    static QVector<ObjectState> cuboidRows(int count);
};

void tst_Document::cleanup()
{
    closeWindowCleanly();
}

SceneDocument *tst_Document::document() const
{
    return m_window->findChild<SceneDocument *>(QStringLiteral("sceneDocument"));
}

QObject *tst_Document::dialog(const char *name) const
{
    return m_window->findChild<QObject *>(QLatin1String(name));
}

bool tst_Document::isOpen(const char *name) const
{
    QObject *popup = dialog(name);
    return popup && popup->property("opened").toBool();
}

// Clicks the button of that text in the dialog's button row.
void tst_Document::answer(const char *dialogName, const QString &buttonText)
{
    QObject *popup = dialog(dialogName);
    QVERIFY(popup);
    auto *footer = popup->property("footer").value<QQuickItem *>();
    QVERIFY(footer);
    QQuickItem *button = nullptr;
    for (QQuickItem *candidate : itemsOfClass(footer, "QQuickAbstractButton")) {
        if (candidate->property("text").toString().remove(QLatin1Char('&')) == buttonText)
            button = candidate;
    }
    QVERIFY2(button, qPrintable(QStringLiteral("no button ") + buttonText));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(button));
}

QImage tst_Document::sceneImage()
{
    waitFrames(5);
    const QRectF area(m_scene3D->mapToScene(QPointF(0, 0)),
                      QSizeF(m_scene3D->width(), m_scene3D->height()));
    const qreal ratio = m_window->devicePixelRatio();
    return m_window->grabWindow().copy(
            QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
}

// The share of pixels whose colour differs by more than rounding.
double tst_Document::differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                > 24)
                ++differing;
        }
    }
    return double(differing) / (qint64(a.width()) * a.height());
}

void tst_Document::paintTwoObjects()
{
    chooseTool(ToolType::Cylinder);
    paint(onPlate(-6, -3), onPlate(-4, -3));
    chooseTool(ToolType::Torus);
    paint(onPlate(3, 2), onPlate(6, 2));
}

// Small cuboids in rows over the plate, each a colour of its own.
QVector<ObjectState> tst_Document::cuboidRows(int count)
{
    QVector<ObjectState> states;
    for (int i = 0; i < count; ++i) {
        ObjectState state;
        state.type = PaintObject::Type::Cuboid;
        state.color = QColor::fromHsv(i % 360, 200, 200).name();
        state.translation = QVector3D(-8 + (i % 40) * 0.4f, -6 + (i / 40 % 30) * 0.4f, 0.2f);
        state.shapeValues = { 0.3, 0.3, 0.3 };
        states.append(state);
    }
    return states;
}

void tst_Document::savedSceneOpensLookingTheSame()
{
    // GIVEN a scene painted in the window and saved
    openWindow();
    paintTwoObjects();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("look.blockwerk"));
    QVERIFY(document()->saveAs(path));
    QCOMPARE(m_window->title(), QStringLiteral("look.blockwerk \u2014 tst_document"));
    const QVector<ObjectState> saved = SceneFile::capture(*m_paintEntity);
    const QImage before = sceneImage();

    // WHEN the window starts a new scene and then opens the file
    document()->newScene();
    const QImage empty = sceneImage();
    QVERIFY(document()->open(path));
    const QImage after = sceneImage();

    // THEN the same objects are back and look the same, pixel for pixel within rounding
    QCOMPARE(SceneFile::capture(*m_paintEntity), saved);
    QCOMPARE(m_window->title(), QStringLiteral("look.blockwerk \u2014 tst_document"));
    QVERIFY2(differingShare(before, empty) > 0.02, "the painted objects do not show");
    const double share = differingShare(before, after);
    QVERIFY2(share < 0.002, qPrintable(QString::number(share)));
}

void tst_Document::closeWithChangesAsksAndCancelKeepsTheWindow()
{
    // GIVEN a window with changes and a recovery copy of them
    openWindow();
    document()->setAutosaveInterval(50);
    paintTwoObjects();
    const QString copy = document()->recoveryCopyPath();
    QTRY_VERIFY(QFileInfo::exists(copy));

    // WHEN it is closed and the question answered with Cancel
    m_window->close();
    QTRY_VERIFY(isOpen("unsavedDialog"));
    answer("unsavedDialog", QStringLiteral("Cancel"));

    // THEN the window stays open with its scene and its mark
    QTRY_VERIFY(!isOpen("unsavedDialog"));
    waitFrames(3);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_paintEntity);
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);
    QVERIFY(document()->isModified());
    QVERIFY(m_window->title().startsWith(QStringLiteral("Untitled*")));

    // WHEN it is closed again and the changes discarded, THEN it closes, and the recovery copy
    // goes with the program
    m_window->close();
    QTRY_VERIFY(isOpen("unsavedDialog"));
    answer("unsavedDialog", QStringLiteral("Discard"));
    QTRY_VERIFY_WITH_TIMEOUT(m_paintEntity.isNull(), m_patienceMs);
    QVERIFY(!m_window->isVisible());
    closeWindowCleanly();
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_Document::fileShortcutsSaveAndAsk()
{
    // GIVEN a saved scene edited since, in the active window
    openWindow();
    QTemporaryDir folder;
    QVERIFY(document()->saveAs(folder.filePath(QStringLiteral("keys.blockwerk"))));
    paintTwoObjects();
    QVERIFY(document()->isModified());
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));

    // WHEN the platform's Save key is pressed, THEN the file is written and the mark goes
    QTest::keySequence(m_window, QKeySequence::Save);
    QTRY_VERIFY(!document()->isModified());
    QCOMPARE(SceneFile::read(document()->filePath()).objects, SceneFile::capture(*m_paintEntity));

    // WHEN a new scene is asked for with changes, THEN the question comes first and Cancel keeps
    // the scene
    chooseTool(ToolType::Sphere);
    paint(onPlate(0, -6), onPlate(1, -6));
    QTest::keySequence(m_window, QKeySequence::New);
    QTRY_VERIFY(isOpen("unsavedDialog"));
    answer("unsavedDialog", QStringLiteral("Cancel"));
    QTRY_VERIFY(!isOpen("unsavedDialog"));
    QCOMPARE(m_paintEntity->paintObjects().size(), 3);
}

void tst_Document::saveAsHasItsKeysAndTheFileDialogsWarnOfNothing()
{
    // GIVEN the window, with every warning the process prints kept
    const WarningRecorder recorder;
    openWindow();
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    QObject *actions = dialog("documentActions");

    // THEN the File menu shows the keys of Save As
    QQuickItem *saveAsItem = nullptr;
    for (QQuickItem *item : m_window->findChildren<QQuickItem *>()) {
        const auto *action = item->property("action").value<QObject *>();
        if (item->inherits("QQuickMenuItem") && action
            && action->objectName() == QLatin1String("saveAsAction"))
            saveAsItem = item;
    }
    QVERIFY(saveAsItem);
    const QKeySequence saveAsKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QCOMPARE(saveAsItem->property("shortcutText").toString(),
             saveAsKeys.toString(QKeySequence::NativeText));

    // WHEN those keys are pressed, THEN the Save As dialog opens; and so does the Open dialog
    // for its keys
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(actions->property("saveDialog").value<QObject *>());
    QObject *saveDialog = actions->property("saveDialog").value<QObject *>();
    QTRY_VERIFY(saveDialog->property("visible").toBool());
    QMetaObject::invokeMethod(saveDialog, "reject");
    QTRY_VERIFY(!saveDialog->property("visible").toBool());
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));
    QTest::keySequence(m_window, QKeySequence::Open);
    QTRY_VERIFY(actions->property("openDialog").value<QObject *>());
    QObject *openDialog = actions->property("openDialog").value<QObject *>();
    QTRY_VERIFY(openDialog->property("visible").toBool());
    QMetaObject::invokeMethod(openDialog, "reject");
    QTRY_VERIFY(!openDialog->property("visible").toBool());

    // AND nothing was printed on the way
    closeWindowCleanly();
    QCOMPARE(recorder.warnings(), QStringList());
}

void tst_Document::choosingARecentFileClosesTheMenus()
{
    // GIVEN two scenes saved in this session, so that the recent files list them
    openWindow();
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.blockwerk"));
    const QString second = folder.filePath(QStringLiteral("second.blockwerk"));
    paintTwoObjects();
    QVERIFY(document()->saveAs(first));
    QVERIFY(document()->saveAs(second));
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, m_patienceMs));

    // WHEN the File menu is opened from the menu bar, and Open Recent from it
    QQuickItem *fileTitle = nullptr;
    for (QQuickItem *item : itemsOfClass(m_window->contentItem(), "QQuickMenuBarItem")) {
        if (item->property("text").toString() == QLatin1String("&File"))
            fileTitle = item;
    }
    QVERIFY(fileTitle);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(fileTitle));
    QObject *fileMenu = fileTitle->property("menu").value<QObject *>();
    QTRY_VERIFY(fileMenu->property("opened").toBool());
    auto *recentMenu = m_window->findChild<QObject *>(QStringLiteral("recentMenu"));
    QVERIFY(recentMenu);
    QQuickItem *recentItem = nullptr;
    for (QQuickItem *item : m_window->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickMenuItem")
            && item->property("subMenu").value<QObject *>() == recentMenu)
            recentItem = item;
    }
    QVERIFY(recentItem);
    QTRY_VERIFY(recentItem->isVisible() && recentItem->width() > 0);
    QTest::mouseMove(m_window, centreOf(recentItem));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(recentItem));
    QTRY_VERIFY(recentMenu->property("opened").toBool());

    // AND the older of the two files is chosen
    QQuickItem *firstItem = nullptr;
    for (QQuickItem *item : m_window->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickMenuItem") && item->isVisible()
            && item->property("text").toString().endsWith(QLatin1String("first.blockwerk")))
            firstItem = item;
    }
    QVERIFY(firstItem);
    QTRY_VERIFY(firstItem->width() > 0);
    QTest::mouseMove(m_window, centreOf(firstItem));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(firstItem));

    // THEN that file is open, and neither menu is left open
    QTRY_COMPARE(document()->filePath(), first);
    QTRY_VERIFY(!recentMenu->property("opened").toBool());
    QTRY_VERIFY(!fileMenu->property("opened").toBool());
}

void tst_Document::aLongOpenShowsItsProgressAndCancelLeavesTheSceneAsItWas()
{
    // GIVEN a scene with changes not saved, and a file of many objects; the progress shows at
    // once and each step builds one object, so that the open lasts many event loop turns
    openWindow();
    paintTwoObjects();
    auto *history = m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    QVERIFY(history);
    const QVector<ObjectState> before = SceneFile::capture(*m_paintEntity);
    const QString titleBefore = m_window->title();
    const QStringList stepsBefore = history->stepNames();
    const int indexBefore = history->index();
    QVERIFY(titleBefore.contains(QLatin1Char('*')));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.blockwerk"));
    const QVector<ObjectState> many = cuboidRows(1500);
    QString error;
    QVERIFY2(SceneFile::write(path, many, &error), qPrintable(error));
    document()->setLoadProgressDelay(0);
    document()->setLoadStepLimit(1);

    // WHEN it is opened as File > Open opens it, and the progress's Cancel is clicked
    QVERIFY(document()->openInSteps(path));
    QVERIFY(document()->isLoading());
    QTRY_VERIFY(isOpen("loadDialog"));
    QVERIFY2(document()->loadedObjects() < many.size(), "the open ended before Cancel");
    auto *bar = m_window->findChild<QQuickItem *>(QStringLiteral("loadProgressBar"));
    QVERIFY(bar && bar->isVisible());
    // The window draws while the objects come.
    const int framesBefore = framesSwapped();
    QTRY_VERIFY(framesSwapped() > framesBefore + 2);
    answer("loadDialog", QStringLiteral("Cancel"));

    // THEN the scene, its title and its history are as they were, and nothing built stays
    QTRY_VERIFY(!document()->isLoading());
    QTRY_VERIFY(!isOpen("loadDialog"));
    QCOMPARE(SceneFile::capture(*m_paintEntity), before);
    QCOMPARE(m_window->title(), titleBefore);
    QCOMPARE(history->stepNames(), stepsBefore);
    QCOMPARE(history->index(), indexBefore);
    QTRY_COMPARE(PaintObject::liveCount(), before.size());
    history->undo();
    QCOMPARE(m_paintEntity->objectCount(), before.size() - 1);
    history->redo();

    // AND WHEN it is opened again and left to finish
    document()->setLoadStepLimit(100);
    QVERIFY(document()->openInSteps(path));
    QTRY_VERIFY_WITH_TIMEOUT(!document()->isLoading(), m_patienceMs);

    // THEN the scene holds all of the file, as one clean state without steps to undo
    QCOMPARE(SceneFile::capture(*m_paintEntity), many);
    QCOMPARE(m_window->title(), QStringLiteral("many.blockwerk \u2014 tst_document"));
    QVERIFY(!document()->isModified());
    QVERIFY(!history->canUndo());
    QTRY_VERIFY(!isOpen("loadDialog"));
    // A scene this large would be left to the end of the process instead of the window's close,
    // and so would its objects while they are still being destroyed.
    document()->newScene();
    QTRY_COMPARE_WITH_TIMEOUT(PaintObject::liveCount(), 0, m_patienceMs);
}

void tst_Document::restoresTheRecoveryCopyAfterAKill()
{
    // GIVEN a program that edits a scene, takes a recovery copy and is killed
    QTemporaryDir home;
    const QString expectedPath = home.filePath(QStringLiteral("expected.blockwerk"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("BLOCKWERK_TEST_KEEP_HOME"), QStringLiteral("1"));
    environment.insert(QLatin1String(expectedStatesVariable), expectedPath);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("recoveryChild") });
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += child.readAllStandardOutput()).contains("ready\n")
                                     || child.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(output.contains("ready\n"), output.constData());
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    const SceneFileResult expected = SceneFile::read(expectedPath);
    QVERIFY2(expected.ok(), qPrintable(expected.error));
    QCOMPARE(expected.objects.size(), 2);

    // WHEN the program starts again with the same data folder
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    openWindow();

    // THEN it offers the copy, and Restore brings the scene back as it was, with changes, in
    // steps as an open comes, its progress under its own title (shown at once here)
    QTRY_VERIFY(isOpen("recoveryDialog"));
    document()->setLoadProgressDelay(0);
    document()->setLoadStepLimit(1);
    QSignalSpy progressShown(document(), &SceneDocument::loadProgressShownChanged);
    answer("recoveryDialog", QStringLiteral("Restore"));
    QTRY_COMPARE(SceneFile::capture(*m_paintEntity), expected.objects);
    QTRY_VERIFY(!isOpen("recoveryDialog"));
    QVERIFY(!document()->isLoading());
    QCOMPARE(progressShown.count(), 2);
    QCOMPARE(dialog("loadDialog")->property("title").toString(),
             QStringLiteral("Restoring Unsaved Work"));
    QTRY_VERIFY(!isOpen("loadDialog"));
    QVERIFY(document()->isModified());
    QVERIFY(m_window->title().startsWith(QStringLiteral("Untitled*")));
    // Only this program's own copy is left.
    const QStringList copies = QDir(QFileInfo(document()->recoveryCopyPath()).path())
                                       .entryList({ QStringLiteral("*.blockwerk") });
    QCOMPARE(copies, QStringList { QFileInfo(document()->recoveryCopyPath()).fileName() });
    // The program ends while its data folder is still there.
    closeWindowCleanly();
}

// The program that restoresTheRecoveryCopyAfterAKill() kills: paints, waits for its recovery
// copy, writes what the scene holds and waits to be killed.
void tst_Document::recoveryChild()
{
    const QString expectedPath = qEnvironmentVariable(expectedStatesVariable);
    if (expectedPath.isEmpty())
        QSKIP("runs only in the process that restoresTheRecoveryCopyAfterAKill starts");
    openWindow();
    document()->setAutosaveInterval(100);
    paintTwoObjects();
    const QVector<ObjectState> states = SceneFile::capture(*m_paintEntity);
    QTRY_COMPARE_WITH_TIMEOUT(SceneFile::read(document()->recoveryCopyPath()).objects, states,
                              m_patienceMs);
    QString error;
    QVERIFY2(SceneFile::write(expectedPath, states, &error), qPrintable(error));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QTest::qWait(1000);
}

QTEST_MAIN(tst_Document)
#include "tst_document.moc"
