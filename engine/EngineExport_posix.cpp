// The library's one export on Linux: the one symbol the shared object makes
// visible.
#include "engine/Engine.h"

extern "C" __attribute__((visibility("default"))) engine::IRecordEngine* QuillmarkCreateEngine() {
  return engine::TheRecordEngine();
}
