// Advice to the system about the pages of a large block, where the system
// takes such advice; one side per platform.
#pragma once

#include <cstddef>

namespace engine::largeblock {

// Only advice: nothing changes for the caller whether it is taken or not.
void AdviseHugePages(void* block, size_t bytes);
// Maps the pages of a block about to be written in one call, rather than
// taking a fault on the first touch of each: on a virtual machine a fault
// can cost ten microseconds or more, twenty times what a page mapped ahead
// costs. Only for memory that will be written soon: it makes it resident.
void MapAheadForWriting(void* block, size_t bytes);

}  // namespace engine::largeblock
