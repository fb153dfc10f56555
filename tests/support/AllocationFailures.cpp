// The replaceable global allocation functions, routed through a counter
// that can be told to fail. Single-threaded tests only arm it.
#include "support/AllocationFailures.h"

#include <cstdlib>
#include <new>

namespace testsupport {

namespace {

// Replaces the global new and delete operators with malloc and free behind a shared counter.
// Allocate and Release keep the balance of live blocks; a FailingAllocations object arms the
// countdown that makes Allocate refuse. None of this state is locked.
int64_t Live = 0;
uint64_t Countdown = 0;  // 0: never fail; 1: this allocation and all after it fail
bool Refused = false;

}  // namespace

void* Allocate(size_t size) noexcept {
  if (Countdown != 0) {
    if (Countdown == 1) {
      Refused = true;
      return nullptr;
    }
    // With a countdown of 3, two calls pass and leave 1; the third is refused. The count stays at
    // 1, so later calls fail too until the destructor disarms it.
    --Countdown;
  }
  // malloc(0) may return null, which would pass for exhausted memory.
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
