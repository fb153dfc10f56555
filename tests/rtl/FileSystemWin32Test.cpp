// Files as Windows sees them: wide names reached from code page 950, names
// matched without regard to case, the module's path, the system's texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "rtl/FileNames.h"

namespace {

// Checks the file-name functions against the real Windows file system. The fixture gives each of
// its tests a fresh directory and deletes it afterwards. Entries are made through std::filesystem
// and then asked for through AnsiString functions, so both sides must mean the same entry. The
// last two tests need no directory: they look at the running program's own path and at the
// system's error texts.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time apart, and the test name
    // does so for the tests within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("rtltest-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The directory as code page 950 text, ending in a backslash.
  AnsiString Dir() const {
    // The path leaves as UTF-16 and is converted in one step, so a character outside ASCII in the
    // temporary path becomes its code page 950 bytes.
    std::u16string units(dir_.u16string());
    return Utf16ToAnsi(units) + "\\";
  }
  std::filesystem::path dir_;
};

TEST_F(TempDir, FileExistsIsFalseForDirectoriesAndMissingEntries) {
  std::ofstream(dir_ / "stubroll.cds") << "x";
  std::filesystem::create_directory(dir_ / "sub");
  EXPECT_TRUE(FileExists(Dir() + "stubroll.cds"));
  EXPECT_FALSE(FileExists(Dir() + "sub"));
  EXPECT_FALSE(FileExists(Dir() + "missing"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(TempDir, NamesMatchWithoutRegardToCase) {
  std::ofstream(dir_ / "StubRoll.CDS") << "x";
  struct Case { const char* name; const char* asked; };
  const Case cases[] = {
      {"lower", "stubroll.cds"},
      {"upper", "STUBROLL.CDS"},
      {"as written", "StubRoll.CDS"},
  };
  for (const Case& c : cases) EXPECT_TRUE(FileExists(Dir() + c.asked)) << c.name;
}

TEST_F(TempDir, Big5NamesReachTheFileSystemAsTheirCharacters) {
  // 許功: in code page 950 both characters end in a backslash byte, which
  // must not split the name.
  std::filesystem::create_directory(dir_ / L"\u8A31\u529F");
  std::ofstream(dir_ / L"\u8A31\u529F" / "stubroll.cds") << "x";
  const AnsiString exe = Dir() + "\xB3\x5C\xA5\x5C\\Quillmark.exe";
  EXPECT_EQ(ExtractFilePath(exe), Dir() + "\xB3\x5C\xA5\x5C\\");
  EXPECT_TRUE(FileExists(ExtractFilePath(exe) + "stubroll.cds"));
  // Here 5C is only the second byte of 許, so the text asks for one file, 許stubroll.cds, directly
  // in the directory. Code that took that byte for a separator would look for a folder instead.
  EXPECT_FALSE(FileExists(Dir() + "\xB3\x5C" "stubroll.cds"));
}

// Names made absolute against the working directory, which the test moves
// into its temporary folder for the while: "." and ".." resolved, the
// drive put in front of a name from the root.
TEST_F(TempDir, ExpandFileNameResolvesANameAgainstTheWorkingDirectory) {
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::create_directory(dir_ / "sub");
  std::filesystem::current_path(dir_ / "sub");
  const AnsiString here = Dir() + "sub\\";
  struct Case {
    const char* name;
    AnsiString fileName;
    AnsiString expanded;
  };
  const Case cases[] = {
      {"relative name", "stubroll.cds", here + "stubroll.cds"},
      {"dot folders", ".\\..\\sub\\stubroll.cds", here + "stubroll.cds"},
      {"the folder above", "..\\stubroll.cds", Dir() + "stubroll.cds"},
      {"Big5 name ending in a backslash byte", "\xB3\x5C", here + "\xB3\x5C"},
      {"absolute name", "C:\\data\\stubroll.cds", "C:\\data\\stubroll.cds"},
      {"from the root of the drive", "\\data\\stubroll.cds", Dir().substr(0, 2) + "\\data\\stubroll.cds"},
      {"empty name", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.fileName), c.expanded) << c.name;
  std::filesystem::current_path(was);
}

TEST(ExecutablePath, IsTheRunningTestProgramWithItsDrive) {
  const AnsiString exe = GetExecutablePath();
  ASSERT_GE(exe.size(), 3u);
  // With the drive letter at index 0, the colon and backslash sit at 1 and 2, which is why at
  // least three characters are asserted first.
  EXPECT_EQ(exe.substr(1, 2), ":\\");
  EXPECT_TRUE(SameText(ExtractFileName(exe), "rtl_tests.exe")) << exe;
  EXPECT_TRUE(FileExists(exe));
}

TEST(SysErrorMessage, IsTheSystemsTextWithoutTrailingFullStopOrBlank) {
  for (DWORD code : {ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}) {
    const AnsiString text = SysErrorMessage(static_cast<int>(code));
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_NE(text.back(), '.') << code;
    EXPECT_NE(text.back(), ' ') << code;
    EXPECT_NE(text.back(), '\n') << code;
  }
  EXPECT_NE(SysErrorMessage(ERROR_SHARING_VIOLATION), SysErrorMessage(ERROR_FILE_NOT_FOUND));
}

}  // namespace
