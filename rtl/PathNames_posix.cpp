// TPosixPathNames: name parts converted one by one, and the executable's
// folder kept as the system gave it.
#include "rtl/PathNames_posix.h"

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    // E0 and F0 raise the lower bound to keep out overlong forms, ED and F4 lower the upper one:
    // ED A0 80 would spell the surrogate U+D800, so after ED the second byte stops at 9F.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b < 0x80) n = 1;
    else if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
      n = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end fails here, which also keeps s[i + k] below inside the view.
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += n;
  }
  return true;
}

// Each part is judged by itself, so one folder in Big5 does not stop its UTF-8 neighbours from
// being converted. Slashes are copied as they come, so empty parts, as in "/a//b", survive.
AnsiString PartsToAnsi(std::string_view osPath) {
  AnsiString out;
  out.reserve(osPath.size());
  while (true) {
    const size_t slash = osPath.find('/');
    const std::string_view part = osPath.substr(0, slash);
    out += IsUtf8(part) ? Utf8ToAnsi(part) : AnsiString(part);
    if (slash == std::string_view::npos) return out;
    out += '/';
    osPath.remove_prefix(slash + 1);
  }
}

}  // namespace

// Members are initialised in the order they are declared, and that order matters: AnsiFolder_ is
// made from OsFolder_, and ToAnsi reads both. Without a '/' rfind gives npos, npos + 1 wraps to 0,
// and the folder is empty.
TPosixPathNames::TPosixPathNames(std::string_view executablePath)
    : OsFolder_(executablePath.substr(0, executablePath.rfind('/') + 1)),
      AnsiFolder_(PartsToAnsi(OsFolder_)),
      ExecutablePath_(ToAnsi(executablePath)) {}

AnsiString TPosixPathNames::ToAnsi(std::string_view osPath) const {
  if (!OsFolder_.empty() && osPath.substr(0, OsFolder_.size()) == OsFolder_)
    return AnsiFolder_ + PartsToAnsi(osPath.substr(OsFolder_.size()));
  return PartsToAnsi(osPath);
}

// The folder ends in '/', so the prefix matches whole names only: "/opt/app/" does not match
// "/opt/app2/x".
std::string TPosixPathNames::ToOs(std::string_view path) const {
  if (!AnsiFolder_.empty() && path.substr(0, AnsiFolder_.size()) == AnsiFolder_)
    return OsFolder_ + AnsiToUtf8(path.substr(AnsiFolder_.size()));
  return AnsiToUtf8(path);
}
