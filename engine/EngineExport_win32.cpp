// The library's one export on Windows: the one name in the DLL's export
// table.
#include "engine/Engine.h"

extern "C" __declspec(dllexport) engine::IRecordEngine* QuillmarkCreateEngine() {
  return engine::TheRecordEngine();
}
