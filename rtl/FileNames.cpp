// File names in the ANSI code page: separators, directory and name parts,
// the application title. What the system says of files is in
// FileSystem_<platform>.cpp.
#include "rtl/FileNames.h"

bool IsPathDelimiter(std::string_view path, size_t index) {
  if (index >= path.size()) return false;
  char c = path[index];
  if (c == ':') {
    // Only a drive colon ("C:") separates; elsewhere a colon is part of a name.
    char d = path[0];
    return index == 1 && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'));
  }
  if (c != '/' && c != '\\') return false;
  return ByteType(path, index) != TMbcsByteType::mbTrailByte;
}

namespace {
// Position just after the last separator, 0 when there is none. One pass:
// a trail byte is skipped with its lead byte.
size_t AfterLastDelimiter(std::string_view path) {
  size_t after = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(b) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (b == '/' || b == '\\' || (b == ':' && IsPathDelimiter(path, i))) after = i + 1;
  }
  return after;
}
}  // namespace

AnsiString ExtractFilePath(std::string_view fileName) {
  return AnsiString(fileName.substr(0, AfterLastDelimiter(fileName)));
}

AnsiString ExtractFileName(std::string_view fileName) {
  return AnsiString(fileName.substr(AfterLastDelimiter(fileName)));
}

AnsiString TitleFromExeName(std::string_view exeName) {
  AnsiString name = ExtractFileName(exeName);
  size_t dot = name.find('.');
  if (dot != AnsiString::npos) name.resize(dot);
  if (name.empty()) return name;
  size_t first = (IsLeadByte(static_cast<unsigned char>(name[0])) && name.size() > 1) ? 2 : 1;
  return name.substr(0, first) + AnsiLowerCase(std::string_view(name).substr(first));
}
