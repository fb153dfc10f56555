// Bringing in and letting go of a mapped packet's pages around the reading.
#include "engine/PacketPages.h"

#include <algorithm>

#include "rtl/PageAdvice.h"

namespace engine {

namespace {

// Steps of about a thirty-second of the packet, from 2 to 16 MiB: few
// calls, and little of the file resident at once.
size_t StepFor(size_t size) { return std::clamp(size / 32, size_t(2) << 20, size_t(16) << 20); }

}  // namespace

PacketPages::PacketPages(const void* data, size_t size)
    : Begin_(static_cast<const uint8_t*>(data)),
      End_(Begin_ + size),
      Ahead_(Begin_),
      Released_(Begin_),
      Next_(Begin_),
      Step_(StepFor(size)) {}

void PacketPages::ReadAll() {
  if (Ahead_ < End_) MapAheadForReading(Ahead_, size_t(End_ - Ahead_));
  Ahead_ = End_;
  Next_ = reinterpret_cast<const uint8_t*>(UINTPTR_MAX);
}

void PacketPages::Advance(const uint8_t* at, const uint8_t* done) {
  at = std::min(at, End_);
  const uint8_t* ahead = size_t(End_ - at) > 2 * Step_ ? at + 2 * Step_ : End_;
  if (ahead > Ahead_) {
    MapAheadForReading(Ahead_, size_t(ahead - Ahead_));
    Ahead_ = ahead;
  }
  if (done > Released_) {
    ReleaseReadPages(Released_, size_t(done - Released_));
    Released_ = done;
  }
  Next_ = size_t(End_ - at) > Step_ ? at + Step_ : reinterpret_cast<const uint8_t*>(UINTPTR_MAX);
}

}  // namespace engine
