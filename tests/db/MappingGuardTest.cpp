// The guard over a mapped file's pages on Linux: a page cut from under the
// mapping reads as zeros on whichever thread touches it, and the fault is
// noted; a fault outside every guarded range goes where it went before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "DbTestSupport.h"
#include "db/MappingGuard.h"

namespace {

// A file of `pages` pages of 'x', mapped read-only for as long as this lives.
class MappedPages {
 public:
  MappedPages(const TempDir& dir, const char* name, int pages)
      : Page(size_t(sysconf(_SC_PAGESIZE))), Size(Page * size_t(pages)),
        Path(dir.File(name, std::string(Size, 'x'))) {
    Fd_ = open(Path.c_str(), O_RDONLY);
    Data = static_cast<const volatile char*>(mmap(nullptr, Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, Fd_, 0));
  }
  ~MappedPages() {
    munmap(const_cast<char*>(Data), Size);
    close(Fd_);
  }
  void CutTo(size_t size) const { EXPECT_EQ(truncate(Path.c_str(), off_t(size)), 0); }
  const void* Begin() const { return const_cast<const char*>(Data); }

  const size_t Page, Size;
  const std::string Path;
  const volatile char* Data = nullptr;

 private:
  int Fd_ = -1;
};

TEST(MappingGuardTest, APageCutAwayReadsAsZerosOnAnotherThreadAndTheFaultIsNoted) {
  TempDir dir;
  MappedPages file(dir, "data", 4);
  ASSERT_NE(file.Begin(), MAP_FAILED);
  const TMappingGuard guard(file.Begin(), file.Size);
  file.CutTo(file.Page);
  char before = 0, after = 0;
  std::thread reader([&] {
    before = file.Data[0];
    after = file.Data[2 * file.Page + 5];
  });
  reader.join();
  EXPECT_EQ(before, 'x');
  EXPECT_EQ(after, '\0');
  EXPECT_TRUE(guard.Faulted());
}

TEST(MappingGuardTest, NoFaultIsNotedWhileEveryPageIsThere) {
  TempDir dir;
  MappedPages file(dir, "data", 2);
  ASSERT_NE(file.Begin(), MAP_FAILED);
  const TMappingGuard guard(file.Begin(), file.Size);
  EXPECT_EQ(file.Data[file.Page + 1], 'x');
  EXPECT_FALSE(guard.Faulted());
}

// The default for SIGBUS in place of whatever the test program runs under
// (a sanitizer reports the fault and exits with an error code of its own).
void DefaultForBusErrors() {
  struct sigaction fallBack = {};
  fallBack.sa_handler = SIG_DFL;
  sigaction(SIGBUS, &fallBack, nullptr);
}

// Each in a child: the fault ends it, or goes to the handler it had.
TEST(MappingGuardDeathTest, AFaultOutsideTheGuardedRangeEndsTheProcessAsBefore) {
  TempDir dir;
  auto faultBesideAGuard = [&] {
    DefaultForBusErrors();
    MappedPages guarded(dir, "guarded", 2), other(dir, "other", 2);
    const TMappingGuard guard(guarded.Begin(), guarded.Size);
    other.CutTo(0);
    _exit(other.Data[other.Page] == 0 ? 1 : 2);
  };
  EXPECT_EXIT(faultBesideAGuard(), ::testing::KilledBySignal(SIGBUS), "");
  auto faultAfterTheGuard = [&] {
    DefaultForBusErrors();
    MappedPages file(dir, "after", 2);
    { const TMappingGuard guard(file.Begin(), file.Size); }
    file.CutTo(0);
    _exit(file.Data[file.Page] == 0 ? 1 : 2);
  };
  EXPECT_EXIT(faultAfterTheGuard(), ::testing::KilledBySignal(SIGBUS), "");
}

void ExitWith42(int) { _exit(42); }

// A handler there before any guard, which ends the process with 42: a
// fault that reaches it was passed on.
void BusErrorsExitWith42() {
  struct sigaction before = {};
  before.sa_handler = ExitWith42;
  sigaction(SIGBUS, &before, nullptr);
}

TEST(MappingGuardDeathTest, AFaultOutsideTheGuardedRangeGoesToTheHandlerThereWasBefore) {
  TempDir dir;
  auto fault = [&] {
    BusErrorsExitWith42();
    MappedPages guarded(dir, "guarded", 2), other(dir, "other", 2);
    const TMappingGuard guard(guarded.Begin(), guarded.Size);
    other.CutTo(0);
    _exit(other.Data[other.Page] == 0 ? 1 : 2);
  };
  EXPECT_EXIT(fault(), ::testing::ExitedWithCode(42), "");
}

// A handler installed over the guard's while a guard lives, as a library
// would: it counts the faults it sees and passes each on to the one it found.
struct sigaction UnderCounting;
int CountedFaults = 0;

void CountAndPassOn(int signal, siginfo_t* info, void* context) {
  ++CountedFaults;
  UnderCounting.sa_sigaction(signal, info, context);
}

bool CountingInPlace() {
  struct sigaction current;
  return sigaction(SIGBUS, nullptr, &current) == 0 && current.sa_sigaction == CountAndPassOn;
}

// Each step that goes wrong exits with its own code; the last fault, outside
// every guard, reaches the first handler through the chain and exits 42.
TEST(MappingGuardDeathTest, AHandlerInstalledOverTheGuardsStaysAndFaultsPassThroughItWhenTheGuardsAreGone) {
  TempDir dir;
  auto chain = [&] {
    BusErrorsExitWith42();
    MappedPages earlier(dir, "earlier", 2), later(dir, "later", 2), other(dir, "other", 2);
    {
      const TMappingGuard guard(earlier.Begin(), earlier.Size);
      struct sigaction counting = {};
      counting.sa_sigaction = CountAndPassOn;
      counting.sa_flags = SA_SIGINFO;
      sigemptyset(&counting.sa_mask);
      sigaction(SIGBUS, &counting, &UnderCounting);
    }
    if (!CountingInPlace()) _exit(3);
    {
      const TMappingGuard guard(later.Begin(), later.Size);
      later.CutTo(0);
      if (later.Data[later.Page] != 0 || !guard.Faulted() || CountedFaults != 1) _exit(4);
    }
    if (!CountingInPlace()) _exit(5);
    other.CutTo(0);
    _exit(other.Data[other.Page] == 0 && CountedFaults == 2 ? 6 : 7);
  };
  EXPECT_EXIT(chain(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
