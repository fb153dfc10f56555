// The binary data packet's layout: constants shared by its reader and writer.
//
// Header, 24 bytes, integers little-endian:
//   0  u32 signature 0xBDE01996          12 u16 field descriptors, all levels
//   4  u16 major version (1..3)           14 u32 top-level rows stored
//   6  u16 minor version (0..3)           18 u32 properties (1 metadata, 2 row offset valid)
//   8  u32 header size (24)               22 u16 offset of the first row
// Field descriptor: u8 name length, name, u32 type word, u16 attributes,
//   u16 parameter count, parameters. A nested table's descriptor is followed
//   by its children's descriptors, then a u16 count and the level's parameters.
//   An object field's (type code 12) size word counts its fields, whose
//   descriptors follow its own as fields of the same level.
// Parameter: u8 name length, name, u32 type word, value.
// Row: u8 status, ceil(n/4) bytes of null bits (two bits a field: null,
//   unchanged), then the values of the non-null fields in field order. An
//   unchanged cell shows the value of the row's original, if it has one; an
//   object field's cell holds no value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::packet {

inline constexpr uint8_t Signature[4] = {0x96, 0x19, 0xE0, 0xBD};
inline constexpr size_t HeaderSize = 24;
inline constexpr uint32_t PropMetadata = 1;
inline constexpr uint32_t PropRowOffset = 2;

// Type word: bits 0-15 size, bits 16-21 type code, then flags.
inline constexpr uint32_t SizeMask = 0xFFFF;
inline constexpr uint32_t TypeShift = 16;
inline constexpr uint32_t TypeMask = 0x3F;
inline constexpr uint32_t FlagVarLength = 0x00400000;
inline constexpr uint32_t FlagArray = 0x00800000;
inline constexpr uint32_t FlagPseudo = 0x01000000;
inline constexpr uint32_t FlagNested = 0x04000000;
inline constexpr uint32_t FlagParamOnly = 0x80000000;

enum TypeCode : uint32_t {
  tcInt = 1,
  tcUInt = 2,
  tcBool = 3,
  tcFloat = 4,
  tcBcd = 5,
  tcDate = 6,
  tcTime = 7,
  tcDateTime = 8,
  tcString = 9,
  tcWideString = 10,
  tcBytes = 11,
  tcSubRecord = 12,
  tcArray = 13,
  tcNestedTable = 14,
  tcReference = 15,
  tcSqlTimeStamp = 17,
  tcFmtBcd = 18,
  tcSingle = 27,
  tcTimeStampOffset = 36,
};

constexpr uint32_t TypeCodeOf(uint32_t typeWord) { return (typeWord >> TypeShift) & TypeMask; }
constexpr uint32_t SizeOf(uint32_t typeWord) { return typeWord & SizeMask; }
constexpr uint32_t MakeTypeWord(uint32_t code, uint32_t size, uint32_t flags = 0) {
  return (code << TypeShift) | size | flags;
}

// Row status bits; a row is a record when none of VisibleMask is set.
inline constexpr uint8_t StatusOriginal = 1;
inline constexpr uint8_t StatusDeleted = 2;
inline constexpr uint8_t StatusUnused = 0x20;
// A master row whose nested detail rows changed; its change-log entry names
// the row itself as its original.
inline constexpr uint8_t StatusDetailUpdated = 0x40;
inline constexpr uint8_t StatusHiddenMask = 0x23;

// BCD values take this many bytes in a row whatever the size word says.
inline constexpr size_t BcdValueSize = 18;
inline constexpr size_t SqlTimeStampSize = 16;
inline constexpr size_t TimeStampOffsetSize = 20;
// A blob length with this bit set means the bytes are not included.
inline constexpr uint32_t BlobNotIncluded = 0x80000000;

// ---- What both readers, binary and XML, hold to.
// Nested tables and object fields lie at most this many levels deep.
inline constexpr int MaxNestingDepth = 16;
// After this many rows (when there are at least twice as many) the text
// columns reserve room for the rest at the rate those first rows used.
inline constexpr uint32_t SampleRows = 4096;
// Field names are kept as their bytes, like text values, with no check that
// they are Big5 text: a writer working in another code page ("Caf\xE9")
// writes names that are no Big5 text, and they show as such text shows.

// Field numbers in DEFAULT_ORDER and PRIMARY_KEY carry these flags.
inline constexpr uint32_t IndexDescending = 0x8000;
inline constexpr uint32_t IndexCaseInsensitive = 0x4000;

}  // namespace engine::packet
