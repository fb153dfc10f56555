// Catching SIGBUS on the pages of a mapped file while it is read, on Linux.
// The handler is installed while at least one guard lives; it looks the
// faulting address up in a small table of guarded ranges that it reads with
// atomics only, maps a page of zeros over the faulting page (MAP_FIXED), and
// returns, so the read goes on. Any other fault goes to the handler that was
// installed before, or, where that was the default, ends the process as the
// default would.
//
// Mapping from the handler is safe here although mmap is not on POSIX's
// list of calls a handler may make: on Linux it is the bare system call
// (glibc's wrapper takes no lock and touches no heap, only errno, which the
// handler keeps), and it maps only over a page inside a range whose owner
// keeps the file mapped until its guard is gone, so the page cannot belong
// to anything else meanwhile. MAP_FIXED replaces the page in one step: any
// thread reading it sees the file's byte or a zero, never a hole.
//
// Another handler may be installed over ours while a guard lives (it then
// passes faults on to ours, as ours does to the one it found). The last
// guard to go puts back the handler ours found only where ours is still the
// one in place; otherwise ours stays in the chain under the newer one,
// guarding nothing and passing every fault on, and later guards use it
// there rather than install it again over a handler that leads to it.
//
// Under AddressSanitizer the handler is ours as well: its sigaction
// interceptor lets a program install its own (allow_user_segv_handler is on
// by default), and the db tests' faults check that it does.
#include "db/MappingGuard.h"

#include <sys/mman.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace {

// Guards live while a file is decoded, one at a time in this program; a
// guard made when every slot is taken guards nothing and says so.
constexpr int Slots = 8;

struct GuardedRange {
  std::atomic<uintptr_t> Begin{0};  // 0: a free slot
  std::atomic<uintptr_t> End{0};
  std::atomic<bool> Faulted{false};
};

GuardedRange Ranges[Slots];
std::atomic<uintptr_t> PageMask{0};

std::mutex InstallLock;     // over GuardsLiving, InChain, Previous and the claiming of slots
int GuardsLiving = 0;        // guards in place
bool InChain = false;       // OnBusError is SIGBUS's handler, or under one installed over it
struct sigaction Previous;  // the handler OnBusError found, which it passes other faults to

void PassOn(int signal, siginfo_t* info, void* context) {
  if (Previous.sa_flags & SA_SIGINFO) {
    if (Previous.sa_sigaction) Previous.sa_sigaction(signal, info, context);
    return;
  }
  if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN) {
    Previous.sa_handler(signal);
    return;
  }
  // The default (an ignored SIGBUS from a fault is the default too): on
  // return the instruction faults again and the process ends as it would
  // have without a guard.
  struct sigaction fallBack = {};
  fallBack.sa_handler = SIG_DFL;
  sigaction(SIGBUS, &fallBack, nullptr);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (GuardedRange& range : Ranges) {
    const uintptr_t begin = range.Begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= range.End.load(std::memory_order_acquire)) continue;
    void* page = reinterpret_cast<void*>(at & PageMask.load(std::memory_order_relaxed));
    const size_t pageSize = size_t(~PageMask.load(std::memory_order_relaxed)) + 1;
    if (mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) break;
    range.Faulted.store(true, std::memory_order_release);
    errno = savedErrno;
    return;
  }
  errno = savedErrno;
  PassOn(signal, info, context);
}

bool OursInPlace() {
  struct sigaction current;
  return sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
         current.sa_sigaction == OnBusError;
}

}  // namespace

TMappingGuard::TMappingGuard(const void* begin, size_t size) {
  if (begin == nullptr || size == 0) return;
  const std::lock_guard<std::mutex> lock(InstallLock);
  int slot = 0;
  while (slot < Slots && Ranges[slot].Begin.load() != 0) ++slot;
  if (slot == Slots) return;
  PageMask.store(~(uintptr_t(sysconf(_SC_PAGESIZE)) - 1));
  if (!InChain) {
    struct sigaction ours = {};
    ours.sa_sigaction = OnBusError;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    if (sigaction(SIGBUS, &ours, &Previous) != 0) return;
    InChain = true;
  }
  ++GuardsLiving;
  Slot_ = slot;
  GuardedRange& range = Ranges[slot];
  range.Faulted.store(false);
  range.End.store(reinterpret_cast<uintptr_t>(begin) + size, std::memory_order_release);
  range.Begin.store(reinterpret_cast<uintptr_t>(begin), std::memory_order_release);
}

TMappingGuard::~TMappingGuard() {
  if (Slot_ < 0) return;
  const std::lock_guard<std::mutex> lock(InstallLock);
  Ranges[Slot_].Begin.store(0, std::memory_order_release);
  Ranges[Slot_].End.store(0, std::memory_order_release);
  if (--GuardsLiving == 0 && OursInPlace()) {
    sigaction(SIGBUS, &Previous, nullptr);
    InChain = false;
  }
}

bool TMappingGuard::Faulted() const {
  return Slot_ >= 0 && Ranges[Slot_].Faulted.load(std::memory_order_acquire);
}
