// A packet's format from its first bytes, and the faults they show.
#include "engine/PacketStart.h"

#include <cstdint>
#include <cstring>

#include "engine/BinaryPacketReader.h"
#include "engine/PacketError.h"
#include "engine/PacketFormat.h"

namespace engine {

namespace {

bool IsXmlBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

PacketKind PacketKindOf(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size >= 4 && std::memcmp(bytes, packet::Signature, 4) == 0) return PacketKind::Binary;
  if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) return PacketKind::Xml;
  size_t i = 0;
  while (i < size && IsXmlBlank(bytes[i])) ++i;
  if (i < size && bytes[i] == '<') return PacketKind::Xml;
  ThrowPacketError(size < 4 ? "too short to be a data packet"
                            : "neither a binary packet (96 19 E0 BD) nor an XML packet ('<')");
}

void CheckPacketStart(const void* data, size_t size) {
  // An XML packet's faults can lie anywhere: only its parser tells them.
  if (PacketKindOf(data, size) == PacketKind::Binary) CheckBinaryPacketMetadata(data, size);
}

}  // namespace engine
