// Reads the rows of a binary data packet value by value: every kind of
// field, nested tables and object fields, and every fault with its offset.
#pragma once

#include <cstring>
#include <string>

#include "engine/AnsiConversion.h"
#include "engine/BcdDecimal.h"
#include "engine/BinaryCellRules.h"
#include "engine/BinaryFieldLayout.h"
#include "engine/DayNumbers.h"
#include "engine/PacketByteReader.h"
#include "engine/PacketError.h"
#include "engine/RecordStore.h"

namespace engine::binary {

// Walks the rows of a binary packet in order through a shared byte reader, whose position each
// read moves forward. Cells takes one row's null bits, then calls Value for each cell that has a
// value; Value reads it by field kind and appends it to the column. Nested tables come back
// through Cells with no columns, just to find where they end. Fields must be visited in layout
// order, since a value's start is known only once those before it are read.
class RowReader {
 public:
  RowReader(ByteReader& in) : In_(in) {}

  // Reads one value; appends it to `column` unless it is null.
  [[gnu::always_inline]] void Value(const Layout& f, Column* column, int depth) {
    switch (f.Kind) {
      case Codec::Fixed: {
        const uint8_t* p = In_.Bytes(f.Size, f.What);
        if (column) column->AppendFixedBytes(p);
        return;
      }
      case Codec::Date:
      case Codec::Time:
      case Codec::DateTime:
        Temporal(f, column);
        return;
      case Codec::Bool: {
        bool v = BoolValue(In_.Bytes(f.Size, f.What), f.Size);
        if (column) column->AppendInt(v);
        return;
      }
      case Codec::Single: {
        float v;
        std::memcpy(&v, In_.Bytes(4, f.What), 4);
        if (column) column->AppendFloat(v);
        return;
      }
      case Codec::Bcd: {
        // Taken before the bytes are read, so that an error gives the offset where the value
        // starts.
        size_t at = In_.Pos();
        const uint8_t* p = In_.Bytes(packet::BcdValueSize, f.What);
        // Without a column the bytes are stepped over but not decoded, which is enough to reach
        // the next value.
        if (!column) return;
        BcdStatus status = DecodeBcd(p, Scratch_);
        if (status == BcdStatus::Invalid)
          ThrowBinaryPacketError(at, Format("field %s holds a malformed BCD value", {Quoted(f.Name)}));
        // A blank value becomes null although the row's null bits announced a value.
        if (status == BcdStatus::Blank) column->AppendNull();
        else column->AppendBytes(Scratch_);
        return;
      }
      case Codec::SqlTimeStamp:
        SqlTimeStamp(f, column);
        return;
      case Codec::Text:
      case Codec::Utf16Text:
      case Codec::Bytes:
        Variable(f, column);
        return;
      case Codec::Nested:
        Nested(f, column, depth);
        return;
      // Cells skips object fields before it gets here; a direct call reads and appends nothing.
      case Codec::Object:
        return;
    }
  }

  // The null bits and values of one row of `fields`; the columns of cells
  // marked unchanged are reported to `unchanged`. An object field's cell
  // holds no value and makes no column: its children's cells say what they
  // hold.
  template <typename Unchanged>
  void Cells(const std::vector<Layout>& fields, std::vector<Column>* columns, int depth, Unchanged unchanged) {
    const uint8_t* nulls = In_.Bytes(NullBytesOf(fields.size()), "null bits of a row");
    size_t c = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
      const Layout& f = fields[k];
      // The object still uses up its index k in the null bits, but c stays put. With fields A,
      // object, B, cell B has bits at k = 2 and column c = 1.
      if (f.Kind == Codec::Object) [[unlikely]]
        continue;
      unsigned bits = CellBits(nulls, k);
      Column* column = columns ? &(*columns)[c] : nullptr;
      if (bits) {
        // Unchanged cells get a null too, so that every column grows by one entry per row; the
        // callback receives the column index, not the field index.
        if (column) column->AppendNull();
        if (bits & CellUnchanged) unchanged(c);
      } else {
        Value(f, column, depth);
      }
      ++c;
    }
  }

 private:

  void Variable(const Layout& f, Column* column) {
    uint32_t length = f.Size;
    // A fixed-length field has no length in the packet: f.Size is its byte count, and the null
    // test below doesn't apply to it.
    if (!f.FixedLength) length = In_.Length(f.Size, f.What);
    if (!f.FixedLength && IsNotIncluded(f.Kind, f.Size, length)) {
      if (column) column->AppendNull();
      return;
    }
    std::string_view bytes = In_.Text(length, f.What);
    if (!column) return;
    if (f.Kind == Codec::Utf16Text || f.WideMemo) {
      // The conversion appends, so text left from an earlier value would otherwise lead this one.
      Scratch_.clear();
      AppendUtf16LeAsAnsi(bytes, Scratch_);
      column->AppendBytes(DropTrailingNuls(Scratch_));
    } else {
      column->AppendBytes(KeptBytes(f.Kind, bytes));
    }
  }

  // An impossible date or time is refused rather than carried to every
  // display.
  void Temporal(const Layout& f, Column* column) {
    size_t at = In_.Pos();
    const uint8_t* p = In_.Bytes(f.Size, f.What);
    if (!column) return;
    if (!IsTemporalValue(f.Kind, p)) [[unlikely]]
      Impossible(at, f, p);
    column->AppendFixedBytes(p);
  }

  // Kept out of line and marked cold so that building the message doesn't burden the path of good
  // values.
  [[noreturn, gnu::noinline, gnu::cold]] static void Impossible(size_t at, const Layout& f, const uint8_t* p) {
    if (f.Kind == Codec::DateTime)
      ThrowBinaryPacketError(at, Format("field %s holds an impossible date and time", {Quoted(f.Name)}));
    int32_t v;
    std::memcpy(&v, p, 4);
    ThrowBinaryPacketError(at, Format(f.Kind == Codec::Date ? "field %s holds an impossible date (day number %s)"
                                                            : "field %s holds an impossible time (%s milliseconds)",
                                      {Quoted(f.Name), IntToStr(v)}));
  }

  void SqlTimeStamp(const Layout& f, Column* column) {
    size_t at = In_.Pos();
    const uint8_t* p = In_.Bytes(f.Size, f.What);
    if (!column) return;
    // Low byte first: bytes 0x34, 0x12 give 0x1234. The year is then reread as signed, so 0xFFFF
    // means -1.
    auto u16 = [&](size_t i) { return uint16_t(p[i] | p[i + 1] << 8); };
    int year = int16_t(u16(0));
    int month = u16(2), day = u16(4), hour = u16(6), minute = u16(8), second = u16(10);
    uint32_t fraction = uint32_t(p[12]) | uint32_t(p[13]) << 8 | uint32_t(p[14]) << 16 | uint32_t(p[15]) << 24;
    if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59 || fraction > 999)
      ThrowBinaryPacketError(at, Format("field %s holds an impossible SQL timestamp", {Quoted(f.Name)}));
    // The checks above bound each part, so the int products can't overflow. A time of 01:02:03
    // with fraction 4 adds 3600000 + 120000 + 3000 + 4 = 3723004 to the day's milliseconds.
    int64_t ms = DayNumberOf(year, month, day) * MSecsPerDay + hour * 3600000 + minute * 60000 +
                 second * 1000 + int64_t(fraction);
    column->AppendFloat(double(ms));
  }

  // Kept as the packet lays it out, count and rows (FieldDesc::NestedMetadata).
  void Nested(const Layout& f, Column* column, int depth) {
    size_t at = In_.Pos();
    const uint8_t* start = In_.At();
    uint32_t count = In_.U32(f.What);
    // Tested before the count is used as a number. A null table differs from an empty one, which
    // is stored as its four count bytes.
    if (count & packet::BlobNotIncluded) {
      if (column) column->AppendNull();
      return;
    }
    // Each row takes at least a status byte and its null bytes. If that makes 3 and 10 bytes
    // remain, 4 rows are refused because 10 / 3 = 3. Dividing avoids the overflow a product could
    // have, and a false count fails before the loop.
    size_t minRow = 1 + NullBytesOf(f.Children.size());
    if (count > In_.Remaining() / minRow)
      ThrowBinaryPacketError(at, Format("nested table %s counts %s rows, more than the packet holds",
                                        {Quoted(f.Name), UIntToStr(count)}));
    for (uint32_t i = 0; i < count; ++i) {
      In_.U8("status of a nested row");
      // The unchanged marks need no report here: they stay in the null bits, which are copied with
      // the rows below.
      Cells(f.Children, nullptr, depth + 1, [](size_t) {});
    }
    if (column) column->AppendBytes(std::string_view(reinterpret_cast<const char*>(start), size_t(In_.At() - start)));
  }

  // Not owned: the reader must outlive this object, and its position is shared with whoever else
  // reads from it.
  ByteReader& In_;
  // Reused from value to value to save allocations; its content holds only until the next BCD or
  // wide text value.
  std::string Scratch_;
};

}  // namespace engine::binary
