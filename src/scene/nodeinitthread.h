#pragma once

class QObject;

namespace Blockwerk {

// Keeps Qt 3D's queue of nodes that wait for their backend on the GUI thread.
//
// Scene3D makes its aspect engine while the scene graph renders, on Qt Quick's render thread,
// and then moves the engine to the GUI thread; the engine's queue of new nodes is no child of
// it, so it stays behind. New nodes join that queue on the GUI thread while the queue's own
// deferred run takes nodes off it on the render thread: a race that corrupts the heap now and
// then. The first time
// such a run comes to the queue on another thread, the queue moves to the GUI thread and the
// run is posted again there. Call once, before any window shows.
void keepNodeInitOnGuiThread();
// The queue last moved to the GUI thread, or null while none was; it goes with its aspect engine.
QObject *movedNodeInit();

} // namespace Blockwerk
