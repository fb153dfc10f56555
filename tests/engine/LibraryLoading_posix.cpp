// Loading a shared library on Linux: dlopen, dlsym.
#include "LibraryLoading.h"

#include <dlfcn.h>

namespace enginetest {

void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Function(void* library, const char* name) { return dlsym(library, name); }
void CloseLibrary(void* library) { dlclose(library); }
std::string LastLoadError() {
  const char* error = dlerror();
  return error ? error : "";
}

}  // namespace enginetest
