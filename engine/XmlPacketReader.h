// Reader of XML data packets.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/PacketContents.h"
#include "engine/XmlRowPieces.h"

namespace engine {

// Throws EDBClient naming the XML line of whatever it cannot accept.
// `threads` says how many rows are shared among threads (XmlRowPieces.h),
// which reads them alike.
PacketContents ReadXmlPacket(const void* data, size_t size, const XmlRowThreads& threads = XmlRowThreads::Machine());

// The two ways ReadXmlPacket reads, apart for tests. In place: the rows are
// read from the packet without a tree, when they are of the plain shape
// writers produce; nothing when they are not, or the packet holds a fault.
// Through the tree: any packet the XML parser reads.
std::optional<PacketContents> ReadXmlPacketInPlace(const void* data, size_t size,
                                                   const XmlRowThreads& threads = XmlRowThreads::Machine());
PacketContents ReadXmlPacketThroughTree(const void* data, size_t size);

}  // namespace engine
