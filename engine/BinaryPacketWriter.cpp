// Writes binary data packets (layout in PacketFormat.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/BcdDecimal.h"
#include "engine/DayNumbers.h"
#include "engine/NestedTables.h"
#include "engine/PacketFormat.h"
#include "engine/PacketWriter.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

// Numbers go out low byte first whatever the machine's own order. Raw copies memory as it lies, so
// a number passed through it comes out right only on a little-endian machine.
class ByteWriter {
 public:
  std::string& Out() { return Out_; }
  void U8(uint32_t v) { Out_ += char(v); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Raw(const void* p, size_t n) { Out_.append(static_cast<const char*>(p), n); }
  // `width` has to be the prefix width the field's type word announces, and `n` has to fit it,
  // since the casts and masks drop higher bytes silently.
  void Length(uint32_t width, size_t n) {
    if (width == 1) U8(uint32_t(n));
    else if (width == 2) U16(uint32_t(n));
    else U32(uint32_t(n));
  }
  // The length takes one byte, so a name of 256 bytes or more is refused before any of it is
  // written.
  void ShortName(std::string_view name) {
    if (name.size() > 255) throw EDBClient(Format("Name '%s' is too long for a binary packet", {name}));
    U8(uint32_t(name.size()));
    Out_ += name;
  }
  // Overwrites two bytes already written, for counts and offsets known only later; `at + 1` must
  // lie inside the output.
  void Patch16(size_t at, uint32_t v) {
    Out_[at] = char(v & 0xFF);
    Out_[at + 1] = char((v >> 8) & 0xFF);
  }

 private:
  std::string Out_;
};

// 255 bytes still take a 1-byte prefix, 256 take 2 and 65536 take 4.
uint32_t PrefixWidthFor(size_t maxLength) { return maxLength <= 0xFF ? 1 : maxLength <= 0xFFFF ? 2 : 4; }

// What the descriptor says of a field and what WriteValue obeys for its cells. PrefixWidth stays 0
// for fixed-size and nested values, which have no length before them.
struct FieldPlan {
  uint32_t TypeWord = 0;
  uint32_t PrefixWidth = 0;
};

// `widest`: text takes 4-byte length prefixes whatever its values' lengths,
// so that the layout follows from the fields alone.
FieldPlan PlanField(const FieldDesc& f, const Column& column, bool widest) {
  FieldPlan plan;
  // Scans the whole column, as one prefix width serves all its rows. A column that is empty or all
  // null gives 0 and so a 1-byte prefix.
  auto longest = [&](size_t scale) {
    if (widest) return size_t(0xFFFFFFFF);
    size_t max = 0;
    for (uint32_t r = 0; r < column.Count(); ++r)
      if (!column.IsNull(r)) max = std::max(max, column.Bytes(r).size() * scale);
    return max;
  };
  switch (f.Type) {
    case FieldType::Int:
    case FieldType::UInt:
      // The stored column's width, not the field's declared size: WriteValue copies as many bytes
      // as this type word says.
      plan.TypeWord = packet::MakeTypeWord(f.Type == FieldType::Int ? packet::tcInt : packet::tcUInt, column.Width());
      break;
    case FieldType::Bool: plan.TypeWord = packet::MakeTypeWord(packet::tcBool, 2); break;
    case FieldType::Float:
      plan.TypeWord =
          f.Size == 4 ? packet::MakeTypeWord(packet::tcSingle, 4) : packet::MakeTypeWord(packet::tcFloat, 8);
      break;
    // Shares the type code of an 8-byte float; the SUBTYPE "Money" from FieldParams tells the two
    // apart.
    case FieldType::Currency: plan.TypeWord = packet::MakeTypeWord(packet::tcFloat, 8); break;
    case FieldType::BCD: plan.TypeWord = packet::MakeTypeWord(packet::tcBcd, uint32_t(packet::BcdValueSize)); break;
    case FieldType::Date: plan.TypeWord = packet::MakeTypeWord(packet::tcDate, 4); break;
    case FieldType::Time: plan.TypeWord = packet::MakeTypeWord(packet::tcTime, 4); break;
    case FieldType::DateTime: plan.TypeWord = packet::MakeTypeWord(packet::tcDateTime, 8); break;
    case FieldType::SQLTimeStamp:
      plan.TypeWord = packet::MakeTypeWord(packet::tcSqlTimeStamp, uint32_t(packet::SqlTimeStampSize));
      break;
    case FieldType::String:
      plan.PrefixWidth = PrefixWidthFor(longest(1));
      plan.TypeWord = packet::MakeTypeWord(packet::tcString, plan.PrefixWidth, packet::FlagVarLength);
      break;
    case FieldType::WideString:
      // Bounds the UTF-16 length by four bytes per stored byte instead of converting each value
      // twice. A longest value of 63 bytes gives 252 and a 1-byte prefix; 64 gives 256 and a
      // 2-byte one, even if its text converts to fewer.
      plan.PrefixWidth = PrefixWidthFor(longest(4));
      plan.TypeWord = packet::MakeTypeWord(packet::tcWideString, plan.PrefixWidth, packet::FlagVarLength);
      break;
    case FieldType::Memo:
    case FieldType::Blob:
      plan.PrefixWidth = 4;
      plan.TypeWord = packet::MakeTypeWord(packet::tcBytes, 4, packet::FlagVarLength);
      break;
    case FieldType::Nested:
      // The size part of the type word holds the number of cells in a nested row, not a byte
      // count.
      plan.TypeWord = packet::FlagNested | packet::MakeTypeWord(packet::tcNestedTable, f.NestedCells);
      break;
  }
  return plan;
}

void IntParam(ByteWriter& w, std::string_view name, uint32_t value) {
  w.ShortName(name);
  w.U32(packet::MakeTypeWord(packet::tcUInt, 2));
  w.U16(value);
}

void FieldParams(ByteWriter& w, const FieldDesc& f) {
  uint16_t count = 0;
  // The count is known only after the conditions below, so a zero holds its place. An index stays
  // valid when the string grows, where a pointer would not.
  size_t countAt = w.Out().size();
  w.U16(0);
  // WideString widths count bytes, so a size of 20 gives 40; for BCD the width is the precision.
  uint32_t width = f.Type == FieldType::WideString ? f.Size * 2 : f.Type == FieldType::BCD ? uint32_t(f.Precision) : f.Size;
  bool hasWidth = width > 0 && (f.Type == FieldType::String || f.Type == FieldType::WideString ||
                                f.Type == FieldType::BCD || f.Type == FieldType::Memo || f.Type == FieldType::Blob);
  if (hasWidth) {
    IntParam(w, "WIDTH", width);
    ++count;
  }
  if (f.Decimals > 0) {
    IntParam(w, "DECIMALS", uint32_t(f.Decimals));
    ++count;
  }
  // Currency replaces whatever subtype the field has, while a memo's own subtype is kept:
  // "WideText" must reach the packet, because WriteValue writes such memos as UTF-16.
  std::string subType = f.SubType;
  if (f.Type == FieldType::Currency) subType = "Money";
  if (f.Type == FieldType::Memo && subType.empty()) subType = "Text";
  if (!subType.empty()) {
    w.ShortName("SUBTYPE");
    w.U32(packet::MakeTypeWord(packet::tcString, 1, packet::FlagVarLength));
    // The length includes the closing zero, which std::string keeps after its characters: "Money"
    // is written as 6 bytes.
    w.U8(uint32_t(subType.size() + 1));
    w.Raw(subType.data(), subType.size() + 1);
    ++count;
  }
  w.Patch16(countAt, count);
}

void DatasetParams(ByteWriter& w, const PacketContents& c) {
  // Has to match the number of parameters written below, since a reader relies on it to find where
  // they end.
  w.U16(uint32_t(c.Indexes.size() + (c.Lcid ? 1 : 0)));
  for (const IndexDesc& index : c.Indexes) {
    w.ShortName(index.Name);
    w.U32(packet::MakeTypeWord(packet::tcUInt, 2, packet::FlagArray));
    w.U32(uint32_t(index.Fields.size()));
    for (int field : index.Fields) {
      bool desc = std::find(index.DescFields.begin(), index.DescFields.end(), field) != index.DescFields.end();
      // Field numbers start at 1 in the packet, with the descending flag in the same word;
      // ReadBinary takes the low 14 bits as the number.
      w.U16(uint32_t(field + 1) | (desc ? packet::IndexDescending : 0));
    }
  }
  if (c.Lcid) {
    w.ShortName("LCID");
    w.U32(packet::MakeTypeWord(packet::tcInt, 4));
    w.U32(uint32_t(*c.Lcid));
  }
}

// Called for cells that are not null, with the plan that also produced the field's descriptor;
// another plan would give lengths and sizes a reader misreads.
void WriteValue(ByteWriter& w, const FieldDesc& f, const FieldPlan& plan, const Value& v) {
  switch (f.Type) {
    case FieldType::Int:
    case FieldType::UInt:
      // Takes the low-order bytes of the number, which come first in little-endian memory: 258 in
      // a 2-byte column is written as 02 01.
      w.Raw(&v.Int, packet::SizeOf(plan.TypeWord));
      break;
    case FieldType::Bool: w.U16(v.Int ? 1 : 0); break;
    case FieldType::Float:
      if (f.Size == 4) {
        float single = float(v.Float);
        w.Raw(&single, 4);
      } else {
        w.Raw(&v.Float, 8);
      }
      break;
    case FieldType::Currency:
    case FieldType::DateTime:
      w.Raw(&v.Float, 8);
      break;
    case FieldType::Date:
    case FieldType::Time:
      w.U32(uint32_t(v.Int));
      break;
    case FieldType::BCD: {
      uint8_t bytes[packet::BcdValueSize];
      // A throw here leaves a row half written, but the ByteWriter is local to the calling
      // function and goes with it.
      if (!EncodeBcd(v.Bytes, f.Precision, bytes))
        throw EDBClient(Format("Value %s of field '%s' has too many digits", {v.Bytes, f.Name}));
      w.Raw(bytes, sizeof bytes);
      break;
    }
    case FieldType::SQLTimeStamp: {
      // Rounded to whole milliseconds before splitting, so that a fraction just below a second
      // cannot lose a unit in one part. A time of day of 45296789 ms splits into 12, 34, 56 and
      // 789.
      int64_t ms = std::llround(v.Float);
      int y, m, d;
      DateOfDayNumber(ms / MSecsPerDay, y, m, d);
      int64_t t = ms % MSecsPerDay;
      // Year, five 16-bit parts and 32-bit milliseconds make 16 bytes, which must equal the
      // SqlTimeStampSize in the type word.
      w.U16(uint16_t(int16_t(y)));
      for (int64_t part : {int64_t(m), int64_t(d), t / 3600000, t / 60000 % 60, t / 1000 % 60}) w.U16(uint32_t(part));
      w.U32(uint32_t(t % 1000));
      break;
    }
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob: {
      std::string bytes(v.Bytes);
      // Converted before the length is written, since the prefix counts the bytes that follow and
      // not the stored ones.
      if (f.Type == FieldType::Memo && f.SubType == "WideText") {
        std::u16string wide = AnsiToUtf16(v.Bytes);
        bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      }
      w.Length(plan.PrefixWidth, bytes.size());
      w.Raw(bytes.data(), bytes.size());
      break;
    }
    case FieldType::WideString: {
      std::u16string wide = AnsiToUtf16(v.Bytes);
      w.Length(plan.PrefixWidth, wide.size() * 2);
      w.Raw(wide.data(), wide.size() * 2);
      break;
    }
    // Laid out already by the nested fields' descriptors, which are written as they came.
    case FieldType::Nested:
      w.Raw(v.Bytes.data(), v.Bytes.size());
      break;
  }
}

// Plans stand in the order of the fields; WriteMetadata and WriteRows look them up by the same
// index.
std::vector<FieldPlan> PlanFields(const PacketContents& c, bool widest) {
  std::vector<FieldPlan> plans;
  for (size_t f = 0; f < c.Fields.size(); ++f) plans.push_back(PlanField(c.Fields[f], c.Store.At(f), widest));
  return plans;
}

// The descriptors, a nested field's own followed by those of its level,
// then the dataset's parameters.
void WriteMetadata(ByteWriter& w, const PacketContents& c, const std::vector<FieldPlan>& plans) {
  for (size_t f = 0; f < c.Fields.size(); ++f) {
    const FieldDesc& field = c.Fields[f];
    w.ShortName(field.Name);
    w.U32(plans[f].TypeWord);
    w.U16(field.Attributes);
    FieldParams(w, field);
    if (field.Type == FieldType::Nested) w.Raw(field.NestedMetadata.data(), field.NestedMetadata.size());
  }
  DatasetParams(w, c);
}

// A nested field counts itself and all descriptors below it: three plain fields and a nested one
// with 4 descriptors give 8. The limit is that of the header's 16-bit count.
uint32_t DescriptorCount(const PacketContents& c) {
  uint32_t count = 0;
  for (const FieldDesc& f : c.Fields) count += 1 + (f.Type == FieldType::Nested ? f.NestedDescriptors : 0);
  if (count > 0xFFFF) throw EDBClient("The packet has more fields than a binary packet can describe");
  return count;
}

void WriteRows(ByteWriter& w, const PacketContents& c, const std::vector<FieldPlan>& plans, uint32_t from,
               uint32_t to) {
  size_t n = c.Fields.size();
  // Two bits a field, four fields a byte, rounded up: 5 fields take 2 bytes.
  std::vector<uint8_t> nulls((n + 3) / 4);
  for (uint32_t r = from; r < to; ++r) {
    w.U8(0);
    // The buffer is shared by all rows, so marks of the row before must go. A null field 5 (from
    // 0) sets 0x04 in byte 1.
    std::fill(nulls.begin(), nulls.end(), 0);
    for (size_t f = 0; f < n; ++f)
      if (c.Store.At(f).IsNull(r)) nulls[f / 4] |= uint8_t(1 << ((f % 4) * 2));
    w.Raw(nulls.data(), nulls.size());
    // A null cell takes no bytes here; its mark alone tells a reader to skip it.
    for (size_t f = 0; f < n; ++f)
      if (!c.Store.At(f).IsNull(r)) WriteValue(w, c.Fields[f], plans[f], c.Store.GetValue(r, f));
  }
}

}  // namespace

std::string WriteBinaryPacket(const PacketContents& c) {
  ByteWriter w;
  // Planned before anything is written, because the version and the descriptors depend on the
  // columns' contents.
  const std::vector<FieldPlan> plans = PlanFields(c, false);
  bool version2 = false;
  // One field with a type code above tcBytes is enough to raise the whole packet to version 2.
  for (const FieldPlan& plan : plans) version2 |= packet::TypeCodeOf(plan.TypeWord) > packet::tcBytes;
  uint32_t rows = c.Store.RowCount();
  w.Raw(packet::Signature, 4);
  w.U16(version2 ? 2 : 1);
  w.U16(0);
  w.U32(uint32_t(packet::HeaderSize));
  w.U16(DescriptorCount(c));
  w.U32(rows);
  w.U32(0);  // properties, patched below
  w.U16(0);  // first row offset, patched below
  WriteMetadata(w, c, plans);
  size_t rowOffset = w.Out().size();
  // The header has 16 bits for the offset. When the metadata ends beyond them, the flag is left
  // out and the offset stays 0, and ReadBinary takes the rows right after the metadata.
  bool offsetFits = rowOffset <= 0xFFFF;
  // Properties start at byte 18 and the offset at 22. Only the low half of the properties is
  // patched, so the flags must fit 16 bits.
  w.Patch16(18, packet::PropMetadata | (offsetFits ? packet::PropRowOffset : 0));
  w.Patch16(22, offsetFits ? uint32_t(rowOffset) : 0);
  WriteRows(w, c, plans, 0, rows);
  return std::move(w.Out());
}

// Depends on the level's fields and not on its rows' text lengths, so one layout fits the values
// WriteBinaryNestedValue writes for many tables of that level.
BinaryNestedLayout WriteBinaryNestedLayout(const PacketContents& level) {
  BinaryNestedLayout out;
  ByteWriter metadata;
  // The level's parameter count and parameters end a nested table's
  // metadata as the dataset's end a packet's.
  WriteMetadata(metadata, level, PlanFields(level, true));
  out.Metadata = std::move(metadata.Out());
  out.Descriptors = uint16_t(DescriptorCount(level));
  // Counts this level's own fields, whereas Descriptors includes those of deeper levels.
  out.Cells = uint32_t(level.Fields.size());
  return out;
}

// `rows` must have the fields the layout was made from, as the value carries no metadata. A table
// without rows becomes four zero bytes.
std::string WriteBinaryNestedValue(const PacketContents& rows) {
  ByteWriter value;
  value.U32(rows.Store.RowCount());
  WriteRows(value, rows, PlanFields(rows, true), 0, rows.Store.RowCount());
  return std::move(value.Out());
}

}  // namespace engine
