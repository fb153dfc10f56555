// The engine object.
#include "engine/Engine.h"

#include <memory>

#include "engine/OutOfMemory.h"
#include "engine/PacketStart.h"
#include "engine/Table.h"

namespace engine {

namespace {

// Holds no state of its own: each open parses its packet into a new table that the caller owns.
class RecordEngine final : public IRecordEngine {
 public:
  std::unique_ptr<ITable> OpenPacket(const void* data, size_t size) override {
    return OutOfMemoryAsError([&] { return std::make_unique<Table>(ReadPacket(data, size)); });
  }
  void CheckPacketStart(const void* data, size_t size) override {
    // The qualifier is needed: unqualified, the name would find this method and recurse.
    OutOfMemoryAsError([&] { engine::CheckPacketStart(data, size); });
  }
  std::unique_ptr<ITable> OpenMappedPacket(const void* data, size_t size) override {
    return OutOfMemoryAsError([&] {
      // Lives only until this lambda returns, so the table must not keep its address.
      PacketPages pages(data, size);
      return std::make_unique<Table>(ReadPacket(data, size, &pages));
    });
  }
};

}  // namespace

IRecordEngine* TheRecordEngine() {
  // Built once, on the first call, even when threads race; callers never delete it.
  static RecordEngine instance;
  return &instance;
}

}  // namespace engine
