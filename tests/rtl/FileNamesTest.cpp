// Directory parts of paths in code page 950, file tests, the application title.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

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

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rtltestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

TEST_F(TempDir, FileExistsIsFalseForDirectoriesAndMissingEntries) {
  std::ofstream(dir_ + "/stubroll.cds") << "x";
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  EXPECT_TRUE(FileExists(OsPathToAnsi(dir_ + "/stubroll.cds")));
  EXPECT_FALSE(FileExists(OsPathToAnsi(dir_ + "/sub")));
  EXPECT_FALSE(FileExists(OsPathToAnsi(dir_ + "/missing")));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(TempDir, Big5NamesReachTheFileSystemAsUtf8) {
  // The directory is named 許功 on disk (UTF-8); in code page 950 both
  // characters end in a backslash byte.
  const std::string osDir = dir_ + "/\u8A31\u529F";
  ASSERT_EQ(mkdir(osDir.c_str(), 0755), 0);
  std::ofstream(osDir + "/stubroll.cds") << "x";
  const AnsiString exe = OsPathToAnsi(osDir + "/Quillmark");
  EXPECT_NE(exe.find("\xB3\x5C\xA5\x5C"), AnsiString::npos);
  EXPECT_TRUE(FileExists(ExtractFilePath(exe) + "stubroll.cds"));
}

TEST(ExecutablePath, IsTheRunningTestBinary) {
  const AnsiString exe = GetExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '/');
  EXPECT_EQ(ExtractFileName(exe), "rtl_tests");
  EXPECT_TRUE(FileExists(exe));
}

TEST(SysErrorMessage, HasNoTrailingFullStopOrBlank) {
  const AnsiString text = SysErrorMessage(EACCES);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '.');
  EXPECT_NE(text.back(), ' ');
  EXPECT_EQ(text, "Permission denied");
}

}  // namespace
