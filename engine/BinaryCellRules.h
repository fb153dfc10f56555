// What one cell of a binary row holds, decided once for both row readers:
// the one that takes rows value by value and the one that writes plain rows
// straight into the columns. A rule changed here holds for both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/BinaryFieldLayout.h"
#include "engine/DayNumbers.h"
#include "engine/PacketFormat.h"

namespace engine::binary {

// A row's null bits: two a field, four fields a byte.
inline constexpr unsigned CellNull = 1;
inline constexpr unsigned CellUnchanged = 2;
constexpr size_t NullBytesOf(size_t fields) { return (fields + 3) / 4; }
inline unsigned CellBits(const uint8_t* nulls, size_t field) {
  return (nulls[field >> 2] >> ((field & 3) * 2)) & 3;
}

// A damaged day number or millisecond count has no date or time to show.
// Writers store the dates they hold, all of years 1 to 9999. `p` holds a
// value of a Date, Time or DateTime cell.
inline bool IsTemporalValue(Codec kind, const uint8_t* p) {
  if (kind == Codec::DateTime) {
    double ms;
    std::memcpy(&ms, p, 8);
    return IsDateTimeMSecs(ms);
  }
  int32_t v;
  std::memcpy(&v, p, 4);
  return kind == Codec::Date ? IsDayNumber(v) : IsMSecOfDay(v);
}

// A boolean of any width is true when any of its bytes is not zero.
inline bool BoolValue(const uint8_t* p, uint32_t size) {
  return std::any_of(p, p + size, [](uint8_t b) { return b != 0; });
}

// A blob whose four-byte length says its bytes are not included: the packet
// holds no bytes for it, and the cell is null.
inline bool IsNotIncluded(Codec kind, uint32_t prefixWidth, uint32_t length) {
  return kind == Codec::Bytes && prefixWidth == 4 && (length & packet::BlobNotIncluded);
}

inline std::string_view DropTrailingNuls(std::string_view s) {
  while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
  return s;
}

// The bytes a text or bytes cell keeps: text loses the NULs that pad it.
inline std::string_view KeptBytes(Codec kind, std::string_view bytes) {
  return kind == Codec::Text ? DropTrailingNuls(bytes) : bytes;
}

}  // namespace engine::binary
