// Which pages of a stretch this process has mapped, from /proc/self/pagemap
// (Linux): a file's page may be in the system's cache without being mapped.
#pragma once

#include <cstddef>
#include <vector>

// One entry a page of [begin, begin + pages pages), 1 where it is mapped.
std::vector<unsigned char> MappedHere(const void* begin, size_t pages);
