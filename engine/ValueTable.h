// A small hash table of distinct byte strings seen, numbered in the order
// first seen: open addressing over views into storage that outlives it.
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
  explicit ValueTable(size_t limit) : Limit_(limit) { Slots_.assign(1024, None); }

  // The number of `v`, a new one if unseen; None once `limit` values have
  // numbers and `v` is not among them.
  uint32_t NumberOf(std::string_view v) {
    size_t mask = Slots_.size() - 1;
    for (size_t i = Hash(v) & mask;; i = (i + 1) & mask) {
      uint32_t g = Slots_[i];
      if (g == None) break;
      if (Values_[g] == v) return g;
    }
    if (Values_.size() == Limit_) return None;
    uint32_t g = uint32_t(Values_.size());
    Values_.push_back(v);
    if (Values_.size() * 2 > Slots_.size()) Rehash();
    else Place(g);
    return g;
  }
  const std::vector<std::string_view>& Values() const { return Values_; }

 private:
  // An empty value may have no bytes at all behind it (a null pointer).
  static uint64_t Load(const char* p, size_t n) {
    uint64_t v = 0;
    if (n > 0) std::memcpy(&v, p, n);
    return v;
  }
  static uint64_t Mix(uint64_t h) {
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }
  static uint64_t Hash(std::string_view v) {
    const char* p = v.data();
    size_t n = v.size();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    if (n < 8) return Mix(h ^ Load(p, n));
    for (size_t i = 0; i + 8 < n; i += 8) h = Mix(h ^ Load(p + i, 8));
    return Mix(h ^ Load(p + n - 8, 8));
  }
  void Place(uint32_t g) {
    size_t mask = Slots_.size() - 1;
    size_t i = Hash(Values_[g]) & mask;
    while (Slots_[i] != None) i = (i + 1) & mask;
    Slots_[i] = g;
  }
  void Rehash() {
    Slots_.assign(Slots_.size() * 2, None);
    for (uint32_t g = 0; g < Values_.size(); ++g) Place(g);
  }

  size_t Limit_;
  std::vector<uint32_t> Slots_;
  std::vector<std::string_view> Values_;
};

}  // namespace engine
