// Loading a DLL with LoadLibraryW, its name converted from code page 950.
#include "db/EngineLibrary.h"

#include <windows.h>

#include "rtl/WideText_win32.h"

void* OpenEngineLibrary(const AnsiString& path) {
  // No dialog box from the system when the library or one it needs is
  // missing: the caller reports that in its own words.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryW(ToWide(path).c_str());
  SetErrorMode(previous);
  return reinterpret_cast<void*>(module);
}

void* EngineLibraryFunction(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseEngineLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
