// Advice to the system about the pages of a large block, where the system
// takes such advice; one side per platform. Only advice: nothing changes for
// the caller whether it is taken or not, but the time.
#pragma once

#include <cstddef>

// Blocks at least this large are worth aligning to it and backing by huge
// pages: one fault per piece of this size rather than one per small page.
inline constexpr size_t HugePageSize = size_t(2) << 20;

// Asks for huge pages for the whole HugePageSize pieces of a block.
void AdviseHugePages(void* block, size_t bytes);
// Maps the pages of a block about to be written in one call, rather than
// taking a fault on the first touch of each: on a virtual machine a fault
// can cost ten microseconds or more, twenty times what a page mapped ahead
// costs. A large block is mapped by several threads at once, each taking
// the faults of its piece. Only for memory that will be written soon: it
// makes it resident.
void MapAheadForWriting(void* block, size_t bytes);

// The pages of a stretch of a read-only mapping of a file, about to be
// read, brought in by one call rather than a fault each.
void MapAheadForReading(const void* block, size_t bytes);
// Lets the pages of a stretch of a read-only mapping of a file that has
// been read leave the process's memory; read again, they come back from
// the file. Never for memory of the process's own, which would be lost.
void ReleaseReadPages(const void* block, size_t bytes);
