// Page advice on Windows: none is given. Large pages there come only from
// VirtualAlloc with a privilege ordinary users lack, never for a heap block,
// and pages are mapped at their first touch.
#include "rtl/PageAdvice.h"

void AdviseHugePages(void*, size_t) {}

void MapAheadForWriting(void*, size_t) {}
