#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The text a menu shows beside an item for its action's shortcut. QML's Shortcut names only a
// single sequence, and warns when given a standard key with several bindings (Redo, for one).
class ShortcutText : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // An Action's shortcut as QML holds it: a QKeySequence::StandardKey (as a number) or a key
    // sequence string. A standard key is named by its first binding, the platform's preferred
    // one; a key the platform does not bind gives an empty text.
    Q_INVOKABLE static QString nativeText(const QVariant &shortcut);
};
