// The engine object and the library's one exported function.
#include <memory>
#include <new>

#include "engine/RecordEngine.h"
#include "engine/Table.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

class RecordEngine final : public IRecordEngine {
 public:
  std::unique_ptr<ITable> OpenPacket(const void* data, size_t size) override {
    try {
      return std::make_unique<Table>(ReadPacket(data, size));
    } catch (const std::bad_alloc&) {
      // Everything built so far is gone by now; the message is short
      // enough to need no allocation of its own.
      throw EOutOfMemory(rtlconsts::SOutOfMemory);
    }
  }
};

}  // namespace

}  // namespace engine

extern "C" QUILLMARK_ENGINE_EXPORT engine::IRecordEngine* QuillmarkCreateEngine() {
  static engine::RecordEngine instance;
  return &instance;
}
