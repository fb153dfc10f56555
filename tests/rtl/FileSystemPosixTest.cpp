// Files as Linux sees them: names in UTF-8, the executable's path, errno texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "rtl/FileNames.h"

namespace {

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
