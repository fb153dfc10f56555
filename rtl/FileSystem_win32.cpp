// Files as Windows sees them: wide-character names converted from and to
// code page 950, the module's own path, the system's message texts. The file
// system matches names without regard to letter case, and so do these calls.
#include "rtl/FileNames.h"
#include "rtl/WideText_win32.h"

#include <windows.h>

#include <string>

// The C library's narrow calls take names in the process's ANSI code page,
// which is the code page of every AnsiString.
std::string AnsiToOsPath(const AnsiString& fileName) { return fileName; }
AnsiString OsPathToAnsi(std::string_view osPath) { return AnsiString(osPath); }

bool FileExists(const AnsiString& fileName) {
  if (fileName.empty()) return false;
  DWORD attributes = GetFileAttributesW(ToWide(fileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

AnsiString GetExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  while (true) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return AnsiString();
    // A path that filled the buffer may have been cut: ask again with more room.
    if (n < buf.size()) return FromWide(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

AnsiString ExpandFileName(const AnsiString& fileName) {
  if (fileName.empty()) return fileName;
  const std::wstring name = ToWide(fileName);
  DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (n == 0) return fileName;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return fileName;
  return FromWide(std::wstring_view(full.data(), n));
}

AnsiString SysErrorMessage(int errorCode) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                           nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&text), 0,
                           nullptr);
  AnsiString message = (n > 0 && text) ? FromWide(std::wstring_view(text, n)) : AnsiString();
  if (text) LocalFree(text);
  while (!message.empty() &&
         (message.back() == '.' || message.back() == ' ' || message.back() == '\t' ||
          message.back() == '\r' || message.back() == '\n'))
    message.pop_back();
  return message;
}
