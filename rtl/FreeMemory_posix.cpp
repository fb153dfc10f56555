// Freed memory given back on Linux: the C library's heaps trimmed, the
// whole free pages inside them as well as their tops.
#include "rtl/FreeMemory.h"

#include <malloc.h>

void GiveBackFreedMemory() { malloc_trim(0); }
