#pragma once

#include <QtCore/QString>

class QQmlEngine;
class QUrl;

namespace Blockwerk {

// The graphics format and high-DPI setting every window of the process asks for: OpenGL 4.1
// core with 4 samples. Call it before the application object exists.
void setUpGraphics();
// The organisation and application names and the version the program runs under.
void setUpIdentity();
// Declares the native types to the engine and publishes the values the documents read, so that
// the main document's first evaluation already finds them; `startupFile` is the scene the
// document opens once it stands (none when empty).
void setUpEngine(QQmlEngine &engine, const QString &startupFile = QString());
// The main document in the resource bundle.
QUrl mainDocumentUrl();

} // namespace Blockwerk
