#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include "exportreaders.h"
#include "mainwindowtest.h"
#include "scene/paintentity.h"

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
    void pictureHasTheAskedSizeAndThePlate();

private:
    // Opens the File menu with a click on the menu bar and clicks the item with this text.
    void chooseFromFileMenu(const QString &text);
    QQuickItem *item(const char *objectName) const;
    void typeInto(QQuickItem *field, const QString &text);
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

void tst_ExportWindow::pictureHasTheAskedSizeAndThePlate()
{
    // GIVEN the view as the window shows it, and a point of the plate left bare
    const QVector3D bare = onPlate(-12, -8);
    chooseTool(ToolType::Cuboid);
    paint(onPlate(4, 2), onPlate(8, 6));
    waitFrames(3);
    const QImage window = m_window->grabWindow();
    const QPoint inWindow = toWindow(bare);
    const QRgb shown = window.pixel(inWindow * window.devicePixelRatio());

    // WHEN File ▸ Export Picture… saves it at a size of its own
    chooseFromFileMenu(QStringLiteral("Export Picture…"));
    QObject *dialog = m_window->findChild<QObject *>(QStringLiteral("exportPictureDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), m_patienceMs);
    const QString path = m_dir.filePath(QStringLiteral("view.png"));
    typeInto(item("picturePathField"), path);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(item("otherSizeButton")));
    QTRY_VERIFY_WITH_TIMEOUT(item("pictureWidthBox")->isEnabled(), m_patienceMs);
    item("pictureWidthBox")->setProperty("value", 640);
    item("pictureHeightBox")->setProperty("value", 480);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      centreOf(item("savePictureButton")));

    // THEN the PNG has that size, and the bare plate has the colour the view gives it
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), m_patienceMs);
    const QImage picture(path);
    QCOMPARE(picture.size(), QSize(640, 480));
    const QPointF inView = m_scene3D->mapFromScene(QPointF(inWindow));
    const QPoint inPicture(int(inView.x() * 640 / m_scene3D->width()),
                           int(inView.y() * 480 / m_scene3D->height()));
    const QRgb saved = picture.pixel(inPicture);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    QVERIFY2(near(qRed(saved), qRed(shown)) && near(qGreen(saved), qGreen(shown))
                     && near(qBlue(saved), qBlue(shown)),
             qPrintable(QColor(saved).name() + QLatin1String(" in the picture, ")
                        + QColor(shown).name() + QLatin1String(" in the window")));
    // A light plate, not the grey around the view.
    QVERIFY2(qGray(saved) > 170, qPrintable(QColor(saved).name()));
}

QTEST_MAIN(tst_ExportWindow)
#include "tst_exportwindow.moc"
