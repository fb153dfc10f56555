// Text as the wide-character calls of Windows take and give it: UTF-16 in
// wchar_t (16 bits there), to and from code page 950. Every Windows file of
// ours that meets a W call converts here (defined in AnsiConversion_win32.cpp).
#pragma once

#include <string>
#include <string_view>

#include "rtl/AnsiString.h"

std::wstring ToWide(std::string_view ansi);
AnsiString FromWide(std::wstring_view wide);

// A wide string's own UTF-16 units.
inline std::u16string_view ToUtf16(std::wstring_view wide) {
  return {reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
}
