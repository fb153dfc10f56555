// Faults on the pages of a file mapped for reading, caught while it is read.
// A writer that ignores the file's lock can cut the file under the mapping;
// a page past its new end then faults (SIGBUS on Linux). Inside a guarded
// range such a page is replaced by one of zeros, the fault is noted and the
// reader goes on; the caller raises its error once the reading is done. A
// fault anywhere else goes to the handler there was before, as if no guard
// were there. Faults on any thread are caught while the guard lives.
#pragma once

#include <cstddef>

class TMappingGuard {
 public:
  TMappingGuard(const void* begin, size_t size);
  ~TMappingGuard();
  TMappingGuard(const TMappingGuard&) = delete;
  TMappingGuard& operator=(const TMappingGuard&) = delete;

  // Whether a page of the range faulted since the guard was made.
  bool Faulted() const;

 private:
  int Slot_ = -1;  // the range's place in the handler's table; -1: not guarded
};
