// The db tests' system calls on Linux: mkdtemp, flock and errno texts.
#include "FileHolding.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

// Stands in for another program by means of flock. Holder keeps an exclusive lock for its
// lifetime, and Held tries for the same lock without waiting. Such a lock belongs to one opening
// of the file, so Held notices a Holder even within the same process.
const char PathSeparator = '/';

std::string MakeTempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-db-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot make a temporary directory");
  return made;
}

bool Held(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  // A file that cannot be opened, such as a missing one, counts as not held.
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  // Also gives up the lock, if the attempt got it.
  close(fd);
  return held;
}

Holder::Holder(const std::string& path) : Handle_(open(path.c_str(), O_RDONLY)) {
  if (Handle_ < 0 || flock(static_cast<int>(Handle_), LOCK_EX | LOCK_NB) != 0)
    throw std::runtime_error("cannot hold");
}

Holder::~Holder() { close(static_cast<int>(Handle_)); }

std::string OpenFailureText(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::Held: return "Resource temporarily unavailable";
    case OpenFailure::Missing: return "No such file or directory";
    case OpenFailure::Directory: return "Is a directory";
  }
  return {};
}
