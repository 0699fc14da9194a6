/*
 * Converts a shortcut through a QKeySequence, which stays empty, as does the text, for a value of
 * neither kind.
 */
#include "app/shortcuttext.h"

#include <QtGui/QKeySequence>

QString ShortcutText::nativeText(const QVariant &shortcut)
{
    QKeySequence sequence;
    // A string also passes canConvert<int>(), so this test must come first.
    if (shortcut.type() == QVariant::String) {
        sequence = QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
    } else if (shortcut.canConvert<int>()) {
        const auto key = static_cast<QKeySequence::StandardKey>(shortcut.toInt());
        sequence = QKeySequence::keyBindings(key).value(0);
    }
    return sequence.toString(QKeySequence::NativeText);
}
