// Column storage of the records.
#include "engine/RecordStore.h"

#include <algorithm>
#include <bit>

#include "engine/PacketError.h"

namespace engine {

// Keeps each field's values as parallel arrays, with null bits, fixed bytes, offsets and an arena,
// and turns them into one of several layouts. Rows arrive either by appending, or by taking raw
// pointers from a Place call, writing through them and ending with CommitRows, which is what sets
// the count and array sizes. Layout changes such as MakeUniform, MakeCoded and BeginNumbers start
// from particular shapes and rewrite what the shared arrays mean, so readers go by the shape. The
// store applies these steps column by column and reads single cells back.
uint8_t FixedWidthOf(const FieldDesc& field) {
  switch (field.Type) {
    case FieldType::Int:
    case FieldType::UInt:
      // A size other than 1, 2 or 4, such as 3, gets the full 8-byte slot.
      return field.Size == 1 || field.Size == 2 || field.Size == 4 ? uint8_t(field.Size) : 8;
    case FieldType::Bool:
      return 1;
    case FieldType::Date:
    case FieldType::Time:
      return 4;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
      return 8;
    case FieldType::BCD:
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Nested:
      return 0;
  }
  return 0;
}

void Column::Reserve(size_t rows) {
  Nulls_.reserve(rows / 64 + 1);
  if (Width_) Fixed_.reserve(rows * Width_);
  else Offsets_.reserve(rows + 1);
}

void Column::ShrinkToFit() {
  Nulls_.shrink_to_fit();
  Fixed_.shrink_to_fit();
  Offsets_.shrink_to_fit();
  Arena_.shrink_to_fit();
}

// The pointers reach past the arrays' current sizes, so rows written through them count only after
// CommitRows. A further reserve may move the arrays and leave the pointers stale.
Column::Place Column::PlaceRows(uint32_t rows) {
  Nulls_.reserve(size_t(rows) / 64 + 1);
  if (Width_) Fixed_.reserve(size_t(rows) * Width_);
  else if (IsNumbered()) Fixed_.reserve(rows);
  else if (Shape_ == ValueShape::Uniform) Arena_.reserve(size_t(rows) * Length_);
  else Offsets_.reserve(size_t(rows) + 1);
  return {Nulls_.data(), Fixed_.data(), Offsets_.data(), Arena_.data(), Arena_.capacity()};
}

Column::Place Column::PlaceRowsUnmapped(uint32_t rows, size_t arenaBytes) {
  Nulls_.reserve(size_t(rows) / 64 + 1, 0);
  if (Width_) Fixed_.reserve(size_t(rows) * Width_, 0);
  else Offsets_.reserve(size_t(rows) + 1, 0);
  Arena_.reserve(arenaBytes, 0);
  return {Nulls_.data(), Fixed_.data(), Offsets_.data(), Arena_.data(), Arena_.capacity()};
}

char* Column::GrowArena(size_t used, size_t more, size_t& capacity) {
  // Bytes written in place are not yet in the arena's size; setting it to `used` first makes the
  // reserve carry them over. Callers must go on with the returned pointer.
  Arena_.resize_for_overwrite(used);
  Arena_.reserve(std::max(used + more, 2 * Arena_.capacity() + 16), used + more);
  capacity = Arena_.capacity();
  return Arena_.data();
}

// `count` is the column's new total, not the number of rows added.
void Column::CommitRows(uint32_t count, size_t arenaBytes, uint32_t lengths) {
  Count_ = count;
  OneLength_ = BothLengths(OneLength_, lengths);
  Nulls_.resize_for_overwrite((size_t(count) + 63) / 64);
  // Clears bits past the last record: with 70 records the second word keeps only bits 0 to 5.
  // NullCount counts whole words and later appends only set bits, so a stale bit would turn into a
  // false null.
  if (count & 63) Nulls_.back() &= (uint64_t(1) << (count & 63)) - 1;
  if (Width_) Fixed_.resize_for_overwrite(size_t(count) * Width_);
  else if (IsNumbered()) Fixed_.resize_for_overwrite(count);
  else if (Shape_ == ValueShape::Spread) Offsets_.resize_for_overwrite(size_t(count) + 1);
  Arena_.resize_for_overwrite(Shape_ == ValueShape::Uniform ? size_t(count) * Length_ : arenaBytes);
}

void Column::BeginUniform(uint32_t length, size_t rows) {
  MakeUniform(length);
  Arena_.reserve(rows * length);
}

void Column::SpreadUniform() {
  assert(Shape_ == ValueShape::Uniform);
  // Each value moves to its place, never after where it was: the null
  // records' zeros go.
  if (size_t(Count_ - NullCount()) * Length_ > UINT32_MAX) ArenaFull();
  Offsets_.resize_for_overwrite(size_t(Count_) + 1);
  char* arena = Arena_.data();
  uint32_t at = 0;
  Offsets_[0] = 0;
  // With length 3 and rows A, null, B, the value B moves from byte 6 to 3 and the offsets become
  // 0, 3, 3, 6. Going forward never overwrites a value still to be moved.
  for (uint32_t r = 0; r < Count_; ++r) {
    if (!IsNull(r)) {
      std::memmove(arena + at, arena + size_t(r) * Length_, Length_);
      at += Length_;
    }
    Offsets_[size_t(r) + 1] = at;
  }
  Arena_.resize_for_overwrite(at);
  Length_ = 0;
  Shape_ = ValueShape::Spread;
}

void Column::BeginNumbers(const uint8_t* numbers, size_t rows) {
  assert(Shape_ == ValueShape::Spread && IsVariable() && rows >= Count_);
  Fixed_.reserve(rows);
  Fixed_.resize_for_overwrite(Count_);
  if (Count_) std::memcpy(Fixed_.data(), numbers, Count_);
  Offsets_ = {};
  Arena_ = {};
  Shape_ = ValueShape::Numbered;
}

void Column::RestoreSpread(LargeArray<uint32_t> offsets, LargeArray<char> arena) {
  assert(Shape_ == ValueShape::Numbered && offsets.size() == size_t(Count_) + 1);
  Fixed_ = {};
  Offsets_ = std::move(offsets);
  Arena_ = std::move(arena);
  Shape_ = ValueShape::Spread;
  // The restored offsets come without a word on their lengths, so compacting has to measure them.
  OneLength_ = LengthsUntold;
}

// Every non-null value must already have `length` bytes; this is not checked here.
void Column::MakeUniform(uint32_t length) {
  assert(Shape_ == ValueShape::Spread && IsVariable());
  size_t total = size_t(Count_) * length;
  // An arena of exactly the total size already has each value at row * length. Otherwise, with
  // length 2 and rows A, null, B, 4 bytes grow to 6, B moves from 2 to 4 and bytes 2 and 3 become
  // zeros.
  if (Arena_.size() < total) {
    // Null records take their zeros: from the last record back, each value
    // moves to its place, never before where it was.
    Arena_.resize_for_overwrite(total);
    char* arena = Arena_.data();
    for (uint32_t r = Count_; r-- > 0;) {
      char* to = arena + size_t(r) * length;
      if (IsNull(r)) std::memset(to, 0, length);
      else std::memmove(to, arena + Offsets_[r], length);
    }
  }
  // The loop above still reads the offsets, so they can go only now.
  Offsets_ = {};
  Arena_.shrink_to_fit();
  Length_ = length;
  Shape_ = ValueShape::Uniform;
}

// Builds the new arrays before replacing the old, so `values` may point into this column's own
// arena. The null record's empty value must not be in `values`, as code 0 is added here.
void Column::MakeCoded(LargeArray<char> codes, uint8_t codeWidth, const std::vector<std::string_view>& values) {
  assert(Shape_ != ValueShape::Coded && IsVariable());
  LargeArray<uint32_t> offsets;
  LargeArray<char> bytes;
  size_t total = 0;
  for (std::string_view v : values) total += v.size();
  offsets.reserve(values.size() + 2);
  bytes.reserve(total);
  offsets.push_back(0);
  // The second zero closes code 0 as an empty range and starts code 1. Values "ab" and "c" give
  // offsets 0, 0, 2, 3, so code 2 is bytes 2 to 3.
  offsets.push_back(0);
  for (std::string_view v : values) {
    if (!v.empty()) std::memcpy(bytes.extend(v.size()), v.data(), v.size());
    offsets.push_back(uint32_t(bytes.size()));
  }
  Fixed_ = std::move(codes);
  Offsets_ = std::move(offsets);
  Arena_ = std::move(bytes);
  CodeWidth_ = codeWidth;
  Shape_ = ValueShape::Coded;
}

uint32_t Column::NullCount() const {
  uint32_t nulls = 0;
  for (uint64_t word : Nulls_) nulls += uint32_t(std::popcount(word));
  return nulls;
}

void Column::ArenaFull() { ThrowPacketError("the text and binary values of one field exceed 4 GiB"); }

void Column::AppendFrom(const Column& source, uint32_t row) {
  if (source.IsNull(row)) {
    AppendNull();
  } else if (Width_) {
    AppendFixedBytes(source.Fixed_.data() + size_t(row) * Width_);
  } else {
    // Bytes reads through the source's own shape, so a coded or uniform source works too, while
    // this column must be spread.
    AppendBytes(source.Bytes(row));
  }
}

// Narrow values are sign-extended: a single byte 0xFF reads as -1 here and as 255 in UInt.
int64_t Column::Int(uint32_t row) const {
  const char* p = Fixed_.data() + size_t(row) * Width_;
  switch (Width_) {
    case 1: return int8_t(p[0]);
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

uint64_t Column::UInt(uint32_t row) const {
  const char* p = Fixed_.data() + size_t(row) * Width_;
  switch (Width_) {
    case 1: return uint8_t(p[0]);
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: { uint64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

size_t RecordStore::BytesPerRecord(const std::vector<FieldDesc>& fields) {
  // Starting at 1 keeps the result above zero without fields. A 4-byte integer, a Bool and a
  // String give 1 + 4 + 1 + 4 = 10, the text itself left out.
  size_t bytes = 1;
  for (const FieldDesc& f : fields) {
    uint8_t width = FixedWidthOf(f);
    bytes += width ? width : sizeof(uint32_t);
  }
  return bytes;
}

RecordStore::RecordStore(const std::vector<FieldDesc>& fields) {
  Columns_.reserve(fields.size());
  for (const FieldDesc& f : fields) Columns_.emplace_back(f.Type, FixedWidthOf(f));
}

void RecordStore::Reserve(size_t rows, size_t textRows) {
  for (Column& c : Columns_) c.Reserve(c.IsVariable() ? textRows : rows);
}

void RecordStore::ReserveTextLikeSoFar(size_t rows, size_t bytesLeft) {
  for (Column& c : Columns_) {
    // Skipping empty columns also keeps the average below from dividing by zero.
    if (!c.IsVariable() || c.Shape() != ValueShape::Spread || c.Count() == 0) continue;
    c.Reserve(rows);
    double perRow = double(c.ArenaSize()) / c.Count();
    size_t likely = std::min(size_t(perRow * double(rows)), c.ArenaSize() + bytesLeft);
    // `rows` is the total, not the rows still to come. If 100 rows hold 1,000 bytes and `rows` is
    // 1,000, about 10,000 bytes are likely and about 10,564 are reserved, unless the cap is lower.
    size_t estimate = size_t(perRow * double(rows) * 1.05) + 64;
    c.ReserveBytes(std::min(estimate, c.ArenaSize() + bytesLeft), likely);
  }
}

void RecordStore::ShrinkToFit() {
  for (Column& c : Columns_) c.ShrinkToFit();
}

Value RecordStore::GetValue(uint32_t row, size_t field) const {
  Value v;
  const Column& c = Columns_[field];
  // A row past the end gives the same default Value as a null cell, not an error.
  if (row >= c.Count() || c.IsNull(row)) return v;
  v.IsNull = false;
  switch (c.Type()) {
    case FieldType::UInt:
      // Values from 2^63 up come out negative; converting back to unsigned restores them.
      v.Int = int64_t(c.UInt(row));
      break;
    case FieldType::Int:
    case FieldType::Bool:
    case FieldType::Date:
    case FieldType::Time:
      v.Int = c.Int(row);
      break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
      v.Float = c.Float(row);
      break;
    case FieldType::BCD:
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Nested:
      v.Bytes = c.Bytes(row);
      break;
  }
  return v;
}

}  // namespace engine
