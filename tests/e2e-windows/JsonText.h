// UTF-16 text as a JSON string in UTF-8, for the helpers the end-to-end
// tests run inside Wine (their output is one JSON object a line).
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

inline std::string Utf8(const wchar_t* text, size_t length) {
  if (length == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

inline std::string Json(const wchar_t* text, size_t length) {
  std::string out = "\"";
  for (unsigned char c : Utf8(text, length)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

inline std::string Json(const std::wstring& text) { return Json(text.data(), text.size()); }
