/*
 * Runs each data row's shortcut, held in a QVariant as an int or a string or left invalid, through
 * ShortcutText::nativeText and compares the text it returns.
 */
#include <QtGui/QKeySequence>
#include <QtTest/QtTest>

#include "app/shortcuttext.h"

// What a menu item shows for the shortcut its action was given in QML.
class ShortcutTextTest : public QObject
{
    Q_OBJECT

private slots:
    void namesTheShortcut_data();
    void namesTheShortcut();
};

void ShortcutTextTest::namesTheShortcut_data()
{
    QTest::addColumn<QVariant>("shortcut");
    QTest::addColumn<QString>("text");

    const auto standard = [](QKeySequence::StandardKey key) { return QVariant(int(key)); };
    // Asks Qt at run time, since the bindings differ by platform; value(0) gives an empty
    // sequence, and so an empty text, where a key has none.
    const auto firstBinding = [](QKeySequence::StandardKey key) {
        return QKeySequence::keyBindings(key).value(0).toString(QKeySequence::NativeText);
    };
    QTest::newRow("standard key") << standard(QKeySequence::Save) << QStringLiteral("Ctrl+S");
    // Redo has several bindings here; the menu names the platform's first.
    QTest::newRow("standard key, several bindings")
            << standard(QKeySequence::Redo) << firstBinding(QKeySequence::Redo);
    QTest::newRow("sequence") << QVariant(QStringLiteral("Ctrl+L")) << QStringLiteral("Ctrl+L");
    // The comma parts two chords pressed one after the other, and both must appear in the text.
    QTest::newRow("two-key sequence")
            << QVariant(QStringLiteral("Ctrl+K, Ctrl+S")) << QStringLiteral("Ctrl+K, Ctrl+S");
    QTest::newRow("no shortcut") << QVariant() << QString();
    // Text that names no key must give an empty string, just as the invalid variant above does.
    QTest::newRow("not a key") << QVariant(QStringLiteral("no such key")) << QString();
}

void ShortcutTextTest::namesTheShortcut()
{
    QFETCH(QVariant, shortcut);
    QFETCH(QString, text);
    QCOMPARE(ShortcutText::nativeText(shortcut), text);
}

QTEST_MAIN(ShortcutTextTest)
#include "tst_shortcuttext.moc"
