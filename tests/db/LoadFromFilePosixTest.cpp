// LoadFromFile on what only Linux has in this form: named pipes in the file
// system, address space limits and forked children.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "LoadFromFileTest.h"
#include "support/ErrorMessage.h"

namespace {

// A named pipe in the file's place has no writer; the open must not wait for
// one, and it reads as empty. (An alarm ends the child should it wait.)
TEST_F(LoadFromFileTest, ANamedPipeReadsAsEmptyWithoutWaitingForAWriter) {
  std::string path = Dir.Path() + "/stubroll.cds";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  auto load = [&] {
    alarm(10);
    std::string message = MessageOf([&] { ClientDataSet1->LoadFromFile(path); });
    _exit(message == "ClientDataSet1: Missing data provider or data packet" ? 0 : 1);
  };
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(0), "");
}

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
