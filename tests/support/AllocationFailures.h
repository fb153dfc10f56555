// Memory that runs out on request, for tests of error paths: the test
// executable's global operator new (and whatever else is routed through
// Allocate) fails from a chosen allocation on, and the allocations still
// alive are counted, so a test sees that an error path frees what it built.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

// malloc that fails, returning nullptr, while failures are armed and due.
void* Allocate(size_t size) noexcept;
void Release(void* p) noexcept;

// Allocations made and not yet released since the process started.
int64_t LiveAllocations();

// While it lives, the nth allocation from its creation (1 = the next one)
// and every one after it fail, as when memory is exhausted.
class FailingAllocations {
 public:
  explicit FailingAllocations(uint64_t n);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  // True once an allocation has been refused.
  bool Failed() const;
};

}  // namespace testsupport
