// The record engine's interface: the only thing db/ knows of the engine.
// The engine lives in its own shared library (libquillmark_engine.so, on
// Windows quillmark_engine.dll) which exports one factory,
// QuillmarkCreateEngine; db/ loads it at the first opening of a non-empty
// packet and keeps it until the process ends.
//
// Errors are thrown as EDBClient carrying the engine's own text, as
// EOutOfMemory when memory runs out, or as the conversion errors of rtl/ for
// a locate key that is not a value of its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/FormatSettings.h"

namespace engine {

// The kinds of value a packet holds.
enum class FieldType : uint8_t {
  Int,           // signed integer, Size 1, 2, 4 or 8 bytes
  UInt,          // unsigned integer, Size 1, 2, 4 or 8 bytes
  Bool,
  Float,         // double (Size 8) or single (Size 4), read as double
  Currency,      // double with SUBTYPE Money
  BCD,           // packed decimal; Precision and Decimals from the packet
  Date,          // Value::Int = day number, 0001-01-01 is day 1
  Time,          // Value::Int = milliseconds since midnight
  DateTime,      // Value::Float = day number * 86400000 + milliseconds
  SQLTimeStamp,  // as DateTime
  String,        // ANSI text (code page 950); Size = WIDTH in characters
  WideString,    // UTF-16 in the packet, converted to code page 950
  Memo,          // text blob (SUBTYPE Text / WideText), code page 950
  Blob,          // bytes
  Nested,        // nested table, shown as one opaque field; Value::Bytes holds its
                 // row count and rows as a binary packet lays them out
};

// Field attribute bits as packets store them.
enum FieldAttribute : uint16_t {
  faHidden = 1,
  faReadOnly = 2,
  faRequired = 4,
  faLink = 8,
};

struct FieldDesc {
  AnsiString Name;
  FieldType Type = FieldType::String;
  uint32_t Size = 0;        // bytes for numbers; characters (WIDTH) for strings; 0 if unknown
  uint16_t Attributes = 0;  // FieldAttribute bits
  int Precision = 0;        // BCD digits
  int Decimals = 0;         // BCD scale / DECIMALS parameter
  AnsiString SubType;       // SUBTYPE parameter without its trailing NUL: "Money", "Text", ...
  // A nested table's fields as a binary packet describes them: the
  // descriptors that follow the table's own (NestedDescriptors of them, at
  // every level, and NestedCells cells at the table's own level), then the
  // level's parameter count and parameters. Its values are laid out by them.
  std::string NestedMetadata;
  uint16_t NestedDescriptors = 0;
  uint32_t NestedCells = 0;
  bool Hidden() const { return Attributes & faHidden; }
  bool ReadOnly() const { return Attributes & faReadOnly; }
  bool Required() const { return Attributes & faRequired; }
};

// A field described as code that builds a table itself does (the sample
// generator, tests): its name, type, size and subtype, nothing else set.
inline FieldDesc MakeField(AnsiString name, FieldType type, uint32_t size = 0, AnsiString subType = {}) {
  FieldDesc f;
  f.Name = std::move(name);
  f.Type = type;
  f.Size = size;
  f.SubType = std::move(subType);
  return f;
}

// An index carried by the packet (DEFAULT_ORDER, PRIMARY_KEY).
struct IndexDesc {
  AnsiString Name;
  std::vector<int> Fields;      // field numbers, 0-based
  std::vector<int> DescFields;  // those of Fields sorted descending
};

// One value read from a record. Which member holds it follows the field type
// (see FieldType); Bytes points into the engine's own storage and stays valid
// while the table lives.
struct Value {
  bool IsNull = true;
  int64_t Int = 0;        // Int, UInt (as bits), Bool (0/1), Date, Time
  double Float = 0;       // Float, Currency, DateTime, SQLTimeStamp
  std::string_view Bytes; // String, WideString, Memo, Blob: the bytes;
                          // BCD: canonical decimal text ("-12.50"), '.' as separator
};

// Locate options, the bits of TLocateOptions.
enum LocateOption : uint8_t {
  loCaseInsensitive = 1,
  loPartialKey = 2,
};

// A condition on the records: those whose value of the field, as the grid
// shows it, begins with the text, letter case ignored.
struct Condition {
  int Field = 0;
  AnsiString Text;
};

// A loaded table with one cursor over the order in force. Record numbers are
// 1-based positions in that order; RowId is a record's identity, unchanged by
// any change of order.
class ITable {
 public:
  using RowId = uint32_t;
  virtual ~ITable() = default;

  virtual const std::vector<FieldDesc>& Fields() const = 0;
  virtual const std::vector<IndexDesc>& Indexes() const = 0;

  // Orders. Each change keeps the current record current; one that fails
  // (EDBClient, or EOutOfMemory while the order is built) leaves the order in
  // force and the current record as they were.
  virtual void SetDefaultOrder() = 0;
  // Ascending on the fields, case significant. The last such order is kept:
  // asked for again, it is put in force without a sort.
  virtual void SetFieldOrder(const std::vector<int>& fields) = 0;
  virtual bool HasIndex(std::string_view name) const = 0;  // name compared without case
  // Selects a named index, building it at its first use and keeping it.
  // `fields` and `descFields` describe it for that first build; later calls
  // with the same name reuse what was built.
  virtual void SelectIndex(std::string_view name, const std::vector<int>& fields,
                           const std::vector<int>& descFields) = 0;

  // The cursor. With no records RecNo() is 0 and moves do nothing.
  virtual int RecordCount() const = 0;
  virtual int RecNo() const = 0;
  virtual void First() = 0;
  virtual void Last() = 0;
  // Moves by n records, stopping at the first or last; returns how far it moved.
  virtual int MoveBy(int n) = 0;
  virtual void SetRecNo(int recNo) = 0;  // clamped to 1..RecordCount()

  // Records by position in the order in force (recNo 1-based).
  virtual RowId RowAt(int recNo) const = 0;
  virtual Value GetValue(RowId row, int field) const = 0;

  // Searches from the first record of the order in force; on a match makes it
  // current and returns true. Throws for a key that is not a complete value
  // of a numeric, boolean, date or time field, for unsupported kinds, and
  // EOutOfMemory when memory runs out; the current record stays then.
  virtual bool Locate(int field, std::string_view key, uint8_t options,
                      const TFormatSettings& fs) = 0;

  // Keeps only the records that satisfy every condition (none: every
  // record), in the order in force: from then on the cursor, RecordCount,
  // RowAt and Locate see the kept records alone, and a change of order
  // orders them. The current record stays when it is kept, else the first
  // kept one is current; when every record comes back, the current one
  // stays current. Throws EDatabaseError for a field of a kind that takes
  // no condition and EOutOfMemory when memory runs out; nothing changes then.
  virtual void SetConditions(const std::vector<Condition>& conditions, const TFormatSettings& fs) = 0;
  // Every record, whether kept or not.
  virtual int AllRecordCount() const = 0;
};

class IRecordEngine {
 public:
  virtual ~IRecordEngine() = default;
  // Reads a whole binary or XML packet; throws EDBClient when it rejects it,
  // EOutOfMemory when memory runs out while the table is built. The block
  // may be released as soon as this returns.
  virtual std::unique_ptr<ITable> OpenPacket(const void* data, size_t size) = 0;
  // The same for a block that is a read-only mapping of a file, whose pages
  // the system brings in from the file as they are read: they are brought
  // in a stretch ahead of the reading and let go once read, so that the
  // file is not resident whole beside its records.
  virtual std::unique_ptr<ITable> OpenMappedPacket(const void* data, size_t size) { return OpenPacket(data, size); }
  // Throws what OpenPacket would for a packet whose first bytes already say
  // it cannot be read (no packet at all, or a header promising more than the
  // block holds), touching no more of the block than those first bytes: a
  // caller can look before reading a large file through.
  virtual void CheckPacketStart(const void* data, size_t size) = 0;
};

}  // namespace engine

// The library's one export (EngineExport_<platform>.cpp). The engine object
// lives until the process ends.
extern "C" engine::IRecordEngine* QuillmarkCreateEngine();

// The engine library's file name, looked for beside the executable, is
// QUILLMARK_ENGINE_FILE_NAME: the build names it as it builds the library.
