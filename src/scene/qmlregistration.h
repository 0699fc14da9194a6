#pragma once

namespace Blockwerk {

// Declares the scene controller and the paint-object interface to the QML engine, with the
// value types they exchange with the documents.
void registerQmlTypes();

} // namespace Blockwerk
