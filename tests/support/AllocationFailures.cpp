// The replaceable global allocation functions, routed through a counter
// that can be told to fail. Any thread may allocate and free, so the counts
// are atomic: threads that end together each free their start-up state,
// and a plain count could lose one of those frees.
#include "support/AllocationFailures.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

namespace {

std::atomic<int64_t> Live{0};
std::atomic<uint64_t> Countdown{0};  // 0: never fail; 1: this allocation and all after it fail
std::atomic<bool> Refused{false};

}  // namespace

void* Allocate(size_t size) noexcept {
  // One step down the countdown per allocation, whichever thread makes it.
  uint64_t due = Countdown.load();
  while (due > 1 && !Countdown.compare_exchange_weak(due, due - 1)) {
  }
  if (due == 1) {
    Refused = true;
    return nullptr;
  }
  void* p = std::malloc(size ? size : 1);
  if (p) ++Live;
  return p;
}

void Release(void* p) noexcept {
  if (!p) return;
  --Live;
  std::free(p);
}

int64_t LiveAllocations() { return Live; }

// There is one countdown for all objects: a second one replaces the first's, and its end disarms
// both.
FailingAllocations::FailingAllocations(uint64_t n) {
  Countdown = n;
  Refused = false;
}

FailingAllocations::~FailingAllocations() { Countdown = 0; }

bool FailingAllocations::Failed() const { return Refused; }

}  // namespace testsupport

void* operator new(size_t size) {
  // Plain new may not return null, so a refusal becomes bad_alloc.
  if (void* p = testsupport::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = testsupport::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return testsupport::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return testsupport::Allocate(size); }
void operator delete(void* p) noexcept { testsupport::Release(p); }
void operator delete[](void* p) noexcept { testsupport::Release(p); }
void operator delete(void* p, size_t) noexcept { testsupport::Release(p); }
void operator delete[](void* p, size_t) noexcept { testsupport::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { testsupport::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { testsupport::Release(p); }
