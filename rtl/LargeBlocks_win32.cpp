// Large blocks on Windows: the C heap's, which serves a block this large
// from pages of its own and gives them back when it is freed.
#include "rtl/LargeBlocks.h"

#include <cstdlib>

void* AllocateLargeBlock(size_t bytes) { return std::malloc(bytes); }

void* ResizeLargeBlock(void* block, size_t, size_t bytes) { return std::realloc(block, bytes); }

void FreeLargeBlock(void* block, size_t) { std::free(block); }
