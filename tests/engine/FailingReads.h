// A packet read with memory running out at each allocation in turn.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "EngineTestSupport.h"
#include "PlainRowPackets.h"
#include "support/AllocationFailures.h"

namespace enginetest {

// Runs `read` with its n-th allocation failing, n = 1, 2, ..., until memory
// suffices: each failing read ends in the allocator's exception (not in a
// refusal of the packet), hands over nothing and leaves nothing allocated;
// the read that memory suffices for gives `expected` (Exact). Returns that
// n, so that a test can tell it met the allocations it meant to fail.
template <class Read>
uint64_t ExpectEachAllocationFailureKeepsNothing(Read read, const std::string& expected) {
  for (uint64_t n = 1;; ++n) {
    const int64_t live = testsupport::LiveAllocations();
    std::optional<engine::PacketContents> contents;
    testsupport::FailingRun run = testsupport::RunWithFailingAllocations(n, [&] { contents = read(); });
    if (!run.Failed) {
      EXPECT_TRUE(contents);
      if (contents) {
        EXPECT_EQ(Exact(*contents), expected);
      }
      return n;
    }
    EXPECT_FALSE(contents);
    EXPECT_FALSE(run.PlatformError) << "allocation " << n << " failing gave \"" << run.Message << "\"";
    EXPECT_STREQ(run.Message, std::bad_alloc().what()) << "allocation " << n;
    EXPECT_EQ(testsupport::LiveAllocations(), live) << "allocation " << n << " failing left memory behind";
    if (testing::Test::HasFailure()) return n;
  }
}

}  // namespace enginetest
