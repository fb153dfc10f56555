// Loading a shared library and finding a function in it, as the operating
// system does it (EngineLibrary_<platform>.cpp).
#pragma once

#include "rtl/AnsiString.h"

// The library at `path`, loaded with everything it needs; null when it
// cannot be loaded.
void* OpenEngineLibrary(const AnsiString& path);
// The address of the exported function `name`; null when there is none.
void* EngineLibraryFunction(void* library, const char* name);
void CloseEngineLibrary(void* library);
