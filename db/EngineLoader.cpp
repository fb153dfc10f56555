// Loading the record engine's library beside the executable, once.
#include "db/EngineLoader.h"

#include "db/EngineLibrary.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"

namespace {

engine::IRecordEngine* Loaded = nullptr;     // from the library, kept until exit
engine::IRecordEngine* Installed = nullptr;  // put in place by a test

using CreateEngineFn = engine::IRecordEngine* (*)();

}  // namespace

engine::IRecordEngine& LoadRecordEngine() {
  if (Installed) return *Installed;
  if (Loaded) return *Loaded;
  AnsiString path = ExtractFilePath(GetExecutablePath()) + QUILLMARK_ENGINE_FILE_NAME;
  // The handle is never closed: the engine's objects live until exit.
  void* handle = OpenEngineLibrary(path);
  if (!handle) throw EDatabaseError(rtlconsts::SErrorLoadingEngine);
  auto create = reinterpret_cast<CreateEngineFn>(EngineLibraryFunction(handle, "QuillmarkCreateEngine"));
  engine::IRecordEngine* engine = nullptr;
  try {
    if (create) engine = create();
  } catch (...) {
    // A library that cannot make its engine is no engine at all.
  }
  if (!engine) {
    CloseEngineLibrary(handle);
    throw EDatabaseError(rtlconsts::SErrorLoadingEngine);
  }
  Loaded = engine;
  return *Loaded;
}

bool RecordEngineLoaded() { return Loaded != nullptr; }

void InstallRecordEngine(engine::IRecordEngine* engine) { Installed = engine; }
