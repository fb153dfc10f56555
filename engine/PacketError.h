// The engine's errors for packets it rejects, naming what is wrong and where.
#pragma once

#include <cstddef>
#include <string_view>

#include "rtl/AnsiString.h"

namespace engine {

// "Invalid data packet at byte N: what"
[[noreturn]] void ThrowBinaryPacketError(size_t offset, std::string_view what);
// "Invalid XML data packet at line N: what"
[[noreturn]] void ThrowXmlPacketError(size_t line, std::string_view what);
// "Invalid data packet: what", for faults with no position.
[[noreturn]] void ThrowPacketError(std::string_view what);

// Quotes a name for a message: 'NAME'.
AnsiString Quoted(std::string_view name);

}  // namespace engine
