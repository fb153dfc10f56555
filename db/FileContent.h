// The bytes of a data file in hand (TPacketFile::ReadAll gives them), and
// their reading, watched where they are a mapping of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"

// The whole content of a file: a read-only mapping of it where the system
// allows, else a copy in a block of our own. A mapping is let go when this
// is, which must be before the file is closed; nothing read from it may keep
// a pointer into it.
class TFileContent {
 public:
  TFileContent() = default;
  ~TFileContent();
  TFileContent(TFileContent&& other) noexcept { Swap(other); }
  TFileContent& operator=(TFileContent&& other) noexcept {
    TFileContent gone(std::move(other));
    Swap(gone);
    return *this;
  }

  const char* Data() const { return Data_; }
  size_t Size() const { return Size_; }
  bool Mapped() const { return View_ != nullptr; }

  // Hands the bytes to `look`, then to `read`. A mapping is read in ahead
  // of `read` but not of `look`, which is meant to see only the first
  // bytes: a file that `look` refuses from them is not read through. A
  // mapping is watched while both run, on whatever threads they read from:
  // a page the file no longer holds reads as zeros rather than ending the
  // process, and a file cut or rewritten meanwhile (a writer that ignores
  // the lock) then raises "Cannot read file \"%s\". %s" with the full path,
  // in place of whatever they returned or raised.
  using TReader = std::function<void(const char* data, size_t size)>;
  void Read(const TReader& look, const TReader& read) const;

 private:
  friend class TPacketFile;
  struct Free {
    void operator()(char* data) const { std::free(data); }
  };
  void Swap(TFileContent& other) noexcept;
  // What the platforms' ReadAll hand back: a mapping of the file `handle`
  // (with its size and modification time when mapped, for FileChanged), or
  // a copy of `size` bytes in `block`.
  static TFileContent OfMapping(void* view, size_t size, std::intptr_t handle, const AnsiString& fileName,
                                int64_t stampSize = 0, int64_t stampTime = 0);
  static TFileContent OfCopy(char* block, size_t size);
  // Whether the file is no longer what was mapped (per platform).
  bool FileChanged() const;
  // Asks for the whole mapping's pages at once rather than a fault at each
  // first touch where the engine does not bring them in itself as it reads
  // (per platform; only advice).
  void ReadAhead() const;
  void Unmap() noexcept;

  const char* Data_ = nullptr;
  size_t Size_ = 0;
  std::unique_ptr<char[], Free> Block_;  // the copy, from the C heap
  void* View_ = nullptr;                 // the mapping, or null
  // For the check after a mapping is read: the file (owned by its
  // TPacketFile), its name as given, and its size and modification time
  // when it was mapped.
  std::intptr_t Handle_ = -1;
  AnsiString FileName_;
  int64_t StampSize_ = 0;
  int64_t StampTime_ = 0;
};
