// Reader of XML data packets.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/PacketContents.h"

namespace engine {

// Throws EDBClient naming the XML line of whatever it cannot accept.
PacketContents ReadXmlPacket(const void* data, size_t size);

// The two ways ReadXmlPacket reads, apart for tests. In place: the rows are
// read from the packet without a tree, when they are of the plain shape
// writers produce; nothing when they are not, or the packet holds a fault.
// Through the tree: any packet the XML parser reads.
std::optional<PacketContents> ReadXmlPacketInPlace(const void* data, size_t size);
PacketContents ReadXmlPacketThroughTree(const void* data, size_t size);

}  // namespace engine
