// Reading a data file whole, with the file held open read-only and under an
// exclusive lock from the open until the reader is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "rtl/AnsiString.h"

struct TMemoryBlock {
  // Blocks come from the C heap (aligned as the platform's reader likes).
  struct Free {
    void operator()(char* data) const { std::free(data); }
  };
  std::unique_ptr<char[], Free> Data;
  size_t Size = 0;
};

class TPacketFile {
 public:
  // Opens read-only and takes an exclusive lock without waiting; a file that
  // cannot be opened, or that another holder has, raises
  // "Cannot open file \"%s\". %s" with the full path and the system's text.
  explicit TPacketFile(const AnsiString& fileName);
  ~TPacketFile();
  TPacketFile(const TPacketFile&) = delete;
  TPacketFile& operator=(const TPacketFile&) = delete;

  // The whole content from start to end; raises "Error creating variant or
  // safe array" when no block that large can be had.
  TMemoryBlock ReadAll();

 private:
  // A file descriptor on Linux, a HANDLE on Windows; -1 is "none" on both.
  std::intptr_t Handle_ = -1;
};

// The name with the working directory in front when it is not absolute.
AnsiString ExpandFileName(const AnsiString& fileName);
