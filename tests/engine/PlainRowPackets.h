// Packets of a table of plain fields, for the tests that compare the ways
// the binary reader takes rows: ten fields of every plain kind, nulls
// spread over them, and single rows changed to what the plain way hands
// over or refuses.
#pragma once

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "tools/PacketDump.h"

namespace enginetest {

using engine::packet::MakeTypeWord;

inline constexpr uint32_t TwFixedString6 = MakeTypeWord(engine::packet::tcString, 6);
inline constexpr uint32_t TwBool4 = 0x00030004;

// Every field of every record, a null told apart from an empty value and
// numbers by their bits, after the packet's own dump.
inline std::string Exact(const engine::PacketContents& c) {
  std::string out = tools::DumpPacket(c);
  const engine::RecordStore& s = c.Store;
  for (uint32_t r = 0; r < s.RowCount(); ++r) {
    for (size_t k = 0; k < s.ColumnCount(); ++k) {
      engine::Value v = s.GetValue(r, k);
      if (v.IsNull) out += "|null";
      else out += "|" + std::to_string(v.Int) + "/" + std::to_string(v.Float) + "/" + std::string(v.Bytes);
    }
    out += "\n";
  }
  return out;
}

// Every stored byte of every column, the null bits as a string, in the
// shape the column has.
inline std::string ColumnBytes(const engine::RecordStore& s) {
  std::string out;
  for (size_t k = 0; k < s.ColumnCount(); ++k) {
    const engine::Column& c = s.At(k);
    out += "column " + std::to_string(k) + " nulls ";
    for (uint32_t r = 0; r < c.Count(); ++r) out += c.IsNull(r) ? '1' : '0';
    switch (c.IsVariable() ? c.Shape() : engine::ValueShape::Spread) {
      case engine::ValueShape::Spread:
        if (c.IsVariable()) {
          out += " offsets";
          for (uint32_t r = 0; r <= c.Count(); ++r) out += " " + std::to_string(c.Offsets()[r]);
          out += " arena " + std::string(c.Arena(), c.ArenaSize());
        } else {
          out += " fixed " + std::string(c.FixedData(), size_t(c.Count()) * c.Width());
        }
        break;
      case engine::ValueShape::Uniform:
        out += " uniform " + std::to_string(c.UniformLength()) + " " + std::string(c.Arena(), c.ArenaSize());
        break;
      case engine::ValueShape::Coded:
        out += " codes " + std::string(c.FixedData(), size_t(c.Count()) * c.CodeWidth()) + " values";
        for (uint32_t code = 0; code < c.CodeCount(); ++code) out += " " + std::string(c.CodedValue(code));
        break;
      case engine::ValueShape::Numbered:
        out += " numbered";
        break;
    }
    out += "\n";
  }
  return out;
}

// Field k of row i is null where (i * 7 + k) % 11 == 0; texts of every
// length class, some with trailing NULs, which text fields drop.
inline std::string PlainRow(uint32_t i) {
  auto null = [&](int k) { return (i * 7 + uint32_t(k)) % 11 == 0; };
  std::vector<int> marks;
  for (int k = 0; k < 10; ++k) marks.push_back(null(k) ? 1 : 0);
  std::string row = Status(0) + NullBits(marks);
  std::string text = std::string(i % 40, char('a' + i % 26)) + (i % 5 == 0 ? std::string(2, '\0') : "");
  std::string bytes = std::string(i % 3, '\0') + std::to_string(i);
  std::string fixed = std::to_string(i % 1000) + std::string(6 - std::to_string(i % 1000).size(), '\0');
  if (!null(0)) row += char(text.size()) + text;
  if (!null(1)) row += Le32(i * 2654435761u);
  if (!null(2)) row += Le16(i & 0xFFFF);
  if (!null(3)) row += Le32(730120 + i % 3000);
  if (!null(4)) row += Le32(i * 1000 % 86400000);
  if (!null(5)) row += F64((730120.0 + i % 3000) * 86400000.0 + i);
  if (!null(6)) row += Le16(i % 3 == 0 ? 0 : 0x0100);
  if (!null(7)) row += F64(i * 0.25);
  if (!null(8)) row += Le32(uint32_t(bytes.size())) + bytes;
  if (!null(9)) row += fixed;
  return row;
}

inline BinaryFixture PlainTable(uint32_t rows) {
  BinaryFixture p;
  p.Descriptors = {Desc("S", TwString1),   Desc("N", TwInt32),  Desc("I", TwInt16),
                   Desc("D", TwDate),      Desc("T", TwTime),   Desc("AT", TwDateTime),
                   Desc("B", TwBool),      Desc("F", TwDouble), Desc("BL", TwBlob),
                   Desc("FS", TwFixedString6)};
  for (uint32_t i = 0; i < rows; ++i) p.Rows.push_back(PlainRow(i));
  return p;
}

// Row i with its field `field` marked unchanged, and the change log naming
// row i - 1 as its original.
inline BinaryFixture WithUnchangedCell(BinaryFixture p, uint32_t i) {
  p.Rows[i - 1][0] = char(1);
  std::vector<int> marks(10, 0);
  marks[1] = 2;
  p.Rows[i] = Status(8) + NullBits(marks) + char(1) + "x" + Le16(7) + Le32(730120) + Le32(0) +
              F64(730120.0 * 86400000.0) + Le16(1) + F64(1.5) + Le32(1) + "b" + "fixed!";
  std::string log = Le32(3) + Le32(i + 1) + Le32(i) + Le32(8);
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray), log)};
  return p;
}

inline BinaryFixture WithRow(BinaryFixture p, uint32_t i, std::string row) {
  p.Rows[i] = std::move(row);
  return p;
}

inline std::string AllPresent() { return Status(0) + NullBits(std::vector<int>(10, 0)); }

// An inserted row, as writers post a record appended without values: every
// field unchanged, or all but the first.
inline std::string PostedEmpty() { return Status(4) + NullBits(std::vector<int>(10, 2)); }
inline std::string PostedWithOneValue() {
  std::vector<int> marks(10, 2);
  marks[0] = 0;
  return Status(4) + NullBits(marks) + char(1) + "x";
}

// The plain table behind an object field whose fields are S and N.
inline BinaryFixture WithObjectField(BinaryFixture p) {
  p.Descriptors.insert(p.Descriptors.begin(), Desc("O", 0x010C0002));
  for (std::string& row : p.Rows) {
    std::vector<int> marks{2};
    for (int k = 0; k < 10; ++k) marks.push_back((uint8_t(row[1 + k / 4]) >> ((k % 4) * 2)) & 3);
    row = row.substr(0, 1) + NullBits(marks) + row.substr(1 + 3);
  }
  return p;
}

}  // namespace enginetest
