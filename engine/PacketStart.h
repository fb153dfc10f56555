// Telling a packet's format from its first bytes, and refusing a packet
// whose first bytes already say it cannot be read, before the rest of it is
// touched.
#pragma once

#include <cstddef>

namespace engine {

enum class PacketKind { Binary, Xml };

// The format the first bytes announce: the binary signature, or '<' after
// optional white space or a UTF-8 byte-order mark. Throws EDBClient for
// anything else.
PacketKind PacketKindOf(const void* data, size_t size);

// Throws what reading the packet would throw for a fault its first bytes
// show: no packet at all, or a binary packet whose header or metadata does
// not fit the bytes it has. Touches only those first bytes.
void CheckPacketStart(const void* data, size_t size);

}  // namespace engine
