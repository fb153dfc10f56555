// libFuzzer target: the XML packet reader on arbitrary bytes. Whatever the
// reader takes in place must read exactly as through the parser's tree, and
// nothing the tree refuses may be taken in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "FuzzTable.h"
#include "engine/XmlPacketReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<engine::PacketContents> inPlace = engine::ReadXmlPacketInPlace(data, size);
  try {
    engine::PacketContents tree = engine::ReadXmlPacketThroughTree(data, size);
    if (inPlace && tools::DumpPacket(*inPlace) != tools::DumpPacket(tree)) std::abort();
    ExerciseTable(std::move(tree));
  } catch (const EDBClient&) {
    if (inPlace) std::abort();
  }
  return 0;
}
