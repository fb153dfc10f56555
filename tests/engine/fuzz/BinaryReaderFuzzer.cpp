// libFuzzer target: the binary packet reader on arbitrary bytes. Rows taken
// the plain way must read exactly as value by value, and both ways must
// refuse the same packets with the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzTable.h"
#include "engine/BinaryPacketReader.h"

namespace {

// The packet's dump, or the message it is refused with.
std::string ReadAs(const uint8_t* data, size_t size, engine::BinaryRows how,
                   std::optional<engine::PacketContents>& contents) {
  try {
    contents = engine::ReadBinaryPacket(data, size, how);
    return "read:\n" + tools::DumpPacket(*contents);
  } catch (const EDBClient& e) {
    return "refused: " + std::string(e.Message());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<engine::PacketContents> plain, valueByValue;
  std::string a = ReadAs(data, size, engine::BinaryRows::PlainWherePossible, plain);
  std::string b = ReadAs(data, size, engine::BinaryRows::ValueByValue, valueByValue);
  if (a != b) std::abort();
  if (plain) {
    for (size_t k = 0; k < plain->Store.ColumnCount(); ++k)
      if (plain->Store.At(k).NullCount() != valueByValue->Store.At(k).NullCount()) std::abort();
    ExerciseTable(std::move(*plain));
  }
  return 0;
}
