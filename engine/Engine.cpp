// The engine object and the library's one exported function.
#include <memory>

#include "engine/OutOfMemory.h"
#include "engine/RecordEngine.h"
#include "engine/Table.h"

namespace engine {

namespace {

class RecordEngine final : public IRecordEngine {
 public:
  std::unique_ptr<ITable> OpenPacket(const void* data, size_t size) override {
    return OutOfMemoryAsError([&] { return std::make_unique<Table>(ReadPacket(data, size)); });
  }
};

}  // namespace

}  // namespace engine

extern "C" QUILLMARK_ENGINE_EXPORT engine::IRecordEngine* QuillmarkCreateEngine() {
  static engine::RecordEngine instance;
  return &instance;
}
