// Memory that runs out on request, for tests of error paths: the test
// executable's global operator new (and whatever else is routed through
// Allocate) fails from a chosen allocation on, and the allocations still
// alive are counted, so a test sees that an error path frees what it built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

#include "rtl/Exceptions.h"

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

// What an action did while allocations failed from the nth on. The message
// sits in a fixed buffer: nothing can be allocated while memory is out.
struct FailingRun {
  bool Failed = false;         // an allocation was refused
  bool PlatformError = false;  // it threw one of the platform's exceptions
  bool OutOfMemory = false;    // that exception was EOutOfMemory
  char Message[200] = "";      // what it threw; empty when nothing
};

template <typename Action>
FailingRun RunWithFailingAllocations(uint64_t n, Action action) {
  FailingRun run;
  auto keep = [&](const char* what) { std::strncpy(run.Message, what, sizeof run.Message - 1); };
  FailingAllocations failing(n);
  try {
    action();
  } catch (const EOutOfMemory& e) {
    run.PlatformError = run.OutOfMemory = true;
    keep(e.what());
  } catch (const Exception& e) {
    run.PlatformError = true;
    keep(e.what());
  } catch (const std::exception& e) {
    keep(e.what());
  }
  run.Failed = failing.Failed();
  return run;
}

}  // namespace testsupport
