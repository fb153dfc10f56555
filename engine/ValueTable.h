// A small hash table of distinct byte strings seen, numbered in the order
// first seen: open addressing over views into storage that outlives it.
// Each slot keeps a value's length and sixteen of its bytes (its first and
// last eight, fewer for a shorter value), so that most lookups of short
// values (names, codes) compare no bytes of the storage.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

class ValueTable {
 public:
  static constexpr uint32_t None = UINT32_MAX;

  // Numbers up to `limit` values.
  explicit ValueTable(size_t limit) : Limit_(limit) { Slots_.assign(1024, Slot{}); }

  // The number of `v`, a new one if unseen; None once `limit` values have
  // numbers and `v` is not among them.
  uint32_t NumberOf(std::string_view v) {
    Key k = KeyOf(v);
    size_t mask = Slots_.size() - 1;
    for (size_t i = k.Hash() & mask;; i = (i + 1) & mask) {
      const Slot& s = Slots_[i];
      if (s.Number == None) break;
      if (s.K.Head == k.Head && s.K.Tail == k.Tail && s.K.Size == k.Size &&
          (k.Size <= 16 || std::memcmp(Values_[s.Number].data() + 8, v.data() + 8, k.Size - 16) == 0))
        return s.Number;
    }
    if (Values_.size() == Limit_) return None;
    uint32_t g = uint32_t(Values_.size());
    Values_.push_back(v);
    if (Values_.size() * 2 > Slots_.size()) Rehash();
    else Place(k, g);
    return g;
  }
  const std::vector<std::string_view>& Values() const { return Values_; }

 private:
  struct Key {
    uint64_t Head = 0, Tail = 0;
    uint64_t Size = 0;
    uint64_t Hash() const {
      uint64_t h = Head * 0x9E3779B97F4A7C15ull ^ (Tail + Size) * 0xC2B2AE3D27D4EB4Full;
      h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
      return h ^ (h >> 31);
    }
  };
  struct Slot {
    Key K;
    uint32_t Number = None;
  };

  // Overlapping loads of fixed sizes cover every byte of a value of up to
  // sixteen, and never read outside it.
  static Key KeyOf(std::string_view v) {
    const char* p = v.data();
    size_t n = v.size();
    Key k;
    k.Size = n;
    if (n >= 8) {
      std::memcpy(&k.Head, p, 8);
      std::memcpy(&k.Tail, p + n - 8, 8);
    } else if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      k.Head = a;
      k.Tail = b;
    } else if (n > 0) {
      k.Head = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
    }
    return k;
  }
  void Place(const Key& k, uint32_t g) {
    size_t mask = Slots_.size() - 1;
    size_t i = k.Hash() & mask;
    while (Slots_[i].Number != None) i = (i + 1) & mask;
    Slots_[i] = {k, g};
  }
  void Rehash() {
    Slots_.assign(Slots_.size() * 2, Slot{});
    for (uint32_t g = 0; g < Values_.size(); ++g) Place(KeyOf(Values_[g]), g);
  }

  size_t Limit_;
  std::vector<Slot> Slots_;
  std::vector<std::string_view> Values_;
};

}  // namespace engine
