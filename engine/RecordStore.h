// Records held in memory, one column per field: fixed-width values packed
// side by side, variable-length values in one byte arena per column with an
// offset per record, and a null bit per record. No heap object per value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/RecordEngine.h"

namespace engine {

// Bytes a value of this kind takes in a fixed-width column; 0 for kinds kept
// in the arena (strings, memos, blobs, BCD text).
uint8_t FixedWidthOf(const FieldDesc& field);

class Column {
 public:
  Column(FieldType type, uint8_t width) : Type_(type), Width_(width) {
    if (Width_ == 0) Offsets_.push_back(0);
  }

  FieldType Type() const { return Type_; }
  uint8_t Width() const { return Width_; }
  bool IsVariable() const { return Width_ == 0; }
  uint32_t Count() const { return Count_; }

  void Reserve(size_t rows);

  void AppendNull() {
    MarkNull();
    if (Width_) Fixed_.resize(Fixed_.size() + Width_);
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
  void AppendBytes(std::string_view bytes);
  // Appends the cell `row` of a column of the same kind.
  void AppendFrom(const Column& source, uint32_t row);

  bool IsNull(uint32_t row) const { return (Nulls_[row >> 6] >> (row & 63)) & 1; }
  int64_t Int(uint32_t row) const;
  uint64_t UInt(uint32_t row) const;
  double Float(uint32_t row) const {
    double v;
    std::memcpy(&v, Fixed_.data() + size_t(row) * 8, 8);
    return v;
  }
  std::string_view Bytes(uint32_t row) const {
    return std::string_view(Arena_.data() + Offsets_[row], Offsets_[row + 1] - Offsets_[row]);
  }
  // Direct access for tight loops.
  const uint32_t* Offsets() const { return Offsets_.data(); }
  const char* Arena() const { return Arena_.data(); }
  const char* FixedData() const { return Fixed_.data(); }

 private:
  void NextRow() {
    if ((Count_ & 63) == 0) Nulls_.push_back(0);
    ++Count_;
  }
  void MarkNull() {
    NextRow();
    Nulls_.back() |= uint64_t(1) << ((Count_ - 1) & 63);
  }
  void AppendRaw(const void* bytes, size_t n) {
    size_t at = Fixed_.size();
    Fixed_.resize(at + Width_);
    std::memcpy(Fixed_.data() + at, bytes, n < Width_ ? n : Width_);
  }

  FieldType Type_;
  uint8_t Width_;
  uint32_t Count_ = 0;
  std::vector<uint64_t> Nulls_;     // bit set: the value is null
  std::vector<char> Fixed_;         // Width_ bytes per record
  std::vector<uint32_t> Offsets_;   // variable kinds: Count_ + 1 arena offsets
  std::vector<char> Arena_;
};

class RecordStore {
 public:
  RecordStore() = default;
  explicit RecordStore(const std::vector<FieldDesc>& fields);

  uint32_t RowCount() const { return Columns_.empty() ? 0 : Columns_[0].Count(); }
  size_t ColumnCount() const { return Columns_.size(); }
  Column& At(size_t field) { return Columns_[field]; }
  const Column& At(size_t field) const { return Columns_[field]; }
  std::vector<Column>& Columns() { return Columns_; }
  void Reserve(size_t rows);

  Value GetValue(uint32_t row, size_t field) const;

 private:
  std::vector<Column> Columns_;
};

}  // namespace engine
