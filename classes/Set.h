// TSet: a small set of enumeration values, one bit per value (bit n for the
// value n), held in an unsigned integer of the chosen width.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E, class Bits = uint32_t>
class TSet {
  static_assert(std::is_enum_v<E> && std::is_unsigned_v<Bits>);

 public:
  using Element = E;
  using Storage = Bits;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E e : elements) Bits_ |= Bit(e);
  }

  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.Bits_ = static_cast<Bits>(bits);
    return s;
  }
  constexpr Bits ToBits() const { return Bits_; }

  constexpr bool Contains(E e) const { return (Bits_ & Bit(e)) != 0; }
  constexpr bool Empty() const { return Bits_ == 0; }
  constexpr TSet& Include(E e) { Bits_ |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { Bits_ &= static_cast<Bits>(~Bit(e)); return *this; }

  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.Bits_ | b.Bits_); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.Bits_ & ~b.Bits_); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.Bits_ & b.Bits_); }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr Bits Bit(E e) { return static_cast<Bits>(Bits{1} << static_cast<unsigned>(e)); }
  Bits Bits_ = 0;
};
