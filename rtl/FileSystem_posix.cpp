// Files as Linux sees them: names in UTF-8, the executable's path from
// /proc, the C library's error texts.
#include "rtl/FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

std::string AnsiToOsPath(const AnsiString& fileName) { return AnsiToUtf8(fileName); }
AnsiString OsPathToAnsi(std::string_view osPath) { return Utf8ToAnsi(osPath); }

bool FileExists(const AnsiString& fileName) {
  if (fileName.empty()) return false;
  struct stat st;
  if (stat(AnsiToOsPath(fileName).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

AnsiString GetExecutablePath() {
  std::vector<char> buf(4096);
  while (true) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return AnsiString();
    if (static_cast<size_t>(n) < buf.size()) return OsPathToAnsi(std::string_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

AnsiString SysErrorMessage(int errorCode) {
  char buf[256];
  const char* text = strerror_r(errorCode, buf, sizeof buf);
  AnsiString message = Utf8ToAnsi(text ? text : "");
  while (!message.empty() &&
         (message.back() == '.' || message.back() == ' ' || message.back() == '\t' ||
          message.back() == '\r' || message.back() == '\n'))
    message.pop_back();
  return message;
}
