// Records held in memory, one column per field: fixed-width values packed
// side by side, variable-length values in one byte arena per column, and a
// null bit per record. No heap object per value. A reader fills a text
// column with an offset per record; once loaded, a table compacts it
// (CompactColumns.h): values that all have one length lose their offsets,
// and a column of few distinct values keeps each once, in byte order, with
// a code of one or two bytes per record.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/LargeArray.h"
#include "engine/RecordEngine.h"

namespace engine {

// Copies a value of a few bytes, the usual case, without a library call:
// two overlapping moves of a fixed size cover every length in their range.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, size_t n) {
  auto move = [&](auto word, size_t at) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(to + at, &word, sizeof word);
  };
  struct Sixteen {
    uint64_t Low, High;
  };
  if (n >= 8) {
    if (n > 32) {
      std::memcpy(to, from, n);
    } else if (n > 16) {
      move(Sixteen(), 0);
      move(Sixteen(), n - 16);
    } else {
      move(uint64_t(), 0);
      move(uint64_t(), n - 8);
    }
  } else if (n >= 4) {
    move(uint32_t(), 0);
    move(uint32_t(), n - 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Bytes a value of this kind takes in a fixed-width column; 0 for kinds kept
// in the arena (strings, memos, blobs, BCD text).
uint8_t FixedWidthOf(const FieldDesc& field);

// How a variable-length column holds its values.
enum class ValueShape : uint8_t {
  Spread,   // the arena in record order, Count() + 1 offsets into it
  Uniform,  // every value UniformLength() bytes at row * length; a null
            // record's bytes are zeros
  Coded,    // a code per record in the fixed bytes; the arena and offsets
            // hold the distinct values, code 0 the null record's empty one,
            // codes in the byte order of their values
  Numbered, // while a reader fills it: a byte per record in the fixed
            // bytes, 0 for a null record, else 1 + the number its piece of
            // rows gave the value; the reader keeps the pieces' values
            // (TextNumbers.h) and never hands such a column over
};

class Column {
 public:
  // Codes a coded column can hold, the null record's among them.
  static constexpr uint32_t MostCodes = 65536;

  Column(FieldType type, uint8_t width) : Type_(type), Width_(width) {
    if (Width_ == 0) Offsets_.push_back(0);
  }

  FieldType Type() const { return Type_; }
  uint8_t Width() const { return Width_; }
  bool IsVariable() const { return Width_ == 0; }
  uint32_t Count() const { return Count_; }
  ValueShape Shape() const { return Shape_; }
  bool IsCoded() const { return Shape_ == ValueShape::Coded; }
  bool IsNumbered() const { return Shape_ == ValueShape::Numbered; }
  uint32_t UniformLength() const { return Length_; }

  // Of a spread column's non-null values as appended or placed: the length
  // they all have, else one of these. The readers keep it as they go, so
  // that compacting need not go over the records again to tell.
  static constexpr uint32_t NoValueYet = UINT32_MAX, LengthsDiffer = UINT32_MAX - 1,
                            LengthsUntold = UINT32_MAX - 2;  // to be measured
  uint32_t OneLength() const { return OneLength_; }
  // What two stretches of records tell together.
  static uint32_t BothLengths(uint32_t a, uint32_t b) {
    if (a == NoValueYet || a == b) return b;
    if (b == NoValueYet) return a;
    if (a == LengthsDiffer || b == LengthsDiffer) return LengthsDiffer;
    return a == LengthsUntold || b == LengthsUntold ? LengthsUntold : LengthsDiffer;
  }
  // A value of `size` bytes among those told.
  static void NoteLength(uint32_t& told, size_t size) {
    if (size != told) told = told == NoValueYet ? uint32_t(size) : BothLengths(told, uint32_t(size));
  }

  void Reserve(size_t rows);
  // Gives back the room kept for further records.
  void ShrinkToFit();

  void AppendNull() {
    MarkNull();
    if (Width_) std::memset(Fixed_.extend(Width_), 0, Width_);
    else Offsets_.push_back(Offsets_.back());
  }
  // Stores the low Width() bytes of the value's two's complement.
  void AppendInt(int64_t value) {
    NextRow();
    AppendRaw(&value, Width_);
  }
  void AppendFloat(double value) {
    NextRow();
    AppendRaw(&value, sizeof value);
  }
  // Raw little-endian bytes of exactly Width() bytes.
  void AppendFixedBytes(const void* bytes) {
    NextRow();
    AppendRaw(bytes, Width_);
  }
  [[gnu::always_inline]] void AppendBytes(std::string_view bytes) {
    NextRow();
    if (Arena_.size() + bytes.size() > UINT32_MAX) [[unlikely]]
      ArenaFull();
    CopyShort(Arena_.extend(bytes.size()), bytes.data(), bytes.size());
    Offsets_.push_back(uint32_t(Arena_.size()));
    NoteLength(OneLength_, bytes.size());
  }
  // Room for this many arena bytes, reserved ahead of appends whose total
  // the caller can estimate: `expected` of them surely, the rest in case.
  void ReserveBytes(size_t bytes, size_t expected) { Arena_.reserve(bytes, expected); }
  size_t ArenaSize() const { return Arena_.size(); }
  // Writing records in place, for a reader's tight loop that would pay more
  // for appending value by value than for decoding. PlaceRows makes room for
  // `rows` records in all but the arena and says where they go; the loop
  // writes null words (a word is zero before its first bit is set), fixed
  // values and offsets there, grows the arena with GrowArena, and ends with
  // CommitRows, which takes the first `count` records and `arenaBytes` of
  // the arena and forgets whatever was written beyond them; `lengths` is
  // what the loop tells of its values' lengths (OneLength).
  struct Place {
    uint64_t* Nulls;
    char* Fixed;
    uint32_t* Offsets;
    char* Arena;
    size_t ArenaCapacity;
  };
  Place PlaceRows(uint32_t rows);
  // The same room for writers on several threads, with `arenaBytes` of
  // arena: its pages are left for each writer to map its own part of.
  Place PlaceRowsUnmapped(uint32_t rows, size_t arenaBytes);
  // The arena with room for `more` bytes after the first `used`, which it
  // keeps; `capacity` is set to its new size.
  char* GrowArena(size_t used, size_t more, size_t& capacity);
  void CommitRows(uint32_t count, size_t arenaBytes, uint32_t lengths = LengthsUntold);
  // Appends the cell `row` of a column of the same kind.
  void AppendFrom(const Column& source, uint32_t row);

  bool IsNull(uint32_t row) const { return (Nulls_[row >> 6] >> (row & 63)) & 1; }
  // The null bits of records 64 * word onwards, a bit each.
  uint64_t NullWord(uint32_t word) const { return Nulls_[word]; }
  uint32_t NullCount() const;
  int64_t Int(uint32_t row) const;
  uint64_t UInt(uint32_t row) const;
  double Float(uint32_t row) const {
    double v;
    std::memcpy(&v, Fixed_.data() + size_t(row) * 8, 8);
    return v;
  }
  // A null record's value is empty.
  std::string_view Bytes(uint32_t row) const {
    switch (Shape_) {
      case ValueShape::Spread: return Entry(row);
      case ValueShape::Uniform:
        return IsNull(row) ? std::string_view() : std::string_view(Arena_.data() + size_t(row) * Length_, Length_);
      case ValueShape::Coded: return Entry(Code(row));
      case ValueShape::Numbered: break;
    }
    assert(!"a numbered column's values are its reader's");
    return {};
  }

  // A coded column: the record's code, 0 for a null record, and the
  // distinct values by code, so that a sort orders them once and a search
  // tests each once. CodeCount() counts code 0 too.
  uint32_t Code(uint32_t row) const {
    if (CodeWidth_ == 1) return uint8_t(Fixed_[row]);
    uint16_t code;
    std::memcpy(&code, Fixed_.data() + size_t(row) * 2, 2);
    return code;
  }
  uint32_t CodeCount() const { return IsCoded() ? uint32_t(Offsets_.size() - 1) : 0; }
  std::string_view CodedValue(uint32_t code) const { return Entry(code); }
  uint8_t CodeWidth() const { return CodeWidth_; }

  // Direct access for tight loops. Spread: the offsets per record and the
  // arena; Uniform: the arena; Coded: the codes, and the offsets and arena
  // of the distinct values.
  const uint32_t* Offsets() const { return Offsets_.data(); }
  const char* Arena() const { return Arena_.data(); }
  const char* FixedData() const { return Fixed_.data(); }

  // Calls `read` with a reader of the column's values of the shape it has,
  // `values(row)` a string_view (zeros or the empty value for a null
  // record), so that a loop over the records asks the shape once.
  template <typename Read>
  decltype(auto) WithValues(Read&& read) const;

  // Compacting a loaded spread column (CompactColumns.cpp): to Uniform in
  // place, the arena grown by the null records' zeros; or to Coded with the
  // codes given and the distinct values in byte order, the per-record
  // offsets and arena let go.
  void MakeUniform(uint32_t length);
  void MakeCoded(LargeArray<char> codes, uint8_t codeWidth, const std::vector<std::string_view>& values);
  // A spread column a reader numbers from here on (TextNumbers.h): the
  // rows read so far numbered by `numbers`, room for `rows` in all, the
  // offsets and arena let go. PlaceRows and CommitRows then place a byte a
  // record. MakeCoded ends the numbering, and so does RestoreSpread, with
  // the offsets and arena the values take as read.
  void BeginNumbers(const uint8_t* numbers, size_t rows);
  void RestoreSpread(LargeArray<uint32_t> offsets, LargeArray<char> arena);
  // A spread column whose values so far all have `length` bytes made
  // Uniform, with room for `rows` records that a reader places at
  // row * length; SpreadUniform makes it spread again, for a reader that
  // meets a value of another length.
  void BeginUniform(uint32_t length, size_t rows);
  void SpreadUniform();
  // A numbered column's bytes, for the reader that writes and ends them.
  char* Numbers() { return Fixed_.data(); }
  LargeArray<char> TakeNumbers() { return std::move(Fixed_); }
  // Throws the error of a column whose values pass what its offsets reach.
  [[noreturn, gnu::noinline, gnu::cold]] static void ArenaFull();
  // Bytes the column's values take, the null bits left out.
  size_t ValueBytes() const { return Fixed_.size() + Offsets_.size() * sizeof(uint32_t) + Arena_.size(); }

 private:
  std::string_view Entry(uint32_t i) const {
    return std::string_view(Arena_.data() + Offsets_[i], Offsets_[i + 1] - Offsets_[i]);
  }
  void NextRow() {
    assert(Shape_ == ValueShape::Spread);
    if ((Count_ & 63) == 0) Nulls_.push_back(0);
    ++Count_;
  }
  void MarkNull() {
    NextRow();
    Nulls_.back() |= uint64_t(1) << ((Count_ - 1) & 63);
  }
  // Fixed sizes, so that each copy is a single move.
  [[gnu::always_inline]] void AppendRaw(const void* bytes, size_t n) {
    char* slot = Fixed_.extend(Width_);
    switch (Width_) {
      case 1: std::memcpy(slot, bytes, 1); break;
      case 2: std::memcpy(slot, bytes, n < 2 ? n : 2); break;
      case 4: std::memcpy(slot, bytes, n < 4 ? n : 4); break;
      default: std::memcpy(slot, bytes, n < 8 ? n : 8); break;
    }
  }

  FieldType Type_;
  uint8_t Width_;
  ValueShape Shape_ = ValueShape::Spread;
  uint8_t CodeWidth_ = 0;  // Coded: bytes per code in Fixed_
  uint32_t Length_ = 0;    // Uniform: bytes per value
  uint32_t OneLength_ = NoValueYet;
  uint32_t Count_ = 0;
  LargeArray<uint64_t> Nulls_;     // bit set: the value is null
  LargeArray<char> Fixed_;         // Width_ bytes per record; Coded: the codes
  LargeArray<uint32_t> Offsets_;   // Spread: Count_ + 1 arena offsets; Coded: one per code and one more
  LargeArray<char> Arena_;
};

// Readers of one shape's values, for Column::WithValues.
struct SpreadValues {
  const uint32_t* Offsets;
  const char* Arena;
  std::string_view operator()(uint32_t row) const {
    return std::string_view(Arena + Offsets[row], Offsets[row + 1] - Offsets[row]);
  }
};
struct UniformValues {
  const char* Arena;
  uint32_t Length;
  std::string_view operator()(uint32_t row) const { return std::string_view(Arena + size_t(row) * Length, Length); }
};
template <unsigned CodeBytes>
struct CodedValues {
  const char* Codes;
  const uint32_t* Offsets;
  const char* Arena;
  std::string_view operator()(uint32_t row) const {
    uint32_t code;
    if constexpr (CodeBytes == 1) {
      code = uint8_t(Codes[row]);
    } else {
      uint16_t c;
      std::memcpy(&c, Codes + size_t(row) * 2, 2);
      code = c;
    }
    return std::string_view(Arena + Offsets[code], Offsets[code + 1] - Offsets[code]);
  }
};

template <typename Read>
decltype(auto) Column::WithValues(Read&& read) const {
  switch (Shape_) {
    case ValueShape::Uniform: return read(UniformValues{Arena_.data(), Length_});
    case ValueShape::Coded:
      if (CodeWidth_ == 1) return read(CodedValues<1>{Fixed_.data(), Offsets_.data(), Arena_.data()});
      return read(CodedValues<2>{Fixed_.data(), Offsets_.data(), Arena_.data()});
    case ValueShape::Spread:
    case ValueShape::Numbered: break;
  }
  assert(Shape_ == ValueShape::Spread);
  return read(SpreadValues{Offsets_.data(), Arena_.data()});
}

class RecordStore {
 public:
  // The memory one record takes at least; a reader refuses a packet whose
  // records would take far more memory than its own bytes (thousands of
  // empty rows of a table with many fields).
  static size_t BytesPerRecord(const std::vector<FieldDesc>& fields);
  static bool FitsPacket(size_t rows, size_t bytesPerRecord, size_t packetSize) {
    constexpr size_t Factor = 64, Floor = size_t(256) << 20;
    return rows <= std::max(packetSize * Factor, Floor) / std::max<size_t>(bytesPerRecord, 1);
  }

  RecordStore() = default;
  explicit RecordStore(const std::vector<FieldDesc>& fields);

  uint32_t RowCount() const { return Columns_.empty() ? 0 : Columns_[0].Count(); }
  size_t ColumnCount() const { return Columns_.size(); }
  Column& At(size_t field) { return Columns_[field]; }
  const Column& At(size_t field) const { return Columns_[field]; }
  std::vector<Column>& Columns() { return Columns_; }
  // Room for `rows` records; the offsets of the text columns, which a
  // reader may number instead (TextNumbers.h), only for `textRows`.
  void Reserve(size_t rows) { Reserve(rows, rows); }
  void Reserve(size_t rows, size_t textRows);
  // Once some rows are in: reserves room in each spread text column for
  // `rows`, its arena at its average so far, never more than `bytesLeft`
  // beyond what it holds.
  // Growing by the average rather than by doubling keeps a column from
  // being copied again and again, and from existing twice while it is.
  void ReserveTextLikeSoFar(size_t rows, size_t bytesLeft);
  void ShrinkToFit();

  Value GetValue(uint32_t row, size_t field) const;

 private:
  std::vector<Column> Columns_;
};

}  // namespace engine
