// libFuzzer target: the XML packet reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzTable.h"
#include "engine/XmlPacketReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ExerciseTable(engine::ReadXmlPacket(data, size));
  } catch (const EDBClient&) {
  }
  return 0;
}
