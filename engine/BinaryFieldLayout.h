// The field layout of a binary data packet: the descriptors and their
// parameters, read into the fields the engine shows and the layout of each
// cell in a row (the format is in PacketFormat.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/PacketByteReader.h"
#include "engine/RecordStore.h"

namespace engine::binary {

struct Param {
  AnsiString Name;
  uint32_t TypeWord = 0;
  size_t Offset = 0;
  std::vector<std::string_view> Elements;  // one for a plain value
  bool IsArray = false;
};

std::vector<Param> ReadParams(ByteReader& in, uint16_t count, std::string_view owner);
int64_t IntegerParam(const Param& p, std::string_view owner);
std::vector<int64_t> IntegerArrayParam(const Param& p);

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

// Reads one field's descriptor into `layouts`, and the field into `fields`
// unless that is null (nested levels make no columns). An object field's
// children follow its descriptor as fields of the same level: they are read
// here too, each named by its path ("Name.LastName"), and a hidden object
// hides them. `cellsLeft`: the cells of the level not read yet, this
// field's included.
void ReadField(FieldReader& r, int depth, std::string_view prefix, uint16_t inherited, uint32_t cellsLeft,
               std::vector<FieldDesc>* fields, std::vector<Layout>& layouts);

}  // namespace engine::binary
