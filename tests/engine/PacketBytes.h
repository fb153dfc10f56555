// Binary packets assembled byte by byte, for fixtures the writer would
// never make: little-endian integers, descriptors, parameters, null bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace enginetest {

inline std::string Le16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
inline std::string Le64(uint64_t v) { return Le32(uint32_t(v)) + Le32(uint32_t(v >> 32)); }
inline std::string F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return Le64(bits);
}
inline std::string Status(uint8_t status) { return std::string(1, char(status)); }
inline std::string Short(const std::string& s) { return char(s.size()) + s; }

inline std::string Param(const std::string& name, uint32_t typeWord, const std::string& value) {
  return Short(name) + Le32(typeWord) + value;
}
inline std::string Desc(const std::string& name, uint32_t typeWord, uint16_t attributes = 0,
                        std::vector<std::string> params = {}) {
  std::string out = Short(name) + Le32(typeWord) + Le16(attributes) + Le16(uint32_t(params.size()));
  for (const std::string& p : params) out += p;
  return out;
}
// Null bits for `fields` fields: 1 marks a null, 2 an unchanged cell.
inline std::string NullBits(std::vector<int> marks) {
  std::string out((marks.size() + 3) / 4, '\0');
  for (size_t k = 0; k < marks.size(); ++k) out[k / 4] = char(out[k / 4] | (marks[k] << ((k % 4) * 2)));
  return out;
}

// Type words seen in real files.
inline constexpr uint32_t TwString1 = 0x00490001;
inline constexpr uint32_t TwWide2 = 0x004A0002;
inline constexpr uint32_t TwBlob = 0x004B0004;
inline constexpr uint32_t TwInt32 = 0x00010004;
inline constexpr uint32_t TwInt16 = 0x00010002;
inline constexpr uint32_t TwDouble = 0x00040008;
inline constexpr uint32_t TwDateTime = 0x00080008;
inline constexpr uint32_t TwDate = 0x00060004;
inline constexpr uint32_t TwTime = 0x00070004;
inline constexpr uint32_t TwBool = 0x00030002;

// A binary packet from its parts; counts and offsets follow the parts
// unless overridden.
struct BinaryFixture {
  std::vector<std::string> Descriptors;
  std::vector<std::string> DatasetParams;
  std::vector<std::string> Rows;  // status, null bits, values
  int DescriptorCount = -1;
  int64_t RowCount = -1;

  std::string Build() const {
    std::string meta;
    for (const std::string& d : Descriptors) meta += d;
    meta += Le16(uint32_t(DatasetParams.size()));
    for (const std::string& p : DatasetParams) meta += p;
    std::string out = "\x96\x19\xE0\xBD";
    out += Le16(1) + Le16(0) + Le32(24);
    out += Le16(DescriptorCount >= 0 ? uint32_t(DescriptorCount) : uint32_t(Descriptors.size()));
    out += Le32(RowCount >= 0 ? uint32_t(RowCount) : uint32_t(Rows.size()));
    out += Le32(3) + Le16(uint32_t(24 + meta.size()));
    out += meta;
    for (const std::string& r : Rows) out += r;
    return out;
  }
};

}  // namespace enginetest
