// libFuzzer target: the binary packet reader on arbitrary bytes. Rows taken
// the plain way must read exactly as value by value, also when decoded on
// several threads in chunks of 64 rows, and all must refuse the same
// packets with the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzTable.h"
#include "engine/BinaryPacketReader.h"

namespace {

// The packet's dump, or the message it is refused with.
std::string ReadAs(const uint8_t* data, size_t size, engine::BinaryRows how,
                   std::optional<engine::PacketContents>& contents,
                   const engine::RowThreads& threads = engine::RowThreads::One()) {
  try {
    contents = engine::ReadBinaryPacket(data, size, how, nullptr, threads);
    return "read:\n" + tools::DumpPacket(*contents);
  } catch (const EDBClient& e) {
    return "refused: " + std::string(e.Message());
  }
}

// The stored bytes alike: fixed values, or offsets and arena.
bool SameBytes(const engine::Column& a, const engine::Column& b) {
  // memcmp is not to be given the null of an empty column.
  auto same = [](const void* x, const void* y, size_t n) { return n == 0 || std::memcmp(x, y, n) == 0; };
  if (a.Count() != b.Count()) return false;
  if (!a.IsVariable()) return same(a.FixedData(), b.FixedData(), size_t(a.Count()) * a.Width());
  return same(a.Offsets(), b.Offsets(), (size_t(a.Count()) + 1) * sizeof(uint32_t)) &&
         a.ArenaSize() == b.ArenaSize() && same(a.Arena(), b.Arena(), a.ArenaSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<engine::PacketContents> plain, valueByValue, inChunks;
  std::string a = ReadAs(data, size, engine::BinaryRows::PlainWherePossible, plain);
  std::string b = ReadAs(data, size, engine::BinaryRows::ValueByValue, valueByValue);
  if (a != b) std::abort();
  std::string c = ReadAs(data, size, engine::BinaryRows::PlainWherePossible, inChunks, {4, 64, 0});
  if (c != a) std::abort();
  if (plain) {
    for (size_t k = 0; k < plain->Store.ColumnCount(); ++k) {
      const engine::Column &one = plain->Store.At(k), &chunked = inChunks->Store.At(k);
      if (one.NullCount() != valueByValue->Store.At(k).NullCount() || chunked.NullCount() != one.NullCount())
        std::abort();
      if (!SameBytes(one, chunked)) std::abort();
    }
    ExerciseTable(std::move(*plain));
  }
  return 0;
}
