// Reads a binary data packet: header, field descriptors with their
// parameters, dataset parameters, then the rows. Every count and length is
// checked against the bytes that remain before anything is read or reserved.
#include "engine/BinaryPacketReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/AnsiConversion.h"
#include "engine/BcdDecimal.h"
#include "engine/ChangeLog.h"
#include "engine/DayNumbers.h"
#include "engine/PacketError.h"
#include "engine/PacketFormat.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

using namespace packet;

constexpr int MaxNestingDepth = 16;

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}

  size_t Pos() const { return Pos_; }
  size_t Remaining() const { return Size_ - Pos_; }
  const uint8_t* At() const { return Data_ + Pos_; }
  const uint8_t* End() const { return Data_ + Size_; }
  void Seek(size_t pos) { Pos_ = pos; }

  void Need(size_t n, std::string_view what) const {
    if (Size_ - Pos_ < n) [[unlikely]]
      PastTheEnd(n, what);
  }
  uint8_t U8(std::string_view what) {
    Need(1, what);
    return Data_[Pos_++];
  }
  uint16_t U16(std::string_view what) {
    Need(2, what);
    uint16_t v = uint16_t(Data_[Pos_] | Data_[Pos_ + 1] << 8);
    Pos_ += 2;
    return v;
  }
  uint32_t U32(std::string_view what) {
    Need(4, what);
    uint32_t v = uint32_t(Data_[Pos_]) | uint32_t(Data_[Pos_ + 1]) << 8 | uint32_t(Data_[Pos_ + 2]) << 16 |
                 uint32_t(Data_[Pos_ + 3]) << 24;
    Pos_ += 4;
    return v;
  }
  // A length of `width` bytes (1, 2 or 4).
  uint32_t Length(uint32_t width, std::string_view what) {
    return width == 1 ? U8(what) : width == 2 ? U16(what) : U32(what);
  }
  const uint8_t* Bytes(size_t n, std::string_view what) {
    Need(n, what);
    const uint8_t* p = Data_ + Pos_;
    Pos_ += n;
    return p;
  }
  std::string_view Text(size_t n, std::string_view what) {
    return std::string_view(reinterpret_cast<const char*>(Bytes(n, what)), n);
  }

 private:
  [[noreturn, gnu::noinline, gnu::cold]] void PastTheEnd(size_t n, std::string_view what) const {
    ThrowBinaryPacketError(Pos_, Format("%s runs past the end of the packet (%s bytes needed, %s left)",
                                        {what, UIntToStr(n), UIntToStr(Size_ - Pos_)}));
  }

  const uint8_t* Data_;
  size_t Size_;
  size_t Pos_ = 0;
};

std::string_view DropTrailingNuls(std::string_view s) {
  while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
  return s;
}

// ---------------------------------------------------------------- parameters

struct Param {
  AnsiString Name;
  uint32_t TypeWord = 0;
  size_t Offset = 0;
  std::vector<std::string_view> Elements;  // one for a plain value
  bool IsArray = false;
};

bool IsVariable(uint32_t typeWord) { return typeWord & FlagVarLength; }

void CheckPrefixWidth(uint32_t width, size_t offset, std::string_view what) {
  if (width != 1 && width != 2 && width != 4)
    ThrowBinaryPacketError(offset, Format("%s has a length prefix of %s bytes", {what, UIntToStr(width)}));
}

std::string_view ReadParamElement(ByteReader& in, uint32_t typeWord, std::string_view what) {
  uint32_t size = SizeOf(typeWord);
  if (IsVariable(typeWord)) {
    CheckPrefixWidth(size, in.Pos(), what);
    uint32_t length = in.Length(size, what);
    return in.Text(length, what);
  }
  return in.Text(size, what);
}

Param ReadParam(ByteReader& in, std::string_view owner) {
  Param p;
  p.Offset = in.Pos();
  uint8_t nameLength = in.U8("parameter name");
  p.Name.assign(in.Text(nameLength, "parameter name"));
  AnsiString what = Format("parameter %s of %s", {Quoted(p.Name), owner});
  p.TypeWord = in.U32(what);
  if (p.TypeWord & FlagArray) {
    p.IsArray = true;
    size_t at = in.Pos();
    uint32_t count = in.U32(what);
    size_t minElement = IsVariable(p.TypeWord) ? 1 : std::max<size_t>(SizeOf(p.TypeWord), 1);
    if (count > in.Remaining() / minElement)
      ThrowBinaryPacketError(at, Format("%s counts %s elements, more than the packet holds",
                                        {what, UIntToStr(count)}));
    p.Elements.reserve(count);
    for (uint32_t i = 0; i < count; ++i) p.Elements.push_back(ReadParamElement(in, p.TypeWord, what));
  } else {
    p.Elements.push_back(ReadParamElement(in, p.TypeWord, what));
  }
  return p;
}

std::vector<Param> ReadParams(ByteReader& in, uint16_t count, std::string_view owner) {
  std::vector<Param> params;
  for (uint16_t i = 0; i < count; ++i) params.push_back(ReadParam(in, owner));
  return params;
}

// An integer element of a parameter whose type is a 1-8 byte integer.
bool IntegerElement(uint32_t typeWord, std::string_view bytes, int64_t& out) {
  uint32_t code = TypeCodeOf(typeWord), size = SizeOf(typeWord);
  if ((code != tcInt && code != tcUInt) || IsVariable(typeWord) || bytes.size() != size ||
      (size != 1 && size != 2 && size != 4 && size != 8))
    return false;
  uint64_t raw = 0;
  std::memcpy(&raw, bytes.data(), size);
  if (code == tcInt && size < 8 && (raw >> (size * 8 - 1)) & 1) raw |= ~uint64_t(0) << (size * 8);
  out = int64_t(raw);
  return true;
}

int64_t IntegerParam(const Param& p, std::string_view owner) {
  int64_t v;
  if (p.IsArray || !IntegerElement(p.TypeWord, p.Elements[0], v))
    ThrowBinaryPacketError(p.Offset, Format("parameter %s of %s is not an integer", {Quoted(p.Name), owner}));
  return v;
}

std::vector<int64_t> IntegerArrayParam(const Param& p) {
  std::vector<int64_t> values;
  for (std::string_view e : p.Elements) {
    int64_t v;
    if (!IntegerElement(p.TypeWord, e, v))
      ThrowBinaryPacketError(p.Offset, Format("parameter %s is not a list of integers", {Quoted(p.Name)}));
    values.push_back(v);
  }
  return values;
}

// ---------------------------------------------------------------- fields

// How a field's value is laid out in a row.
enum class Codec : uint8_t {
  Fixed,        // `Size` raw bytes, stored as they are
  Date,         // int32 day number, checked to be a date
  Time,         // int32 millisecond of the day, checked
  DateTime,     // double milliseconds, checked to lie in years 1..9999
  Bool,         // `Size` bytes, non-zero is true
  Single,       // 4-byte float
  Bcd,          // 18 bytes
  SqlTimeStamp, // 16 bytes (20 with a time zone offset)
  Text,         // length prefix of `Size` bytes, or `Size` bytes when FixedLength
  Utf16Text,
  Bytes,
  Nested,       // u32 row count (bit 31: not included), then the rows
  Object,       // no value and no column: its children follow it as fields
};

// One cell of a row. An object field's cell comes before its children's and
// holds nothing; every other cell is a column at the top level.
struct Layout {
  Codec Kind = Codec::Fixed;
  uint32_t Size = 0;
  bool FixedLength = false;
  bool WideMemo = false;
  AnsiString Name;
  AnsiString What;  // "value of field 'NAME'", for errors
  std::vector<Layout> Children;  // a nested table's cells
};

struct FieldReader {
  ByteReader& In;
  uint32_t DescriptorsLeft;
};

AnsiString KindError(const AnsiString& name, uint32_t typeWord) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", typeWord);
  return Format("field %s has a type word $%s that the engine cannot read", {Quoted(name), hex});
}

void DescribeKind(uint32_t typeWord, size_t offset, FieldDesc& field, Layout& layout) {
  uint32_t code = TypeCodeOf(typeWord), size = SizeOf(typeWord);
  bool var = IsVariable(typeWord);
  auto reject = [&]() { ThrowBinaryPacketError(offset, KindError(field.Name, typeWord)); };
  if (typeWord & FlagArray) reject();
  layout.Size = size;
  field.Size = size;
  if ((typeWord & FlagNested) || code == tcNestedTable) {
    field.Type = FieldType::Nested;
    field.Size = 0;  // the size word counts the nested fields
    layout.Kind = Codec::Nested;
    return;
  }
  if (code == tcSubRecord) {
    if (var) reject();
    field.Size = 0;  // the size word counts the object's fields
    layout.Kind = Codec::Object;
    return;
  }
  auto fixedSize = [&](std::initializer_list<uint32_t> allowed) {
    if (var || std::find(allowed.begin(), allowed.end(), size) == allowed.end()) reject();
  };
  switch (code) {
    case tcInt:
    case tcUInt:
      fixedSize({1, 2, 4, 8});
      field.Type = code == tcInt ? FieldType::Int : FieldType::UInt;
      return;
    case tcBool:
      fixedSize({1, 2, 4});
      field.Type = FieldType::Bool;
      field.Size = 2;
      layout.Kind = Codec::Bool;
      return;
    case tcFloat:
    case tcSingle:
      fixedSize(code == tcFloat ? std::initializer_list<uint32_t>{4, 8} : std::initializer_list<uint32_t>{4});
      field.Type = FieldType::Float;
      if (size == 4) layout.Kind = Codec::Single;
      return;
    case tcBcd:
    case tcFmtBcd:
      if (var) reject();
      field.Type = FieldType::BCD;
      layout.Kind = Codec::Bcd;
      layout.Size = BcdValueSize;
      return;
    case tcDate:
    case tcTime:
      fixedSize({4});
      field.Type = code == tcDate ? FieldType::Date : FieldType::Time;
      layout.Kind = code == tcDate ? Codec::Date : Codec::Time;
      return;
    case tcDateTime:
      fixedSize({8});
      field.Type = FieldType::DateTime;
      layout.Kind = Codec::DateTime;
      return;
    case tcSqlTimeStamp:
    case tcTimeStampOffset:
      if (var) reject();
      field.Type = FieldType::SQLTimeStamp;
      field.Size = SqlTimeStampSize;
      layout.Kind = Codec::SqlTimeStamp;
      layout.Size = code == tcSqlTimeStamp ? SqlTimeStampSize : TimeStampOffsetSize;
      return;
    case tcString:
    case tcWideString:
    case tcBytes:
      if (var ? (size != 1 && size != 2 && size != 4) : size == 0) reject();
      field.Type = code == tcString ? FieldType::String : code == tcWideString ? FieldType::WideString : FieldType::Blob;
      field.Size = 0;
      layout.Kind = code == tcString ? Codec::Text : code == tcWideString ? Codec::Utf16Text : Codec::Bytes;
      layout.FixedLength = !var;
      return;
    default:
      reject();
  }
}

void ApplyFieldParams(const std::vector<Param>& params, FieldDesc& field, Layout& layout) {
  AnsiString owner = Format("field %s", {Quoted(field.Name)});
  int64_t width = 0;
  for (const Param& p : params) {
    if (p.Name == "WIDTH") {
      width = IntegerParam(p, owner);
    } else if (p.Name == "DECIMALS") {
      // No decimal value has more places than a BCD value holds: a larger
      // count is no writer's, and would pad every value's text without bound.
      int64_t decimals = IntegerParam(p, owner);
      if (decimals < 0 || decimals > MaxBcdPlaces)
        ThrowBinaryPacketError(p.Offset, Format("%s has %s DECIMALS", {owner, IntToStr(decimals)}));
      field.Decimals = int(decimals);
    } else if (p.Name == "SUBTYPE") {
      if (p.IsArray || TypeCodeOf(p.TypeWord) != tcString)
        ThrowBinaryPacketError(p.Offset, Format("parameter SUBTYPE of %s is not a text", {owner}));
      field.SubType.assign(DropTrailingNuls(p.Elements[0]));
    }
  }
  if (width < 0 || width > 0x7FFFFFFF)
    ThrowBinaryPacketError(params.front().Offset, Format("%s has a WIDTH of %s", {owner, IntToStr(width)}));
  switch (field.Type) {
    case FieldType::String:
      field.Size = uint32_t(width);
      break;
    case FieldType::WideString:
      field.Size = uint32_t(width) / 2;
      break;
    case FieldType::BCD:
      field.Size = uint32_t(width);
      field.Precision = int(width);
      break;
    case FieldType::Float:
      if (field.Size == 8 && field.SubType == "Money") field.Type = FieldType::Currency;
      break;
    case FieldType::Blob:
      field.Size = uint32_t(width);
      if (field.SubType == "Text" || field.SubType == "WideText") field.Type = FieldType::Memo;
      layout.WideMemo = field.SubType == "WideText";
      break;
    default:
      break;
  }
}

void ReadObjectFields(FieldReader& r, int depth, size_t offset, uint32_t children, const FieldDesc& object,
                      uint32_t cellsLeft, std::vector<FieldDesc>* fields, std::vector<Layout>& layouts,
                      Layout&& layout);
void ReadNestedFields(FieldReader& r, int depth, size_t offset, uint32_t children, const AnsiString& table,
                      Layout& layout);

// Reads one field's descriptor into `layouts`, and the field into `fields`
// unless that is null (nested levels make no columns). An object field's
// children follow its descriptor as fields of the same level: they are read
// here too, each named by its path ("Name.LastName"), and a hidden object
// hides them. `cellsLeft`: the cells of the level not read yet, this
// field's included.
void ReadField(FieldReader& r, int depth, std::string_view prefix, uint16_t inherited, uint32_t cellsLeft,
               std::vector<FieldDesc>* fields, std::vector<Layout>& layouts) {
  ByteReader& in = r.In;
  size_t offset = in.Pos();
  if (r.DescriptorsLeft == 0)
    ThrowBinaryPacketError(offset, "more field descriptors than the header counts");
  --r.DescriptorsLeft;
  FieldDesc field;
  Layout layout;
  uint8_t nameLength = in.U8("field descriptor");
  // Names are kept as their bytes, like text values: a writer working in
  // another code page ("Caf\xE9") writes names that are no Big5 text, and
  // they show as such text shows.
  field.Name.assign(prefix);
  field.Name.append(in.Text(nameLength, "field name"));
  layout.Name = field.Name;
  layout.What = Format("value of field %s", {Quoted(field.Name)});
  AnsiString what = Format("field descriptor %s", {Quoted(field.Name)});
  uint32_t typeWord = in.U32(what);
  field.Attributes = in.U16(what) | inherited;
  uint16_t paramCount = in.U16(what);
  DescribeKind(typeWord, offset, field, layout);
  std::vector<Param> params = ReadParams(in, paramCount, Format("field %s", {Quoted(field.Name)}));
  if (!params.empty()) ApplyFieldParams(params, field, layout);
  if (layout.Kind == Codec::Object) {
    ReadObjectFields(r, depth, offset, SizeOf(typeWord), field, cellsLeft, fields, layouts, std::move(layout));
    return;
  }
  if (field.Type == FieldType::Nested) ReadNestedFields(r, depth, offset, SizeOf(typeWord), field.Name, layout);
  layouts.push_back(std::move(layout));
  if (fields) fields->push_back(std::move(field));
}

// An object field's own cell, then its `children` fields; an object whose
// fields the packet does not hold, or whose fields are malformed, is refused.
void ReadObjectFields(FieldReader& r, int depth, size_t offset, uint32_t children, const FieldDesc& object,
                      uint32_t cellsLeft, std::vector<FieldDesc>* fields, std::vector<Layout>& layouts,
                      Layout&& layout) {
  AnsiString name = Quoted(object.Name);
  if (depth >= MaxNestingDepth)
    ThrowBinaryPacketError(offset, Format("object field %s lies deeper than %s levels",
                                          {name, IntToStr(MaxNestingDepth)}));
  if (children == 0) ThrowBinaryPacketError(offset, Format("object field %s has no fields", {name}));
  if (children > r.DescriptorsLeft)
    ThrowBinaryPacketError(offset, Format("object field %s has %s fields, more than the header counts",
                                          {name, UIntToStr(children)}));
  layouts.push_back(std::move(layout));
  size_t first = layouts.size();
  AnsiString path = object.Name + ".";
  for (uint32_t i = 0; i < children; ++i) {
    uint32_t used = uint32_t(layouts.size() - first) + 1;
    if (used >= cellsLeft)
      ThrowBinaryPacketError(offset, Format("object field %s has %s fields, more than its nested table holds",
                                            {name, UIntToStr(children)}));
    ReadField(r, depth + 1, path, object.Attributes & faHidden, cellsLeft - used, fields, layouts);
  }
}

// A nested table's fields, whose descriptors follow the table's own, then
// the nested level's parameters.
void ReadNestedFields(FieldReader& r, int depth, size_t offset, uint32_t children, const AnsiString& table,
                      Layout& layout) {
  ByteReader& in = r.In;
  if (depth >= MaxNestingDepth)
    ThrowBinaryPacketError(offset, Format("nested table %s lies deeper than %s levels",
                                          {Quoted(table), IntToStr(MaxNestingDepth)}));
  // A nested table's size word counts its own fields.
  if (children > r.DescriptorsLeft)
    ThrowBinaryPacketError(offset, Format("nested table %s has %s fields, more than the header counts",
                                          {Quoted(table), UIntToStr(children)}));
  // Each descriptor takes at least its name length, type word, attributes
  // and parameter count: no room is made for fields the packet cannot hold.
  constexpr size_t MinDescriptorSize = 1 + 4 + 2 + 2;
  if (children > in.Remaining() / MinDescriptorSize)
    ThrowBinaryPacketError(offset, Format("nested table %s has %s fields, more than the packet holds",
                                          {Quoted(table), UIntToStr(children)}));
  layout.Children.reserve(children);
  while (layout.Children.size() < children)
    ReadField(r, depth + 1, {}, 0, children - uint32_t(layout.Children.size()), nullptr, layout.Children);
  uint16_t levelParams = in.U16(Format("parameters of nested table %s", {Quoted(table)}));
  ReadParams(in, levelParams, Format("nested table %s", {Quoted(table)}));
}

// ---------------------------------------------------------------- values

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
        const uint8_t* p = In_.Bytes(f.Size, f.What);
        bool v = std::any_of(p, p + f.Size, [](uint8_t b) { return b != 0; });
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
        size_t at = In_.Pos();
        const uint8_t* p = In_.Bytes(BcdValueSize, f.What);
        if (!column) return;
        BcdStatus status = DecodeBcd(p, Scratch_);
        if (status == BcdStatus::Invalid)
          ThrowBinaryPacketError(at, Format("field %s holds a malformed BCD value", {Quoted(f.Name)}));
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
    size_t nullBytes = (fields.size() + 3) / 4;
    const uint8_t* nulls = In_.Bytes(nullBytes, "null bits of a row");
    size_t c = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
      const Layout& f = fields[k];
      if (f.Kind == Codec::Object) [[unlikely]]
        continue;
      uint8_t bits = (nulls[k / 4] >> ((k % 4) * 2)) & 3;
      Column* column = columns ? &(*columns)[c] : nullptr;
      if (bits) {
        if (column) column->AppendNull();
        if (bits & 2) unchanged(c);
      } else {
        Value(f, column, depth);
      }
      ++c;
    }
  }

 private:

  void Variable(const Layout& f, Column* column) {
    uint32_t length = f.Size;
    if (!f.FixedLength) length = In_.Length(f.Size, f.What);
    if (f.Kind == Codec::Bytes && !f.FixedLength && f.Size == 4 && (length & BlobNotIncluded)) {
      if (column) column->AppendNull();
      return;
    }
    std::string_view bytes = In_.Text(length, f.What);
    if (!column) return;
    if (f.Kind == Codec::Text) {
      column->AppendBytes(DropTrailingNuls(bytes));
    } else if (f.Kind == Codec::Utf16Text || f.WideMemo) {
      Scratch_.clear();
      AppendUtf16LeAsAnsi(bytes, Scratch_);
      column->AppendBytes(DropTrailingNuls(Scratch_));
    } else {
      column->AppendBytes(bytes);
    }
  }

  // A damaged day number or millisecond count has no date or time to show:
  // the packet is refused rather than carrying it to every display. Writers
  // store the dates they hold, all of years 1 to 9999.
  void Temporal(const Layout& f, Column* column) {
    size_t at = In_.Pos();
    const uint8_t* p = In_.Bytes(f.Size, f.What);
    if (!column) return;
    if (f.Kind == Codec::DateTime) {
      double ms;
      std::memcpy(&ms, p, 8);
      if (!IsDateTimeMSecs(ms))
        ThrowBinaryPacketError(at, Format("field %s holds an impossible date and time", {Quoted(f.Name)}));
    } else {
      int32_t v;
      std::memcpy(&v, p, 4);
      if (f.Kind == Codec::Date && !IsDayNumber(v))
        ThrowBinaryPacketError(at, Format("field %s holds an impossible date (day number %s)",
                                          {Quoted(f.Name), IntToStr(v)}));
      if (f.Kind == Codec::Time && !IsMSecOfDay(v))
        ThrowBinaryPacketError(at, Format("field %s holds an impossible time (%s milliseconds)",
                                          {Quoted(f.Name), IntToStr(v)}));
    }
    column->AppendFixedBytes(p);
  }

  void SqlTimeStamp(const Layout& f, Column* column) {
    size_t at = In_.Pos();
    const uint8_t* p = In_.Bytes(f.Size, f.What);
    if (!column) return;
    auto u16 = [&](size_t i) { return uint16_t(p[i] | p[i + 1] << 8); };
    int year = int16_t(u16(0));
    int month = u16(2), day = u16(4), hour = u16(6), minute = u16(8), second = u16(10);
    uint32_t fraction = uint32_t(p[12]) | uint32_t(p[13]) << 8 | uint32_t(p[14]) << 16 | uint32_t(p[15]) << 24;
    if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59 || fraction > 999)
      ThrowBinaryPacketError(at, Format("field %s holds an impossible SQL timestamp", {Quoted(f.Name)}));
    int64_t ms = DayNumberOf(year, month, day) * MSecsPerDay + hour * 3600000 + minute * 60000 +
                 second * 1000 + int64_t(fraction);
    column->AppendFloat(double(ms));
  }

  void Nested(const Layout& f, Column* column, int depth) {
    size_t at = In_.Pos();
    uint32_t count = In_.U32(f.What);
    if (count & BlobNotIncluded) {
      if (column) column->AppendNull();
      return;
    }
    size_t minRow = 1 + (f.Children.size() + 3) / 4;
    if (count > In_.Remaining() / minRow)
      ThrowBinaryPacketError(at, Format("nested table %s counts %s rows, more than the packet holds",
                                        {Quoted(f.Name), UIntToStr(count)}));
    for (uint32_t i = 0; i < count; ++i) {
      In_.U8("status of a nested row");
      Cells(f.Children, nullptr, depth + 1, [](size_t) {});
    }
    if (column) column->AppendInt(count);
  }

  ByteReader& In_;
  std::string Scratch_;
};

// ---------------------------------------------------------------- plain rows

// The rows of a table whose fields are all plain (whole numbers, floats of 8
// bytes, booleans, dates and times, text and bytes kept as they are), written
// straight into the columns' room: for such rows the general reader spends
// more on appending value by value than on decoding. It stops at the first
// row it cannot take as it stands (an unchanged cell of a row with an
// original, a value out of range, a length past the end, a full arena),
// leaving that row to the general reader, which reads it again and says
// what is wrong with it.
class PlainRows {
 public:
  // Null when some field is not plain (an object field among them).
  // `rowsWithOriginal` (sorted) lives as long as this.
  static std::optional<PlainRows> For(const std::vector<Layout>& layouts, RecordStore& store,
                                      const std::vector<uint32_t>& rowsWithOriginal) {
    if (layouts.size() != store.ColumnCount()) return std::nullopt;
    PlainRows plain(rowsWithOriginal);
    for (size_t k = 0; k < layouts.size(); ++k) {
      const Layout& f = layouts[k];
      Column& column = store.At(k);
      Step s{};
      s.Target = &column;
      s.Size = f.Size;
      s.Width = column.Width();
      switch (f.Kind) {
        case Codec::Fixed: s.Kind = Op::Copy; break;
        case Codec::Date: s.Kind = Op::Date; break;
        case Codec::Time: s.Kind = Op::Time; break;
        case Codec::DateTime: s.Kind = Op::DateTime; break;
        case Codec::Bool: s.Kind = Op::Bool; break;
        case Codec::Text:
        case Codec::Bytes:
          if (f.WideMemo) return std::nullopt;
          s.Kind = f.Kind == Codec::Text ? Op::Text : Op::Bytes;
          s.Length = f.FixedLength ? 0 : uint8_t(f.Size);
          break;
        default:
          return std::nullopt;
      }
      bool fixed = s.Kind != Op::Text && s.Kind != Op::Bytes;
      if (fixed != (s.Width != 0)) return std::nullopt;
      if (fixed && s.Kind != Op::Bool && s.Width != s.Size) return std::nullopt;
      plain.Steps_.push_back(s);
    }
    plain.NullBytes_ = (layouts.size() + 3) / 4;
    return plain;
  }

  // Reads rows from `first` up to `end`, their statuses into `status`;
  // returns the first row it did not take, with `in` at its start.
  uint32_t Read(ByteReader& in, uint32_t first, uint32_t end, std::vector<uint8_t>& status) {
    for (Step& s : Steps_) {
      Column::Place place = s.Target->PlaceRows(end);
      s.Nulls = place.Nulls;
      s.Fixed = place.Fixed;
      s.Offsets = place.Offsets;
      s.Arena = place.Arena;
      s.ArenaCapacity = place.ArenaCapacity;
      s.ArenaUsed = s.Width ? 0 : s.Offsets[first];
    }
    const uint8_t* p = in.At();
    const uint8_t* const limit = in.End();
    uint32_t r = first;
    for (; r < end; ++r) {
      const uint8_t* next = Row(p, limit, r);
      if (!next) break;
      status.push_back(*p);
      p = next;
    }
    in.Seek(in.Pos() + size_t(p - in.At()));
    for (Step& s : Steps_) s.Target->CommitRows(r, s.Width ? 0 : s.Offsets[r]);
    return r;
  }

 private:
  explicit PlainRows(const std::vector<uint32_t>& rowsWithOriginal) : RowsWithOriginal_(&rowsWithOriginal) {}

  enum class Op : uint8_t { Copy, Date, Time, DateTime, Bool, Text, Bytes };
  struct Step {
    Op Kind;
    uint8_t Width;   // the column's; 0 for text and bytes
    uint8_t Length;  // bytes of the length prefix; 0: always Size bytes
    uint32_t Size;
    Column* Target;
    uint64_t* Nulls;
    char* Fixed;
    uint32_t* Offsets;
    char* Arena;
    size_t ArenaCapacity;
    size_t ArenaUsed;
  };

  static uint32_t LittleEndian(const uint8_t* p, unsigned bytes) {
    uint32_t v = p[0];
    if (bytes >= 2) v |= uint32_t(p[1]) << 8;
    if (bytes == 4) v |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return v;
  }

  // Row `r` starting at `p`; where the next row starts, or null to leave
  // this one to the general reader.
  [[gnu::always_inline]] const uint8_t* Row(const uint8_t* p, const uint8_t* limit, uint32_t r) {
    if (size_t(limit - p) < 1 + NullBytes_) return nullptr;
    const uint8_t* nulls = p + 1;
    p += 1 + NullBytes_;
    size_t word = r >> 6;
    uint64_t bit = uint64_t(1) << (r & 63);
    if ((r & 63) == 0)
      for (Step& s : Steps_) s.Nulls[word] = 0;
    for (size_t k = 0; k < Steps_.size(); ++k) {
      Step& s = Steps_[k];
      unsigned bits = (nulls[k >> 2] >> ((k & 3) * 2)) & 3;
      if (bits) {
        // An unchanged cell of a row with an original shows the original's
        // value, which the general reader looks up; without one it is null.
        if ((bits & 2) && std::binary_search(RowsWithOriginal_->begin(), RowsWithOriginal_->end(), r))
          return nullptr;
        s.Nulls[word] |= bit;
        if (s.Width) std::memset(s.Fixed + size_t(r) * s.Width, 0, s.Width);
        else s.Offsets[r + 1] = s.Offsets[r];
        continue;
      }
      if (s.Kind == Op::Text || s.Kind == Op::Bytes) {
        uint32_t length = s.Size;
        if (s.Length) {
          if (size_t(limit - p) < s.Length) return nullptr;
          length = LittleEndian(p, s.Length);
          p += s.Length;
          if (s.Kind == Op::Bytes && s.Length == 4 && (length & BlobNotIncluded)) return nullptr;
        }
        if (size_t(limit - p) < length) return nullptr;
        std::string_view value(reinterpret_cast<const char*>(p), length);
        p += length;
        if (s.Kind == Op::Text) value = DropTrailingNuls(value);
        if (s.ArenaUsed + value.size() > s.ArenaCapacity) [[unlikely]] {
          if (s.ArenaUsed + value.size() > UINT32_MAX) return nullptr;
          s.Arena = s.Target->GrowArena(s.ArenaUsed, value.size(), s.ArenaCapacity);
        }
        CopyShort(s.Arena + s.ArenaUsed, value.data(), value.size());
        s.ArenaUsed += value.size();
        s.Offsets[r + 1] = uint32_t(s.ArenaUsed);
        continue;
      }
      if (size_t(limit - p) < s.Size) return nullptr;
      char* slot = s.Fixed + size_t(r) * s.Width;
      switch (s.Kind) {
        case Op::Date:
        case Op::Time: {
          int32_t v;
          std::memcpy(&v, p, 4);
          if (s.Kind == Op::Date ? !IsDayNumber(v) : !IsMSecOfDay(v)) return nullptr;
          std::memcpy(slot, &v, 4);
          break;
        }
        case Op::DateTime: {
          double ms;
          std::memcpy(&ms, p, 8);
          if (!IsDateTimeMSecs(ms)) return nullptr;
          std::memcpy(slot, &ms, 8);
          break;
        }
        case Op::Bool:
          *slot = std::any_of(p, p + s.Size, [](uint8_t b) { return b != 0; });
          break;
        default:
          switch (s.Width) {
            case 1: std::memcpy(slot, p, 1); break;
            case 2: std::memcpy(slot, p, 2); break;
            case 4: std::memcpy(slot, p, 4); break;
            default: std::memcpy(slot, p, 8); break;
          }
      }
      p += s.Size;
    }
    return p;
  }

  std::vector<Step> Steps_;
  size_t NullBytes_ = 0;
  const std::vector<uint32_t>* RowsWithOriginal_;
};

// ---------------------------------------------------------------- dataset

// Indexes number the top level's fields as its rows hold them, object
// fields included.
void ApplyDatasetParams(const std::vector<Param>& params, const std::vector<Layout>& layouts, PacketContents& out,
                        StoredRows& stored) {
  std::vector<int> columnOf;
  int columns = 0;
  for (const Layout& l : layouts) columnOf.push_back(l.Kind == Codec::Object ? -1 : columns++);
  for (const Param& p : params) {
    if (p.Name == DefaultOrderIndexName || p.Name == PrimaryKeyIndexName) {
      IndexDesc index;
      index.Name = p.Name;
      for (int64_t v : IntegerArrayParam(p)) {
        int64_t number = v & 0x3FFF;
        if (v < 0 || number < 1 || size_t(number) > layouts.size())
          ThrowBinaryPacketError(p.Offset, Format("parameter %s names field %s of %s",
                                                  {Quoted(p.Name), IntToStr(number), UIntToStr(layouts.size())}));
        int column = columnOf[size_t(number - 1)];
        if (column < 0)
          ThrowBinaryPacketError(p.Offset, Format("parameter %s names object field %s, which holds no value",
                                                  {Quoted(p.Name), Quoted(layouts[size_t(number - 1)].Name)}));
        index.Fields.push_back(column);
        if (v & IndexDescending) index.DescFields.push_back(column);
      }
      out.Indexes.push_back(std::move(index));
    } else if (p.Name == "LCID") {
      out.Lcid = int32_t(IntegerParam(p, "the packet"));
    } else if (p.Name == "CHANGE_LOG") {
      std::vector<int64_t> values = IntegerArrayParam(p);
      if (values.size() % 3)
        ThrowBinaryPacketError(p.Offset, "parameter 'CHANGE_LOG' does not hold whole triples");
      for (size_t i = 0; i < values.size(); i += 3)
        stored.ChangeLog.push_back({uint32_t(values[i]), uint32_t(values[i + 1]), uint32_t(values[i + 2])});
    }
  }
}

}  // namespace

PacketContents ReadBinaryPacket(const void* data, size_t size) {
  return ReadBinaryPacket(data, size, BinaryRows::PlainWherePossible);
}

PacketContents ReadBinaryPacket(const void* data, size_t size, BinaryRows how, uint32_t* plainRows) {
  ByteReader in(static_cast<const uint8_t*>(data), size);
  in.Need(HeaderSize, "the header");
  if (std::memcmp(in.Bytes(4, "signature"), Signature, 4) != 0)
    ThrowBinaryPacketError(0, "bad signature (a binary packet starts with 96 19 E0 BD)");
  uint16_t major = in.U16("version"), minor = in.U16("version");
  if (major < 1 || major > 3 || minor > 3)
    ThrowBinaryPacketError(4, Format("unsupported version %s.%s", {UIntToStr(major), UIntToStr(minor)}));
  uint32_t headerSize = in.U32("header");
  uint16_t descriptorCount = in.U16("header");
  uint32_t rowCount = in.U32("header");
  uint32_t properties = in.U32("header");
  uint16_t rowOffset = in.U16("header");
  if (headerSize < HeaderSize || headerSize > size)
    ThrowBinaryPacketError(8, Format("header size %s lies outside the packet", {UIntToStr(headerSize)}));
  in.Seek(headerSize);

  PacketContents out;
  std::vector<Layout> layouts;
  FieldReader fields{in, descriptorCount};
  while (fields.DescriptorsLeft > 0) ReadField(fields, 0, {}, 0, UINT32_MAX, &out.Fields, layouts);
  if (out.Fields.empty()) ThrowBinaryPacketError(12, "the packet describes no fields");
  StoredRows stored;
  std::vector<Param> datasetParams = ReadParams(in, in.U16("dataset parameters"), "the packet");
  ApplyDatasetParams(datasetParams, layouts, out, stored);

  // The offset has 16 bits: when the metadata ends beyond them it holds only
  // the low bits of where the rows start, and the rows follow the metadata.
  if ((properties & PropRowOffset) && rowOffset != 0 && in.Pos() <= 0xFFFF) {
    if (rowOffset < in.Pos() || rowOffset > size)
      ThrowBinaryPacketError(22, Format("first row offset %s lies inside the metadata or past the end",
                                        {UIntToStr(rowOffset)}));
    in.Seek(rowOffset);
  }
  size_t minRow = 1 + (layouts.size() + 3) / 4;
  if (rowCount > in.Remaining() / minRow)
    ThrowBinaryPacketError(14, Format("the header counts %s rows, more than the packet holds",
                                      {UIntToStr(rowCount)}));

  // A row takes at least a quarter byte a field, a record at most eight
  // bytes a field: what a writer wrote stays far within the limit, only a
  // row count that lies passes it.
  size_t perRecord = RecordStore::BytesPerRecord(out.Fields);
  if (!RecordStore::FitsPacket(rowCount, perRecord, size))
    ThrowBinaryPacketError(14, Format("%s rows of %s fields would take far more memory than the packet's %s bytes",
                                      {UIntToStr(rowCount), UIntToStr(out.Fields.size()), UIntToStr(size)}));
  RecordStore store(out.Fields);
  store.Reserve(rowCount);
  stored.Status.reserve(rowCount);
  RowReader rows(in);
  // An unchanged cell shows its original's value. Writers also mark the
  // cells of rows the change log gives no original (a record appended and
  // posted without values for them, whatever else its status says): such a
  // cell never had a value and is null.
  std::vector<uint32_t> rowsWithOriginal;
  for (const ChangeLogEntry& e : stored.ChangeLog)
    if (e.Original && e.Original != e.Row) rowsWithOriginal.push_back(e.Row - 1);
  std::sort(rowsWithOriginal.begin(), rowsWithOriginal.end());
  if (plainRows) *plainRows = 0;
  std::optional<PlainRows> plain;
  if (how == BinaryRows::PlainWherePossible) plain = PlainRows::For(layouts, store, rowsWithOriginal);
  constexpr uint32_t SampleRows = 4096;
  for (uint32_t r = 0; r < rowCount;) {
    if (r == SampleRows && rowCount >= 2 * SampleRows) store.ReserveTextLikeSoFar(rowCount, in.Remaining());
    uint32_t stop = r < SampleRows ? std::min(rowCount, SampleRows) : rowCount;
    if (plain) {
      uint32_t from = r;
      r = plain->Read(in, r, stop, stored.Status);
      if (plainRows) *plainRows += r - from;
    }
    if (r == stop) continue;
    stored.Status.push_back(in.U8("row status"));
    bool hasOriginal = std::binary_search(rowsWithOriginal.begin(), rowsWithOriginal.end(), r);
    rows.Cells(layouts, &store.Columns(), 0, [&](size_t column) {
      if (hasOriginal) stored.UnchangedCells.push_back(uint64_t(r) << 16 | column);
    });
    ++r;
  }

  if (IsPlainStore(stored)) {
    out.Store = std::move(store);
  } else {
    size_t changeLogOffset = 0;
    for (const Param& p : datasetParams)
      if (p.Name == "CHANGE_LOG") changeLogOffset = p.Offset;
    std::vector<uint32_t> records = PlaceRecords(
        stored, [&](const std::string& what) { ThrowBinaryPacketError(changeLogOffset, what); });
    out.Store = SelectRows(store, out.Fields, records, stored);
  }
  for (FieldDesc& f : out.Fields) f.Attributes &= faHidden | faReadOnly | faRequired | faLink;
  return out;
}

}  // namespace engine
