// Nested tables' values read and written as binary packets of their own.
#include "engine/NestedTables.h"

#include <cstring>

#include "engine/BinaryPacketReader.h"
#include "engine/PacketFormat.h"

namespace engine {

namespace {

void Le16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

void Le32(std::string& out, uint32_t v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}

}  // namespace

PacketContents ReadNestedTable(const FieldDesc& field, std::string_view value) {
  // The value starts with its row count; the header says where the rows
  // start by leaving the offset out (they follow the metadata).
  uint32_t rows = 0;
  if (value.size() >= 4) std::memcpy(&rows, value.data(), 4);
  std::string packet(reinterpret_cast<const char*>(packet::Signature), 4);
  Le16(packet, 2);
  Le16(packet, 0);
  Le32(packet, uint32_t(packet::HeaderSize));
  Le16(packet, field.NestedDescriptors);
  Le32(packet, rows);
  Le32(packet, packet::PropMetadata);
  Le16(packet, 0);
  packet += field.NestedMetadata;
  if (value.size() >= 4) packet.append(value.substr(4));
  return ReadBinaryPacket(packet.data(), packet.size());
}

}  // namespace engine
