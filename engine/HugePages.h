// Advice to the system that a large block be backed by huge pages, where
// the system takes such advice; one side per platform.
#pragma once

#include <cstddef>

namespace engine::largeblock {

// Only advice: nothing changes for the caller whether it is taken or not.
void AdviseHugePages(void* block, size_t bytes);

}  // namespace engine::largeblock
