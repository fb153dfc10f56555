// Files as Linux sees them: names as bytes, in UTF-8 where they are UTF-8,
// the executable's path from /proc, the C library's error texts.
#include "rtl/FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "rtl/PathNames_posix.h"

namespace {

// The link's bytes, untouched: no locale or conversion between.
std::string ReadExecutableLink() {
  std::vector<char> buf(4096);
  while (true) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

const TPosixPathNames& PathNames() {
  static const TPosixPathNames names(ReadExecutableLink());
  return names;
}

}  // namespace

std::string AnsiToOsPath(const AnsiString& fileName) { return PathNames().ToOs(fileName); }
AnsiString OsPathToAnsi(std::string_view osPath) { return PathNames().ToAnsi(osPath); }

bool FileExists(const AnsiString& fileName) {
  if (fileName.empty()) return false;
  struct stat st;
  if (stat(AnsiToOsPath(fileName).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

AnsiString GetExecutablePath() { return PathNames().ExecutablePath(); }

AnsiString ExpandFileName(const AnsiString& fileName) {
  if (fileName.empty() || fileName[0] == '/') return fileName;
  // The C library sizes the buffer to the directory, however deep.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return fileName;
  AnsiString directory = OsPathToAnsi(cwd);
  std::free(cwd);
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory + fileName;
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
