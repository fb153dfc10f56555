// A small hash table of distinct byte strings seen, numbered in the order
// first seen: open addressing over views into storage that outlives it.
// Each slot keeps a value's length and sixteen of its bytes (its first and
// last eight, fewer for a shorter value), so that most lookups of short
// values (names, codes) compare no bytes of the storage. A table that
// keeps copies holds the bytes of the values it numbers itself, for values
// read from pages let go soon after.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class ValueTable {
 public:
  static constexpr uint32_t None = UINT32_MAX;

  enum class Keep { Views, Copies };

  // Numbers up to `limit` values; a small table starts small, as tables
  // made by the thousand (one per piece of rows) are.
  explicit ValueTable(size_t limit, Keep keep = Keep::Views) : Limit_(limit), Copies_(keep == Keep::Copies) {
    Slots_.assign(std::clamp<size_t>(std::bit_ceil(2 * limit), 16, 1024), Slot{});
    // A small table's room taken where it is made, not where it is filled:
    // a thread that fills it would take the room from a heap of its own,
    // which keeps what it once held resident after the table is gone.
    if (limit <= SmallLimit) {
      Values_.reserve(limit);
      if (Copies_) NewBlock(BlockSize);
    }
  }

  // The number of `v`, a new one if unseen; None once `limit` values have
  // numbers and `v` is not among them. Inlined where a decoder numbers
  // every value; a new value, seldom met, is added out of line.
  [[gnu::always_inline]] uint32_t NumberOf(std::string_view v) {
    Key k = KeyOf(v);
    if (uint32_t g = Lookup(k, v); g != None) [[likely]]
      return g;
    return Add(k, v);
  }
  // The number of `v`, None if unseen; several threads may ask at once.
  uint32_t Find(std::string_view v) const { return Lookup(KeyOf(v), v); }
  const std::vector<std::string_view>& Values() const { return Values_; }

 private:
  // A value's first and last eight bytes and its length, and for a longer
  // value a fold of the bytes between: values that differ only there
  // (codes of one prefix and suffix) hash apart too.
  struct Key {
    uint64_t Head = 0, Tail = 0;
    uint64_t Size = 0;
    uint64_t Middle = 0;
    uint64_t Hash() const {
      uint64_t h = (Head ^ Middle) * 0x9E3779B97F4A7C15ull ^ (Tail + Size) * 0xC2B2AE3D27D4EB4Full;
      return h ^ (h >> 32);
    }
  };
  struct Slot {
    uint64_t Head = 0, Tail = 0;
    uint32_t Size = 0;
    uint32_t Number = None;
  };

  static uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  // Overlapping loads of fixed sizes cover every byte of a value of up to
  // sixteen, and never read outside it.
  [[gnu::always_inline]] static Key KeyOf(std::string_view v) {
    const char* p = v.data();
    size_t n = v.size();
    Key k;
    k.Size = n;
    if (n >= 8) {
      k.Head = Word(p);
      k.Tail = Word(p + n - 8);
      if (n > 16) {
        k.Middle = Word(p + 8) ^ std::rotl(Word(p + n - 16), 29);
        for (size_t at = 16; at + 16 < n; at += 8) k.Middle = std::rotl(k.Middle, 23) ^ Word(p + at);
      }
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
  [[gnu::always_inline]] uint32_t Lookup(const Key& k, std::string_view v) const {
    size_t mask = Slots_.size() - 1;
    for (size_t i = k.Hash() & mask;; i = (i + 1) & mask) {
      const Slot& s = Slots_[i];
      if (s.Number == None) return None;
      if (s.Head == k.Head && s.Tail == k.Tail && s.Size == k.Size &&
          (k.Size <= 16 || SameMiddle(Values_[s.Number].data(), v.data(), k.Size)))
        return s.Number;
    }
  }
  // Whether two values of `n` bytes, more than sixteen, whose first and
  // last eight agree, agree in between: up to 32 bytes by two overlapping
  // loads, as most names are that short.
  [[gnu::always_inline]] static bool SameMiddle(const char* a, const char* b, size_t n) {
    if (n > 32) return std::memcmp(a + 8, b + 8, n - 16) == 0;
    uint64_t a1, b1, a2, b2;
    std::memcpy(&a1, a + 8, 8);
    std::memcpy(&b1, b + 8, 8);
    std::memcpy(&a2, a + n - 16, 8);
    std::memcpy(&b2, b + n - 16, 8);
    return ((a1 ^ b1) | (a2 ^ b2)) == 0;
  }
  [[gnu::noinline]] uint32_t Add(const Key& k, std::string_view v) {
    if (Values_.size() == Limit_) return None;
    uint32_t g = uint32_t(Values_.size());
    Values_.push_back(Copies_ ? Copy(v) : v);
    if (Values_.size() * 2 > Slots_.size()) Rehash();
    else Place(k, g);
    return g;
  }
  void Place(const Key& k, uint32_t g) {
    size_t mask = Slots_.size() - 1;
    size_t i = k.Hash() & mask;
    while (Slots_[i].Number != None) i = (i + 1) & mask;
    Slots_[i] = {k.Head, k.Tail, uint32_t(k.Size), g};
  }
  std::string_view Copy(std::string_view v) {
    if (v.empty()) return {};
    if (v.size() > BlockLeft_) NewBlock(std::max(BlockSize, v.size()));
    std::memcpy(BlockAt_, v.data(), v.size());
    std::string_view copy(BlockAt_, v.size());
    BlockAt_ += v.size();
    BlockLeft_ -= v.size();
    return copy;
  }
  void NewBlock(size_t size) {
    Blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
    BlockAt_ = Blocks_.back().get();
    BlockLeft_ = size;
  }
  void Rehash() {
    Slots_.assign(Slots_.size() * 2, Slot{});
    for (uint32_t g = 0; g < Values_.size(); ++g) Place(KeyOf(Values_[g]), g);
  }

  static constexpr size_t BlockSize = 4096;
  static constexpr size_t SmallLimit = 256;

  size_t Limit_;
  bool Copies_;
  std::vector<Slot> Slots_;
  std::vector<std::string_view> Values_;
  std::vector<std::unique_ptr<char[]>> Blocks_;  // the copies
  char* BlockAt_ = nullptr;
  size_t BlockLeft_ = 0;
};

}  // namespace engine
