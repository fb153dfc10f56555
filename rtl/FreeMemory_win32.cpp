// Freed memory given back on Windows: the C runtime's heap serves large
// blocks from pages of their own and gives those back as they are freed;
// what is left is its small blocks' free pages.
#include "rtl/FreeMemory.h"

#include <malloc.h>

void GiveBackFreedMemory() { _heapmin(); }
