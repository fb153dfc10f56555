// Writers of binary and XML data packets. What they write the readers read
// back identically; every record is written as an unchanged, visible row.
#pragma once

#include <string>

#include "engine/PacketContents.h"

namespace engine {

std::string WriteBinaryPacket(const PacketContents& contents);
// ANSI (code page 950, no encoding declaration) or UTF-8.
std::string WriteXmlPacket(const PacketContents& contents, bool utf8);

}  // namespace engine
