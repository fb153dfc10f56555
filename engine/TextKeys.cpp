// Planning the digits of text keys from the bytes each position holds.
#include "engine/TextKeys.h"

#include <algorithm>
#include <bit>

namespace engine {

namespace {

// Positions looked at; values that differ only further on are told apart
// by comparing their bytes.
constexpr uint32_t MaxPositions = 64;

}  // namespace

TextKeyPlan PlanTextKeys(const Column& c) {
  TextKeyPlan plan;
  std::vector<uint8_t> seen(MaxPositions * 256, 0);  // [position][byte]: some value has it there
  uint32_t minLength = UINT32_MAX, maxLength = 0;
  c.WithValues([&](auto values) {
    for (uint32_t r = 0; r < c.Count(); ++r) {
      if (c.IsNull(r)) continue;
      std::string_view value = values(r);
      uint32_t size = uint32_t(value.size());
      minLength = std::min(minLength, size);
      maxLength = std::max(maxLength, size);
      const uint8_t* v = reinterpret_cast<const uint8_t*>(value.data());
      uint32_t n = std::min(size, MaxPositions);
      for (uint32_t p = 0; p < n; ++p) seen[p * 256 + v[p]] = 1;
    }
  });
  uint32_t positions = std::min(maxLength, MaxPositions);
  for (uint32_t p = 0; p < positions; ++p) {
    bool ends = p >= minLength;  // some value has no byte here
    const uint8_t* bytes = &seen[p * 256];
    unsigned symbols = unsigned(ends) + unsigned(std::count(bytes, bytes + 256, uint8_t(1)));
    if (symbols <= 1) continue;  // every value has the same byte here
    unsigned bits = unsigned(std::bit_width(symbols - 1));
    if (plan.Bits + bits > 64) {
      plan.Decided = p;
      return plan;
    }
    TextKeyPlan::Digit& d = plan.Digits.emplace_back();
    d.Position = p;
    d.Bits = uint8_t(bits);
    uint16_t rank = ends ? 1 : 0;
    for (unsigned b = 0; b < 256; ++b) d.Rank[b] = bytes[b] ? rank++ : 0;
    plan.Bits += bits;
  }
  plan.Decided = positions;
  plan.Exact = maxLength <= MaxPositions;
  return plan;
}

}  // namespace engine
