// LoadFromFile on what only Linux has in this form: named pipes in the file
// system, address space limits and forked children.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "LoadFromFileTest.h"
#include "rtl/FileNames.h"
#include "support/CaseNames.h"
#include "support/ErrorMessage.h"

namespace {

// What is not a regular file is no data file: the start's FileExists says
// so, and a load or a re-read refuses it with the system's reason, keeping
// the records in use, without ever reading a pipe or a device. (An alarm
// ends the test should an open or a read wait.)
struct NotAFile {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;
};

void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class NotAFiles : public LoadFromFileTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFiles, AreMissingAtStartAndAnOpenErrorAtLoadAndReRead) {
  const NotAFile& c = GetParam();
  Load(NumberedPacket(3));
  const std::string path = Dir.Name("stubroll.cds");
  ASSERT_EQ(unlink(path.c_str()), 0);
  c.make(path);
  EXPECT_FALSE(FileExists(path));
  const std::string expected = "Cannot open file \"" + path + "\". " + c.reason;
  alarm(10);
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->ReloadFromFile(path); }), expected);
  EXPECT_EQ(ClientDataSet1->RecordCount(), 3) << "the records in use stay";
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->LoadFromFile(path); }), expected);
  alarm(0);
  EXPECT_FALSE(ClientDataSet1->Active());
}

const NotAFile NotAFileTable[] = {
    {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     "No such device or address"},
    {"a link to a device", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
     "No such device or address"},
    {"a link to a named pipe",
     [](const std::string& path) {
       const std::string pipe = path + ".pipe";
       ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
       ASSERT_EQ(symlink(pipe.c_str(), path.c_str()), 0);
     },
     "No such device or address"},
    {"a link to itself", [](const std::string& path) { ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0); },
     "Too many levels of symbolic links"},
    {"a link to nothing",
     [](const std::string& path) { ASSERT_EQ(symlink((path + ".gone").c_str(), path.c_str()), 0); },
     "No such file or directory"},
};

INSTANTIATE_TEST_SUITE_P(LoadFromFile, NotAFiles, ::testing::ValuesIn(NotAFileTable), RowName());

// No block as large as the file can be had: the process's address space is
// capped below its size (in a child process, so the cap goes with it).
TEST_F(LoadFromFileTest, AFileTooLargeForMemoryIsTheSafeArrayError) {
  std::string path = Dir.Path() + "/huge.cds";
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{8} << 30), 0);  // sparse: takes no disk space
  close(fd);
  auto loadUnderACap = [&] {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlim_t cap = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{1} << 30);
    struct rlimit limit = {cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    std::string message = MessageOf([&] { ClientDataSet1->LoadFromFile(path); });
    bool closed = !ClientDataSet1->Active() && !Held(path);
    _exit(message == "Error creating variant or safe array" && closed ? 0 : 1);
  };
  EXPECT_EXIT(loadUnderACap(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
