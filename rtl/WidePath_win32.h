// The wide-character form of a name, as the W calls of Windows take it
// (defined in FileSystem_win32.cpp).
#pragma once

#include <string>

#include "rtl/AnsiString.h"

std::wstring WidePath(const AnsiString& path);
