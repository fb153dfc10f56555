// Reader of XML data packets.
#pragma once

#include <cstddef>

#include "engine/PacketContents.h"

namespace engine {

// Throws EDBClient naming the XML line of whatever it cannot accept.
PacketContents ReadXmlPacket(const void* data, size_t size);

}  // namespace engine
