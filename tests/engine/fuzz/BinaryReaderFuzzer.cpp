// libFuzzer target: the binary packet reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzTable.h"
#include "engine/BinaryPacketReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ExerciseTable(engine::ReadBinaryPacket(data, size));
  } catch (const EDBClient&) {
  }
  return 0;
}
