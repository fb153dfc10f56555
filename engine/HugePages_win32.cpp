// Huge-page advice on Windows: none is given. Large pages there come only
// from VirtualAlloc with a privilege ordinary users lack, never for a heap
// block.
#include "engine/HugePages.h"

namespace engine::largeblock {

void AdviseHugePages(void*, size_t) {}

// Pages are mapped at their first touch, as everywhere else on Windows.
void MapAheadForWriting(void*, size_t) {}

}  // namespace engine::largeblock
