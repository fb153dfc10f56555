// Reader of binary data packets (layout in PacketFormat.h).
#pragma once

#include <cstddef>

#include "engine/PacketContents.h"

namespace engine {

// Throws EDBClient naming the byte offset of whatever it cannot accept.
PacketContents ReadBinaryPacket(const void* data, size_t size);

}  // namespace engine
