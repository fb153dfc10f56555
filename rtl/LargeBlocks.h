// Blocks of memory for large arrays whose pages go back to the system as
// soon as they are freed or shrunk: a C heap keeps what it frees of blocks
// below a threshold of its own, and raises that threshold each time it
// frees a larger one, so that a table read again and again would keep the
// memory of the tables before it. One side per platform.
#pragma once

#include <cstddef>

// A block of `bytes`, or null when there is no memory for it.
void* AllocateLargeBlock(size_t bytes);
// The block resized to `bytes`, keeping what fits, perhaps moved; null when
// there is no memory, the block then as it was.
void* ResizeLargeBlock(void* block, size_t oldBytes, size_t bytes);
// `bytes` is what the block was allocated or last resized to.
void FreeLargeBlock(void* block, size_t bytes);
