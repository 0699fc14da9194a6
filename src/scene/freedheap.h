#pragma once

// Gives the heap that freed objects left behind back to the system. The allocator keeps freed
// memory for reuse, and after a large removal (a scene of curves cleared) most of it lies between
// blocks still in use, where it is never given back by itself. Nothing happens with an allocator
// that has no such call.
void returnFreedHeapToSystem();
