#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>

// The faces Blockwerk ships in its resources for text objects (DejaVu, under the licence beside
// them), so that a text has the same outline in the view and in every export on any machine,
// whatever fonts the system has. A face is named as the scene file stores it.
class ShippedFonts final
{
public:
    // Adds the shipped faces to the application's font database once; needs a QGuiApplication.
    // False when a face could not be loaded.
    static bool load();
    // The faces in the order the text panel offers them: a sans, a serif, a monospace and a bold
    // display face.
    static QStringList names();
    // The face of a text that names none (every text of an older file).
    static QString defaultName();
    static bool isShipped(const QString &name);
    // The font a text's outline is made from: the named face at the point size the text mesh
    // is measured in, unhinted, and never filled in with glyphs of other fonts.
    static QFont font(const QString &name);
};
