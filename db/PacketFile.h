// Reading a data file whole, with the file held open read-only and under an
// exclusive lock from the open until the reader is gone.
#pragma once

#include <cstdint>

#include "db/FileContent.h"
#include "rtl/AnsiString.h"

class TPacketFile {
 public:
  // Opens read-only and takes an exclusive lock without waiting; a file that
  // cannot be opened, or that another holder has, raises
  // "Cannot open file \"%s\". %s" with the full path and the system's text.
  explicit TPacketFile(const AnsiString& fileName);
  ~TPacketFile();
  TPacketFile(const TPacketFile&) = delete;
  TPacketFile& operator=(const TPacketFile&) = delete;

  // The whole content from start to end, to be let go before this file;
  // raises "Error creating variant or safe array" when it can be neither
  // mapped nor copied into a block that large.
  TFileContent ReadAll();

 private:
  // A file descriptor on Linux, a HANDLE on Windows; -1 is "none" on both.
  std::intptr_t Handle_ = -1;
  AnsiString FileName_;
};
