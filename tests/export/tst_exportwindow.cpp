#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QMatrix4x4>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <Qt3DRender/QCamera>

#include "document/objectstate.h"
#include "document/scenehistory.h"
#include "exportreaders.h"
#include "mainwindowtest.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"
#include "scene/selectionmark.h"

using ToolType = PaintEntity::ToolType;

// File ▸ Export… and File ▸ Export Picture… in the real window, through the menu and the
// dialogs as a user goes through them.
class tst_ExportWindow : public MainWindowTest
{
    Q_OBJECT

public:
    static void initMain() { setUpProcess(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void exportWritesWhatAReaderAccepts();
    void dialogNamesWhatASlicerMoves();
    void pictureIsDrawnAtTheAskedSize_data();
    void pictureIsDrawnAtTheAskedSize();
    void failedPictureLeavesNoFile_data();
    void failedPictureLeavesNoFile();
    void pictureShowsTheGridOnlyWhenAsked();

private:
    // Opens the File menu with a click on the menu bar and clicks the item with this text.
    void chooseFromFileMenu(const QString &text);
    QQuickItem *item(const char *objectName) const;
    void typeInto(QQuickItem *field, const QString &text);
    // Saves a picture through File ▸ Export Picture… at this size, or at the view's for an
    // invalid one, with the plate's grid if asked; returns once the dialog closed.
    void savePicture(const QString &path, const QSize &size, bool withGrid = false);
    // Where a world point lies in a picture of this size.
    QPoint inPicture(const QVector3D &world, const QSize &size) const;
    QTemporaryDir m_dir;
};

void tst_ExportWindow::init()
{
    QVERIFY(m_dir.isValid());
    openWindow();
}

void tst_ExportWindow::cleanup()
{
    closeWindowCleanly();
}

// Looked up in the item tree: a dialog's standard buttons have no QObject parent.
QQuickItem *tst_ExportWindow::item(const char *objectName) const
{
    for (QQuickItem *candidate : itemsOfClass(m_window->contentItem(), "QQuickItem")) {
        if (candidate->objectName() == QLatin1String(objectName))
            return candidate;
    }
    return nullptr;
}

void tst_ExportWindow::chooseFromFileMenu(const QString &text)
{
    QQuickItem *fileTitle = nullptr;
    for (QQuickItem *candidate : itemsOfClass(m_window->contentItem(), "QQuickMenuBarItem")) {
        if (candidate->property("text").toString().remove(QLatin1Char('&')) == "File")
            fileTitle = candidate;
    }
    QVERIFY2(fileTitle, "the menu bar has no File menu");
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(fileTitle));
    QQuickItem *entry = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *candidate :
                     itemsOfClass(m_window->contentItem(), "QQuickMenuItem")) {
                    if (candidate->property("text").toString().remove(QLatin1Char('&')) == text
                        && candidate->isVisible() && candidate->property("opacity").toReal() == 1)
                        entry = candidate;
                }
                return entry != nullptr;
            }(),
            m_patienceMs);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(entry));
}

void tst_ExportWindow::typeInto(QQuickItem *field, const QString &text)
{
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(field));
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), m_patienceMs);
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(m_window, character.toLatin1());
    QCOMPARE(field->property("text").toString(), text);
}

void tst_ExportWindow::exportWritesWhatAReaderAccepts()
{
    // GIVEN a painted cuboid and sphere
    chooseTool(ToolType::Cuboid);
    paint(onPlate(-6, -4), onPlate(-2, 0));
    chooseTool(ToolType::Sphere);
    paint(onPlate(5, 3), onPlate(7, 3));
    QCOMPARE(m_paintEntity->paintObjects().size(), 2);

    // WHEN File ▸ Export… writes them as glTF, the format chosen by the typed suffix
    chooseFromFileMenu(QStringLiteral("Export…"));
    QObject *dialog = m_window->findChild<QObject *>(QStringLiteral("exportDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), m_patienceMs);
    const QString path = m_dir.filePath(QStringLiteral("painted.glb"));
    typeInto(item("exportPathField"), path);
    QTRY_COMPARE_WITH_TIMEOUT(item("exportFormatBox")->property("currentIndex").toInt(), 2,
                              m_patienceMs);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(item("exportButton")));

    // THEN Assimp reads both objects back, under their names
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), m_patienceMs);
    const ReadScene read = ExportReaders::readWithAssimp(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.parts.size(), 2);
    QCOMPARE(read.parts.at(0).name, QStringLiteral("Cuboid 1"));
    QCOMPARE(read.parts.at(1).name, QStringLiteral("Sphere 2"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), m_patienceMs);
}

void tst_ExportWindow::dialogNamesWhatASlicerMoves()
{
    // GIVEN a curve, painted on the plate and then raised 2 mm above it
    chooseTool(ToolType::Curve);
    paint(onPlate(2, -3), onPlate(7, 2));
    QCOMPARE(m_paintEntity->paintObjects().size(), 1);
    PaintObject *curve = m_paintEntity->paintObjects().constFirst();
    auto *history = m_window->findChild<SceneHistory *>(QStringLiteral("sceneHistory"));
    QVERIFY(history);
    history->moveWhole(curve, ObjectState::capture(*curve), QVector3D(0, 0, 0.2f));

    // WHEN File ▸ Export… opens
    chooseFromFileMenu(QStringLiteral("Export…"));
    QObject *dialog = m_window->findChild<QObject *>(QStringLiteral("exportDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), m_patienceMs);

    // THEN it names the curve as floating, before anything is written
    QQuickItem *warnings = item("exportWarnings");
    QVERIFY(warnings->isVisible());
    const QString text = warnings->property("text").toString();
    QVERIFY2(text.contains(QStringLiteral("Curve 1 floats 2 mm above the plate")),
             qPrintable(text));
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), m_patienceMs);
}

QPoint tst_ExportWindow::inPicture(const QVector3D &world, const QSize &size) const
{
    // The camera's lens at the picture's shape, its vertical field kept: what a view of that
    // shape shows, worked out here apart from the program's own tiling.
    QMatrix4x4 projection;
    projection.perspective(m_camera->fieldOfView(), float(size.width()) / size.height(),
                           m_camera->nearPlane(), m_camera->farPlane());
    const QVector3D ndc = (projection * m_camera->viewMatrix()).map(world);
    return QPointF((ndc.x() + 1) / 2 * size.width(), (1 - ndc.y()) / 2 * size.height()).toPoint();
}

void tst_ExportWindow::savePicture(const QString &path, const QSize &size, bool withGrid)
{
    chooseFromFileMenu(QStringLiteral("Export Picture…"));
    QObject *dialog = m_window->findChild<QObject *>(QStringLiteral("exportPictureDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), m_patienceMs);
    typeInto(item("picturePathField"), path);
    if (size.isValid()) {
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          centreOf(item("otherSizeButton")));
        QTRY_VERIFY_WITH_TIMEOUT(item("pictureWidthBox")->isEnabled(), m_patienceMs);
        item("pictureWidthBox")->setProperty("value", size.width());
        item("pictureHeightBox")->setProperty("value", size.height());
    }
    QQuickItem *grid = item("pictureGridBox");
    QVERIFY(grid);
    if (grid->property("checked").toBool() != withGrid) {
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(grid));
        QTRY_COMPARE(grid->property("checked").toBool(), withGrid);
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      centreOf(item("savePictureButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), m_patienceMs);
}

void tst_ExportWindow::pictureIsDrawnAtTheAskedSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the view's size") << QSize();
    QTest::newRow("wide") << QSize(1500, 400);
    QTest::newRow("tall") << QSize(420, 1300);
    QTest::newRow("largest") << QSize(4096, 4096);
}

void tst_ExportWindow::pictureIsDrawnAtTheAskedSize()
{
    QFETCH(QSize, size);

    // GIVEN a selected cuboid near the middle, a point of the plate left bare, the pointer's
    // mark on the plate elsewhere, and the colours the window shows at all three
    chooseTool(ToolType::Cuboid);
    paint(onPlate(1, 1), onPlate(2.5, 2.5));
    PaintObject *painted = m_paintEntity->paintObjects().constFirst();
    m_paintEntity->setActivePaintObject(painted);
    const QVector3D object = painted->position();
    const QVector3D bare = onPlate(-1, -6);
    const QVector3D marked = onPlate(-5, 2);
    const QVector3D besideMark = onPlate(-5.6, 2);
    QTest::mouseMove(m_window, toWindow(marked));
    // Off the plate, and a point of the plate near its far edge, in the middle.
    const QVector3D beyond = onPlate(0, 13.5);
    const QVector3D nearEdge = onPlate(0, 11.5);
    waitFrames(3);
    const QImage window = m_window->grabWindow();
    const auto shown = [&](const QVector3D &world) {
        return window.pixel(toWindow(world) * window.devicePixelRatio());
    };
    const auto selectionFramePixels = [](const QImage &image) {
        const QRgb frame = QColor(QLatin1String(SelectionMark::colorName)).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += std::abs(qRed(pixel) - qRed(frame)) <= 8
                        && std::abs(qGreen(pixel) - qGreen(frame)) <= 8
                        && std::abs(qBlue(pixel) - qBlue(frame)) <= 8;
            }
        }
        return count;
    };
    QVERIFY(selectionFramePixels(window) > 0);

    // WHEN File ▸ Export Picture… saves it at the view's size or at one typed in
    const QString path = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    savePicture(path, size);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 4 * m_patienceMs);

    // THEN the PNG has that size, the plate and the object the colours the view gives them
    const QImage picture(path);
    const QSize expected = size.isValid() ? size : m_scene3D->size().toSize();
    QCOMPARE(picture.size(), expected);
    const auto sameColour = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12
                && std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    const auto describeBoth = [](QRgb saved, QRgb inWindow) {
        return qPrintable(QColor(saved).name() + QLatin1String(" in the picture, ")
                          + QColor(inWindow).name() + QLatin1String(" in the window"));
    };
    const QRgb plate = picture.pixel(inPicture(bare, expected));
    QVERIFY2(sameColour(plate, shown(bare)), describeBoth(plate, shown(bare)));
    // A light plate, not the grey around the view.
    QVERIFY2(qGray(plate) > 170, qPrintable(QColor(plate).name()));
    const QRgb cuboid = picture.pixel(inPicture(object, expected));
    QVERIFY2(sameColour(cuboid, shown(object)), describeBoth(cuboid, shown(object)));
    QVERIFY2(!sameColour(cuboid, plate), qPrintable(QColor(cuboid).name()));
    QVERIFY2(sameColour(picture.pixel(inPicture(beyond, expected)), shown(beyond)),
             describeBoth(picture.pixel(inPicture(beyond, expected)), shown(beyond)));

    // AND the far edge of the plate is sharp: drawn at the picture's size, not scaled up from
    // the view's, it passes from plate to background within a pixel or two
    const QPoint from = inPicture(nearEdge, expected);
    const QPoint to = inPicture(beyond, expected);
    QCOMPARE(from.x(), to.x());
    int blended = 0;
    const QRgb inside = picture.pixel(from);
    const QRgb outside = picture.pixel(to);
    for (int y = to.y(); y <= from.y(); ++y) {
        const QRgb pixel = picture.pixel(from.x(), y);
        if (!sameColour(pixel, inside) && !sameColour(pixel, outside))
            ++blended;
    }
    QVERIFY2(blended <= 2, qPrintable(QString::number(blended)));

    // AND what the view shows only for editing, the pointer's mark and the selection's frame,
    // is not in the picture
    const auto describeMark = [](QRgb atMark, QRgb besideIt) {
        return qPrintable(QColor(atMark).name() + QLatin1String(" at the mark, ")
                          + QColor(besideIt).name() + QLatin1String(" beside it"));
    };
    QVERIFY2(!sameColour(shown(marked), shown(besideMark)),
             describeMark(shown(marked), shown(besideMark)));
    const QRgb atMark = picture.pixel(inPicture(marked, expected));
    const QRgb besideIt = picture.pixel(inPicture(besideMark, expected));
    QVERIFY2(sameColour(atMark, besideIt), describeMark(atMark, besideIt));
    QCOMPARE(selectionFramePixels(picture), 0);
}

void tst_ExportWindow::failedPictureLeavesNoFile_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("into a missing folder") << false << 10000 << "cannot write";
    // No frame comes back within a millisecond: what a view that stopped drawing gives.
    QTest::newRow("the view answers too late") << true << 1 << "the view drew no picture";
}

void tst_ExportWindow::failedPictureLeavesNoFile()
{
    QFETCH(bool, folderExists);
    QFETCH(int, timeoutMs);
    QFETCH(QString, reason);

    // GIVEN a folder of its own, or none, and a view that answers in time or not
    const QString folder = m_dir.filePath(QTest::currentDataTag());
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    QObject *actions = m_window->findChild<QObject *>(QStringLiteral("exportActions"));
    QVERIFY(actions);
    QObject *render = actions->property("pictureRender").value<QObject *>();
    QVERIFY(render);
    const int usualTimeoutMs = render->property("timeoutMs").toInt();
    render->setProperty("timeoutMs", timeoutMs);

    // WHEN a picture is saved there
    const QString path = folder + QStringLiteral("/view.png");
    savePicture(path, QSize(320, 200));
    if (QTest::currentTestFailed())
        return;

    // THEN a message names the file and the reason, and nothing is written, not even in part
    QObject *failure = m_window->findChild<QObject *>(QStringLiteral("exportFailureDialog"));
    QVERIFY(failure);
    QTRY_VERIFY_WITH_TIMEOUT(failure->property("opened").toBool(), m_patienceMs);
    const QString message = failure->property("message").toString();
    QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // AND the next picture is made, also after an answer that came too late
    QMetaObject::invokeMethod(failure, "close");
    QTRY_VERIFY_WITH_TIMEOUT(!failure->property("visible").toBool(), m_patienceMs);
    render->setProperty("timeoutMs", usualTimeoutMs);
    const QString next = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    savePicture(next, QSize(320, 200));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(next), m_patienceMs);
    QCOMPARE(QImage(next).size(), QSize(320, 200));
    QVERIFY(!failure->property("visible").toBool());
}

void tst_ExportWindow::pictureShowsTheGridOnlyWhenAsked()
{
    // GIVEN the empty plate, and a stretch of it across the grid's strong line through its
    // middle, the one that runs across the view
    const QSize size(480, 320);
    const QVector3D onLine = onPlate(-2, 0);

    // WHEN a picture is saved without the grid, and then one with it
    const QString without = m_dir.filePath(QStringLiteral("without.png"));
    const QString with = m_dir.filePath(QStringLiteral("with.png"));
    savePicture(without, size);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(without), 4 * m_patienceMs);
    savePicture(with, size, true);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(with), 4 * m_patienceMs);

    // THEN only the second shows the line: the darkest pixel across it is the bare plate's in
    // the first, darker in the second
    const auto darkest = [&](const QImage &picture) {
        const QPoint at = inPicture(onLine, size);
        int result = 255;
        for (int dy = -4; dy <= 4; ++dy)
            result = std::min(result, qGray(picture.pixel(at + QPoint(0, dy))));
        return result;
    };
    const QImage plain(without);
    const QImage gridded(with);
    QCOMPARE(plain.size(), size);
    QCOMPARE(gridded.size(), size);
    QVERIFY2(darkest(gridded) < darkest(plain) - 8,
             qPrintable(QStringLiteral("%1 with, %2 without")
                                .arg(darkest(gridded))
                                .arg(darkest(plain))));
    QVERIFY2(qGray(plain.pixel(inPicture(onLine, size))) > 170,
             qPrintable(QColor(plain.pixel(inPicture(onLine, size))).name()));
}

QTEST_MAIN(tst_ExportWindow)
#include "tst_exportwindow.moc"
