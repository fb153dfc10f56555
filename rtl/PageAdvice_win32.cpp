// Page advice on Windows: none is given for memory of our own. Large pages
// there come only from VirtualAlloc with a privilege ordinary users lack,
// never for a heap block, and pages are mapped at their first touch. A
// mapped file is read in whole when it is mapped; pages read are taken out
// of the working set.
#include "rtl/PageAdvice.h"

#include <windows.h>

void AdviseHugePages(void*, size_t) {}

void MapAheadForWriting(void*, size_t) {}

void MapAheadForReading(const void*, size_t) {}

// Unlocking pages that are not locked takes them out of the working set;
// the call then says it failed, which changes nothing.
void ReleaseReadPages(const void* block, size_t bytes) {
  if (bytes > 0) VirtualUnlock(const_cast<void*>(block), bytes);
}
