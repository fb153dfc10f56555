// The db tests' system calls on Windows: CreateFileW sharing nothing, and the
// system's texts for the errors such an open meets.
#include "FileHolding.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "rtl/FileNames.h"
#include "rtl/WideText_win32.h"

const char PathSeparator = '\\';

namespace {

// A share mode of 0 works both ways: the open fails while another handle is open for reading, and
// while this one is open other opens fail. OPEN_EXISTING keeps a missing file from being created.
HANDLE OpenAlone(const std::string& path) {
  return CreateFileW(ToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string MakeTempDirectory() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quillmark-db-" + std::to_string(random()));
    // create_directory returns false for a name already there, and the loop then tries another
    // random one.
    if (std::filesystem::create_directory(dir)) return dir.string();
  }
  throw std::runtime_error("cannot make a temporary directory");
}

bool Held(const std::string& path) {
  HANDLE h = OpenAlone(path);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  // A missing file or a directory fails too, but with another error, and so does not count as
  // held.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

Holder::Holder(const std::string& path) : Handle_(reinterpret_cast<std::intptr_t>(OpenAlone(path))) {
  // When a constructor throws, its destructor does not run, so no invalid handle reaches
  // CloseHandle.
  if (reinterpret_cast<HANDLE>(Handle_) == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold");
}

Holder::~Holder() { CloseHandle(reinterpret_cast<HANDLE>(Handle_)); }

std::string OpenFailureText(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::Held: return SysErrorMessage(ERROR_SHARING_VIOLATION);
    case OpenFailure::Missing: return SysErrorMessage(ERROR_FILE_NOT_FOUND);
    case OpenFailure::Directory: return SysErrorMessage(ERROR_ACCESS_DENIED);
  }
  return {};
}
