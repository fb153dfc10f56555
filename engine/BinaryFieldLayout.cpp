// Reads field descriptors and parameters into fields and cell layouts.
// Every count is checked against the bytes and descriptors that remain
// before room is made for it.
#include "engine/BinaryFieldLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/BcdDecimal.h"
#include "engine/BinaryCellRules.h"
#include "engine/PacketFormat.h"

namespace engine::binary {

namespace {

// In a variable-length type, the size part of the type word is the width of the length prefix, not
// the length of the value.
bool IsVariable(uint32_t typeWord) { return typeWord & packet::FlagVarLength; }

void CheckPrefixWidth(uint32_t width, size_t offset, std::string_view what) {
  if (width != 1 && width != 2 && width != 4)
    ThrowBinaryPacketError(offset, Format("%s has a length prefix of %s bytes", {what, UIntToStr(width)}));
}

// Takes one value as a view, not a copy, so the elements of a Param are usable only while the
// bytes they point into exist.
std::string_view ReadParamElement(ByteReader& in, uint32_t typeWord, std::string_view what) {
  uint32_t size = packet::SizeOf(typeWord);
  if (IsVariable(typeWord)) {
    CheckPrefixWidth(size, in.Pos(), what);
    uint32_t length = in.Length(size, what);
    return in.Text(length, what);
  }
  return in.Text(size, what);
}

// Reads the name length, the name, the type word, then either one value or, for an array, a
// four-byte count and that many values. A plain parameter ends up with exactly one element; an
// array may have none.
Param ReadParam(ByteReader& in, std::string_view owner) {
  Param p;
  p.Offset = in.Pos();
  uint8_t nameLength = in.U8("parameter name");
  p.Name.assign(in.Text(nameLength, "parameter name"));
  AnsiString what = Format("parameter %s of %s", {Quoted(p.Name), owner});
  p.TypeWord = in.U32(what);
  if (p.TypeWord & packet::FlagArray) {
    p.IsArray = true;
    size_t at = in.Pos();
    uint32_t count = in.U32(what);
    // The fewest bytes an element can take. The floor of 1 also keeps an element size of 0 from
    // becoming a division by zero below.
    size_t minElement = IsVariable(p.TypeWord) ? 1 : std::max<size_t>(packet::SizeOf(p.TypeWord), 1);
    // Dividing the remaining bytes, rather than multiplying the count, cannot overflow. With 10
    // bytes left and 4-byte elements the limit is 2, so a count of 3 is refused before reserve
    // asks for memory.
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

}  // namespace

std::vector<Param> ReadParams(ByteReader& in, uint16_t count, std::string_view owner) {
  std::vector<Param> params;
  for (uint16_t i = 0; i < count; ++i) params.push_back(ReadParam(in, owner));
  return params;
}

namespace {

// An integer element of a parameter whose type is a 1-8 byte integer.
bool IntegerElement(uint32_t typeWord, std::string_view bytes, int64_t& out) {
  uint32_t code = packet::TypeCodeOf(typeWord), size = packet::SizeOf(typeWord);
  // The length must match and be at most 8, because the copy below writes that many bytes into the
  // eight of raw.
  if ((code != packet::tcInt && code != packet::tcUInt) || IsVariable(typeWord) || bytes.size() != size ||
      (size != 1 && size != 2 && size != 4 && size != 8))
    return false;
  // Starting from zero leaves the bytes above a narrower value clear, which the sign extension
  // relies on. The copy puts the value in the low bytes on a little-endian machine.
  uint64_t raw = 0;
  std::memcpy(&raw, bytes.data(), size);
  // Extends the sign of a narrow signed value: a two-byte 0xFFFE has bit 15 set, gets ones from
  // bit 16 up and becomes -2. Eight-byte values are left out since a shift by 64 is undefined.
  if (code == packet::tcInt && size < 8 && (raw >> (size * 8 - 1)) & 1) raw |= ~uint64_t(0) << (size * 8);
  // An eight-byte unsigned value above the int64 maximum comes out negative, so callers that check
  // a range must also test for values below zero.
  out = int64_t(raw);
  return true;
}

}  // namespace

int64_t IntegerParam(const Param& p, std::string_view owner) {
  int64_t v;
  // The array test has to come first: an empty array has no Elements[0] to look at.
  if (p.IsArray || !IntegerElement(p.TypeWord, p.Elements[0], v))
    ThrowBinaryPacketError(p.Offset, Format("parameter %s of %s is not an integer", {Quoted(p.Name), owner}));
  return v;
}

// Does not ask for an array: a plain integer gives a list of one, an empty array an empty list.
// One element that is no integer refuses the whole parameter.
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

namespace {

AnsiString KindError(const AnsiString& name, uint32_t typeWord) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", typeWord);
  return Format("field %s has a type word $%s that the engine cannot read", {Quoted(name), hex});
}

// Turns a type word into two descriptions: `field` is what the engine shows, `layout` is how many
// bytes a row holds and how to read them. Their sizes may differ. Cases that set no Kind keep
// Codec::Fixed, as integers and 8-byte floats do. The code after each reject() relies on it not
// returning.
void DescribeKind(uint32_t typeWord, size_t offset, FieldDesc& field, Layout& layout) {
  uint32_t code = packet::TypeCodeOf(typeWord), size = packet::SizeOf(typeWord);
  bool var = IsVariable(typeWord);
  auto reject = [&]() { ThrowBinaryPacketError(offset, KindError(field.Name, typeWord)); };
  if (typeWord & packet::FlagArray) reject();
  layout.Size = size;
  field.Size = size;
  if ((typeWord & packet::FlagNested) || code == packet::tcNestedTable) {
    field.Type = FieldType::Nested;
    field.Size = 0;  // the size word counts the nested fields
    layout.Kind = Codec::Nested;
    return;
  }
  // No field type is set here, because ReadField passes an object on to its children before it
  // would add a column.
  if (code == packet::tcSubRecord) {
    if (var) reject();
    field.Size = 0;  // the size word counts the object's fields
    layout.Kind = Codec::Object;
    return;
  }
  auto fixedSize = [&](std::initializer_list<uint32_t> allowed) {
    if (var || std::find(allowed.begin(), allowed.end(), size) == allowed.end()) reject();
  };
  switch (code) {
    case packet::tcInt:
    case packet::tcUInt:
      fixedSize({1, 2, 4, 8});
      field.Type = code == packet::tcInt ? FieldType::Int : FieldType::UInt;
      return;
    case packet::tcBool:
      fixedSize({1, 2, 4});
      field.Type = FieldType::Bool;
      // The shown size is 2 whatever the packet uses, while layout.Size keeps the packet's width
      // of 1, 2 or 4 so that the row is stepped through correctly.
      field.Size = 2;
      layout.Kind = Codec::Bool;
      return;
    case packet::tcFloat:
    case packet::tcSingle:
      fixedSize(code == packet::tcFloat ? std::initializer_list<uint32_t>{4, 8} : std::initializer_list<uint32_t>{4});
      field.Type = FieldType::Float;
      if (size == 4) layout.Kind = Codec::Single;
      return;
    case packet::tcBcd:
    case packet::tcFmtBcd:
      if (var) reject();
      field.Type = FieldType::BCD;
      layout.Kind = Codec::Bcd;
      // The cell's length comes from the format, not from the size in the type word, which may say
      // something else.
      layout.Size = packet::BcdValueSize;
      return;
    case packet::tcDate:
    case packet::tcTime:
      fixedSize({4});
      field.Type = code == packet::tcDate ? FieldType::Date : FieldType::Time;
      layout.Kind = code == packet::tcDate ? Codec::Date : Codec::Time;
      return;
    case packet::tcDateTime:
      fixedSize({8});
      field.Type = FieldType::DateTime;
      layout.Kind = Codec::DateTime;
      return;
    case packet::tcSqlTimeStamp:
    case packet::tcTimeStampOffset:
      if (var) reject();
      field.Type = FieldType::SQLTimeStamp;
      field.Size = packet::SqlTimeStampSize;
      layout.Kind = Codec::SqlTimeStamp;
      // With a time zone offset the cell is longer than the size the field shows; the row reader
      // needs the full length to find the next cell.
      layout.Size = code == packet::tcSqlTimeStamp ? packet::SqlTimeStampSize : packet::TimeStampOffsetSize;
      return;
    case packet::tcString:
    case packet::tcWideString:
    case packet::tcBytes:
      // For a variable type the size must be a possible prefix width; for a fixed one it is the
      // cell's length, and 0 is refused.
      if (var ? (size != 1 && size != 2 && size != 4) : size == 0) reject();
      field.Type = code == packet::tcString       ? FieldType::String
                   : code == packet::tcWideString ? FieldType::WideString
                                                  : FieldType::Blob;
      // The size in the type word says nothing of the declared width here; ApplyFieldParams fills
      // it in from WIDTH, and without parameters it stays 0.
      field.Size = 0;
      layout.Kind = code == packet::tcString       ? Codec::Text
                    : code == packet::tcWideString ? Codec::Utf16Text
                                                   : Codec::Bytes;
      layout.FixedLength = !var;
      return;
    default:
      reject();
  }
}

// Must run after DescribeKind, whose type and size it refines. WIDTH and SUBTYPE may come in any
// order, so they are collected first and applied in the switch. Unknown names are ignored, and of
// two parameters with the same name the last one wins.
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
      if (p.IsArray || packet::TypeCodeOf(p.TypeWord) != packet::tcString)
        ThrowBinaryPacketError(p.Offset, Format("parameter SUBTYPE of %s is not a text", {owner}));
      field.SubType.assign(DropTrailingNuls(p.Elements[0]));
    }
  }
  // The upper limit lets the width fit both uint32_t and int. The error uses params.front(), so
  // the caller must not pass an empty list.
  if (width < 0 || width > 0x7FFFFFFF)
    ThrowBinaryPacketError(params.front().Offset, Format("%s has a WIDTH of %s", {owner, IntToStr(width)}));
  switch (field.Type) {
    case FieldType::String:
      field.Size = uint32_t(width);
      break;
    case FieldType::WideString:
      // WIDTH counts bytes and a UTF-16 unit takes two, so a WIDTH of 40 shows as 20.
      field.Size = uint32_t(width) / 2;
      break;
    case FieldType::BCD:
      field.Size = uint32_t(width);
      field.Precision = int(width);
      break;
    case FieldType::Float:
      // For a float, field.Size is still the size from the type word, so a 4-byte float stays a
      // Float even with this subtype.
      if (field.Size == 8 && field.SubType == "Money") field.Type = FieldType::Currency;
      break;
    case FieldType::Blob:
      field.Size = uint32_t(width);
      // Only the shown type changes: the cell is still read as Codec::Bytes, and WideMemo records
      // that those bytes are wide text.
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

}  // namespace

// Recursive through ReadObjectFields and ReadNestedFields. Two limits run along: r.DescriptorsLeft
// is shared by all levels and falls with every descriptor, while cellsLeft belongs to one level
// only.
void ReadField(FieldReader& r, int depth, std::string_view prefix, uint16_t inherited, uint32_t cellsLeft,
               std::vector<FieldDesc>* fields, std::vector<Layout>& layouts) {
  ByteReader& in = r.In;
  size_t offset = in.Pos();
  // Tested before the decrement, since the unsigned counter would wrap from 0 to its largest value
  // and stop limiting anything.
  if (r.DescriptorsLeft == 0)
    ThrowBinaryPacketError(offset, "more field descriptors than the header counts");
  --r.DescriptorsLeft;
  FieldDesc field;
  Layout layout;
  uint8_t nameLength = in.U8("field descriptor");
  // Kept as its bytes (see PacketFormat.h).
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
    // The object adds a layout cell but no column; `fields` is passed on so that its children can
    // become columns.
    ReadObjectFields(r, depth, offset, packet::SizeOf(typeWord), field, cellsLeft, fields, layouts, std::move(layout));
    return;
  }
  if (field.Type == FieldType::Nested) {
    // Taken after the table's own parameters, so the saved metadata holds the child descriptors
    // and the nested level's parameters.
    const uint8_t* start = in.At();
    const uint32_t descriptorsBefore = r.DescriptorsLeft;
    ReadNestedFields(r, depth, offset, packet::SizeOf(typeWord), field.Name, layout);
    field.NestedMetadata.assign(reinterpret_cast<const char*>(start), size_t(in.At() - start));
    // Counts the descriptors at every depth below the table, unlike NestedCells. A table of an
    // integer and an inner table of three fields has 2 cells but 5 descriptors.
    field.NestedDescriptors = uint16_t(descriptorsBefore - r.DescriptorsLeft);
    field.NestedCells = packet::SizeOf(typeWord);
  }
  layouts.push_back(std::move(layout));
  if (fields) fields->push_back(std::move(field));
}

namespace {

// An object field's own cell, then its `children` fields. Refused, and no
// writer meets these: an object type of no fields (an object type declares
// at least one field, so a count of 0 is a damaged word); fields past the
// header's or the nested table's count (a count past the end: the cells
// after it could not be placed); objects deeper than the nesting limit (a
// guard for the recursion, far beyond any declared type); malformed child
// fields, refused as any field is.
void ReadObjectFields(FieldReader& r, int depth, size_t offset, uint32_t children, const FieldDesc& object,
                      uint32_t cellsLeft, std::vector<FieldDesc>* fields, std::vector<Layout>& layouts,
                      Layout&& layout) {
  AnsiString name = Quoted(object.Name);
  if (depth >= packet::MaxNestingDepth)
    ThrowBinaryPacketError(offset, Format("object field %s lies deeper than %s levels",
                                          {name, IntToStr(packet::MaxNestingDepth)}));
  if (children == 0) ThrowBinaryPacketError(offset, Format("object field %s has no fields", {name}));
  if (children > r.DescriptorsLeft)
    ThrowBinaryPacketError(offset, Format("object field %s has %s fields, more than the header counts",
                                          {name, UIntToStr(children)}));
  // Pushed before any child so that the object's cell precedes theirs. `object` refers to the
  // caller's field, not to this layout, and stays usable after the move.
  layouts.push_back(std::move(layout));
  size_t first = layouts.size();
  AnsiString path = object.Name + ".";
  for (uint32_t i = 0; i < children; ++i) {
    // Cells taken so far: the object's own plus those of the children already read, with their
    // descendants. With cellsLeft at 4, three plain children see 1, 2 and 3 used; a fourth would
    // see 4 and be refused.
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
  if (depth >= packet::MaxNestingDepth)
    ThrowBinaryPacketError(offset, Format("nested table %s lies deeper than %s levels",
                                          {Quoted(table), IntToStr(packet::MaxNestingDepth)}));
  // A nested table's size word counts its own fields. A table of none is
  // no writer's: its rows could not be read as any table's are.
  if (children == 0) ThrowBinaryPacketError(offset, Format("nested table %s has no fields", {Quoted(table)}));
  if (children > r.DescriptorsLeft)
    ThrowBinaryPacketError(offset, Format("nested table %s has %s fields, more than the header counts",
                                          {Quoted(table), UIntToStr(children)}));
  // Each descriptor takes at least its name length, type word, attributes
  // and parameter count: no room is made for fields the packet cannot hold.
  constexpr size_t MinDescriptorSize = 1 + 4 + 2 + 2;
  // A descriptor takes at least 9 bytes, so 100 remaining bytes allow 11 fields at most and a
  // count of 12 stops here.
  if (children > in.Remaining() / MinDescriptorSize)
    ThrowBinaryPacketError(offset, Format("nested table %s has %s fields, more than the packet holds",
                                          {Quoted(table), UIntToStr(children)}));
  layout.Children.reserve(children);
  // Counts cells, not calls, because one ReadField adds several cells for an object. The cells
  // still open are passed down, so an object cannot run past `children`. Names start afresh
  // without the table's name, and no hidden attribute is inherited.
  while (layout.Children.size() < children)
    ReadField(r, depth + 1, {}, 0, children - uint32_t(layout.Children.size()), nullptr, layout.Children);
  uint16_t levelParams = in.U16(Format("parameters of nested table %s", {Quoted(table)}));
  // The result is dropped, but the read is needed: it moves the reader to the next descriptor and
  // checks the parameters on the way.
  ReadParams(in, levelParams, Format("nested table %s", {Quoted(table)}));
}

}  // namespace

}  // namespace engine::binary
