// Directory parts of paths in code page 950 and the application title; what
// the system says of files is tested in FileSystem<Platform>Test.cpp.
#include <gtest/gtest.h>

#include "rtl/FileNames.h"

namespace {

TEST(ExtractFilePath, KeepsTheDirectoryWithItsLastSeparator) {
  struct Case { const char* name; AnsiString path; AnsiString dir; };
  const Case cases[] = {
      {"unix", "/opt/quill/Quillmark", "/opt/quill/"},
      {"backslashes", "C:\\Tools\\Quillmark.exe", "C:\\Tools\\"},
      {"drive only", "C:Quillmark.exe", "C:"},
      {"no directory", "Quillmark", ""},
      {"empty", "", ""},
      {"trailing separator", "/opt/quill/", "/opt/quill/"},
      {"mixed", "C:\\a/b\\c.exe", "C:\\a/b\\"},
      {"colon inside a unix name", "/tmp/a:b/prog", "/tmp/a:b/"},
      // 許 (B3 5C) and 功 (A5 5C): the 0x5C trail bytes are not separators.
      {"big5 trail backslash", "C:\\\xB3\x5C\xA5\x5C\\Quillmark.exe", "C:\\\xB3\x5C\xA5\x5C\\"},
      {"big5 trail backslash last", "C:\\Tools\\\xB3\x5C", "C:\\Tools\\"},
      {"big5 trail in unix path", "/home/\xB3\x5C/prog", "/home/\xB3\x5C/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.name;
    EXPECT_EQ(ExtractFilePath(c.path) + ExtractFileName(c.path), c.path) << c.name;
  }
}

TEST(ApplicationTitle, NameWithoutDirectoryCutAtFirstDotRestLowerCase) {
  struct Case { AnsiString exe; AnsiString title; };
  const Case cases[] = {
      {"/opt/quill/Quillmark", "Quillmark"},
      {"C:\\Tools\\QUILLMARK.EXE", "Quillmark"},
      {"/x/my.tool.v2", "my"},
      {"/x/quillMark", "quillmark"},
      {"/x/\xB3\x5C" "AB.exe", "\xB3\x5C" "ab"},
      {"/x/.hidden", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleFromExeName(c.exe), c.title) << c.exe;
}

}  // namespace
