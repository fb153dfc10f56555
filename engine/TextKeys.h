// Order-keeping integer keys for the values of a text column. Each byte
// position at which the values differ becomes a digit of as few bits as the
// distinct bytes found there need, the end of a shorter value counting as a
// byte below all others; positions where every value has the same byte add
// nothing. Key-in times ("2026/01/05 08:00:05") or barcodes thus fit in 64
// bits whole, and comparing keys is comparing the values' bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/RecordStore.h"

namespace engine {

struct TextKeyPlan {
  struct Digit {
    uint32_t Position;
    uint8_t Bits;
    uint16_t Rank[256];  // byte -> digit value; the end of a value is 0
  };
  std::vector<Digit> Digits;
  unsigned Bits = 0;     // of all digits together
  uint32_t Decided = 0;  // equal keys mean values equal in their bytes before this position
  bool Exact = false;    // equal keys mean equal values

  uint64_t Encode(const char* data, uint32_t size) const {
    uint64_t key = 0;
    for (const Digit& d : Digits) {
      unsigned digit = d.Position < size ? d.Rank[uint8_t(data[d.Position])] : 0;
      key = key << d.Bits | digit;
    }
    return key;
  }
};

// Reads every non-null value of the column once.
TextKeyPlan PlanTextKeys(const Column& c);

}  // namespace engine
