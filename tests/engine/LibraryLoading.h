// Loading the engine's shared library as the operating system does it, for
// the tests of the library itself (LibraryLoading_<platform>.cpp).
#pragma once

#include <string>

namespace enginetest {

// The library at `path`; null when it cannot be loaded (LastLoadError says
// why).
void* OpenLibrary(const std::string& path);
// The address of the exported function `name`; null when there is none.
void* Function(void* library, const char* name);
void CloseLibrary(void* library);
std::string LastLoadError();

}  // namespace enginetest
