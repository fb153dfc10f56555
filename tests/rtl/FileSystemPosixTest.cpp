// Files as Linux sees them: names in UTF-8, the executable's path, errno texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "rtl/FileNames.h"
#include "rtl/PathNames_posix.h"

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

bool IsFile(const std::string& osPath) {
  struct stat st;
  return stat(osPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Folders holding the executable: the name the path shows in code page 950,
// and the data file beside the executable reached with the folder's own
// bytes. In code page 950 "\xB3\x5C" is \u8A31 and "\xA5\x5C" is \u529F, both
// ending in a backslash byte.
struct ExecutableFolder {
  const char* Name;
  std::string OsFolder;    // below the test's temporary folder, as on disk
  AnsiString AnsiFolder;   // as the executable's path shows it
};

void PrintTo(const ExecutableFolder& f, std::ostream* os) { *os << f.Name; }

class ExecutableFolderTest : public TempDir, public ::testing::WithParamInterface<ExecutableFolder> {};

TEST_P(ExecutableFolderTest, TheDataFileBesideTheExecutableIsReachedThroughItsPath) {
  const ExecutableFolder& f = GetParam();
  const std::string osDir = dir_ + "/" + f.OsFolder;
  ASSERT_EQ(std::system(("mkdir -p '" + osDir + "'").c_str()), 0);
  std::ofstream(osDir + "/stubroll.cds") << "x";
  const TPosixPathNames names(osDir + "/Quillmark");

  const AnsiString exe = names.ExecutablePath();
  EXPECT_EQ(ExtractFilePath(exe), Utf8ToAnsi(dir_) + "/" + f.AnsiFolder + "/");
  EXPECT_EQ(ExtractFileName(exe), "Quillmark");
  const std::string data = names.ToOs(ExtractFilePath(exe) + "stubroll.cds");
  EXPECT_EQ(data, osDir + "/stubroll.cds");
  EXPECT_TRUE(IsFile(data));
  EXPECT_EQ(names.ToAnsi(data), ExtractFilePath(exe) + "stubroll.cds");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExecutableFolderTest,
    ::testing::Values(ExecutableFolder{"RawBig5", "\xB3\x5C", "\xB3\x5C"},
                      ExecutableFolder{"RawBig5TwoCharacters", "\xB3\x5C\xA5\x5C", "\xB3\x5C\xA5\x5C"},
                      ExecutableFolder{"Utf8", "\xE8\xA8\xB1", "\xB3\x5C"},
                      ExecutableFolder{"RawBig5InsideUtf8", "\xE5\x8A\x9F/\xB3\x5C", "\xA5\x5C/\xB3\x5C"},
                      ExecutableFolder{"Utf8InsideRawBig5", "\xB3\x5C/\xE5\x8A\x9F", "\xB3\x5C/\xA5\x5C"},
                      ExecutableFolder{"Ascii", "app", "app"},
                      ExecutableFolder{"NotInTheCodePage", "\xF0\x9F\x98\x80", "?"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The raw Big5 name and the UTF-8 name of the same character read alike in
// code page 950; the executable's own folder is the one meant.
TEST_F(TempDir, TheExecutablesRawFolderIsNotTakenForItsUtf8Spelling) {
  for (const char* folder : {"/\xB3\x5C", "/\xE8\xA8\xB1"}) {
    ASSERT_EQ(mkdir((dir_ + folder).c_str(), 0755), 0);
    std::ofstream(dir_ + folder + "/stubroll.cds") << folder;
  }
  const TPosixPathNames raw(dir_ + "/\xB3\x5C/Quillmark");
  const TPosixPathNames utf8(dir_ + "/\xE8\xA8\xB1/Quillmark");
  ASSERT_EQ(raw.ExecutablePath(), utf8.ExecutablePath());
  const AnsiString data = ExtractFilePath(raw.ExecutablePath()) + "stubroll.cds";
  EXPECT_EQ(raw.ToOs(data), dir_ + "/\xB3\x5C/stubroll.cds");
  EXPECT_EQ(utf8.ToOs(data), dir_ + "/\xE8\xA8\xB1/stubroll.cds");
}

// Away from the executable's folder, names are UTF-8 both ways, and a part
// that is not UTF-8 is kept as it stands.
TEST(PathNames, ElsewhereNamesAreUtf8AndBrokenUtf8IsKept) {
  const TPosixPathNames names("/opt/app/Quillmark");
  EXPECT_EQ(names.ToAnsi("/srv/\xE8\xA8\xB1/x"), "/srv/\xB3\x5C/x");
  EXPECT_EQ(names.ToOs("/srv/\xB3\x5C/x"), "/srv/\xE8\xA8\xB1/x");
  EXPECT_EQ(names.ToAnsi("/srv/\xB3\x5C/\xE8\xA8"), "/srv/\xB3\x5C/\xE8\xA8") << "a cut UTF-8 sequence";
  EXPECT_EQ(names.ToAnsi("/srv/\xC0\xAF"), "/srv/\xC0\xAF") << "an overlong '/'";
}

// Names made absolute against the working directory, which the test moves
// into its temporary folder for the while.
TEST_F(TempDir, ExpandFileNamePutsTheWorkingDirectoryBeforeARelativeName) {
  char* was = getcwd(nullptr, 0);
  ASSERT_NE(was, nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const AnsiString here = OsPathToAnsi(dir_) + "/";
  struct Case {
    const char* name;
    AnsiString fileName;
    AnsiString expanded;
  };
  const Case cases[] = {
      {"relative name", "stubroll.cds", here + "stubroll.cds"},
      {"relative folders", "sub/stubroll.cds", here + "sub/stubroll.cds"},
      {"Big5 name ending in a backslash byte", "\xB3\x5C", here + "\xB3\x5C"},
      {"absolute name", "/srv/data/stubroll.cds", "/srv/data/stubroll.cds"},
      {"empty name", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.fileName), c.expanded) << c.name;
  EXPECT_EQ(chdir(was), 0);
  std::free(was);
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
