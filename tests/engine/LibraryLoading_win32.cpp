// Loading a DLL on Windows: LoadLibraryW with the path's wide form,
// GetProcAddress.
#include "LibraryLoading.h"

#include <windows.h>

#include "rtl/WideText_win32.h"

namespace enginetest {

void* OpenLibrary(const std::string& path) { return LoadLibraryW(ToWide(path).c_str()); }
void* Function(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string LastLoadError() { return std::to_string(GetLastError()); }

}  // namespace enginetest
