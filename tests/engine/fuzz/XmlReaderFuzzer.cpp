// libFuzzer target: the XML packet reader on arbitrary bytes. Whatever the
// reader takes in place must read exactly as through the parser's tree, and
// nothing the tree refuses may be taken in place; the rows read in small
// pieces on several threads must read exactly as on one, every stored byte,
// and be taken in place exactly when one thread takes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzTable.h"
#include "engine/XmlPacketReader.h"

namespace {

// Every few bytes a piece, so that the borders fall everywhere.
const engine::XmlRowThreads SmallPieces{3, 24, 0};

std::string StoredBytes(const engine::RecordStore& s) {
  std::string out;
  for (size_t k = 0; k < s.ColumnCount(); ++k) {
    const engine::Column& c = s.At(k);
    for (uint32_t w = 0; w < (c.Count() + 63) / 64; ++w) {
      const uint64_t nulls = c.NullWord(w);
      out.append(reinterpret_cast<const char*>(&nulls), sizeof nulls);
    }
    if (c.IsVariable()) {
      out.append(reinterpret_cast<const char*>(c.Offsets()), (size_t(c.Count()) + 1) * sizeof(uint32_t));
      out.append(c.Arena(), c.ArenaSize());
    } else {
      out.append(c.FixedData(), size_t(c.Count()) * c.Width());
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<engine::PacketContents> inPlace =
      engine::ReadXmlPacketInPlace(data, size, engine::XmlRowThreads::One());
  std::optional<engine::PacketContents> inPieces = engine::ReadXmlPacketInPlace(data, size, SmallPieces);
  if (bool(inPlace) != bool(inPieces)) std::abort();
  if (inPlace && (tools::DumpPacket(*inPlace) != tools::DumpPacket(*inPieces) ||
                  StoredBytes(inPlace->Store) != StoredBytes(inPieces->Store)))
    std::abort();
  try {
    engine::PacketContents tree = engine::ReadXmlPacketThroughTree(data, size);
    if (inPlace && tools::DumpPacket(*inPlace) != tools::DumpPacket(tree)) std::abort();
    ExerciseTable(std::move(tree));
  } catch (const EDBClient&) {
    if (inPlace) std::abort();
  }
  return 0;
}
