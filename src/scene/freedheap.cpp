#include "scene/freedheap.h"

// Any C library header says which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#    include <malloc.h>
#endif

void returnFreedHeapToSystem()
{
#if defined(__GLIBC__)
    // Every arena, the free pages inside a heap as well as its top; 6 to 20 ms with 20 curves'
    // worth of freed heap.
    malloc_trim(0);
#endif
}
