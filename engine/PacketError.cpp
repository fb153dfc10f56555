// The engine's packet errors: EDBClient with the engine's own text.
#include "engine/PacketError.h"

#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace engine {

void ThrowBinaryPacketError(size_t offset, std::string_view what) {
  // The offset counts from 0: ByteReader passes its position before advancing, so a failed first
  // read reports byte 0.
  throw EDBClient(Format("Invalid data packet at byte %s: %s", {UIntToStr(offset), what}));
}

void ThrowXmlPacketError(size_t line, std::string_view what) {
  throw EDBClient(Format("Invalid XML data packet at line %s: %s", {UIntToStr(line), what}));
}

void ThrowPacketError(std::string_view what) {
  throw EDBClient(Format("Invalid data packet: %s", {what}));
}

// Quotes inside the name are not doubled, so O'X becomes 'O'X': fit for messages, not for parsing
// back.
AnsiString Quoted(std::string_view name) { return Format("'%s'", {name}); }

}  // namespace engine
