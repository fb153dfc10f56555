// Loading a shared object with dlopen.
#include "db/EngineLibrary.h"

#include <dlfcn.h>

#include "rtl/FileNames.h"

// Passes each call straight to the dynamic linker; RTLD_NOW makes unresolved functions fail the
// open, not a later call.
void* OpenEngineLibrary(const AnsiString& path) {
  return dlopen(AnsiToOsPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* EngineLibraryFunction(void* library, const char* name) { return dlsym(library, name); }

void CloseEngineLibrary(void* library) { dlclose(library); }
