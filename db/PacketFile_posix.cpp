// Reading a data file whole under an exclusive lock, with the calls of Linux:
// open, flock, then mmap, its pages brought in by the engine a stretch at a
// time as it reads them, or, where the file cannot be mapped, pread into a
// block asked to be backed by huge pages.
#include "db/PacketFile.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "db/DBConsts.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/PageAdvice.h"

namespace {

[[noreturn]] void RaiseOpenError(const AnsiString& fileName, int error) {
  throw EFOpenError(
      Format(rtlconsts::SFOpenErrorEx, {ExpandFileName(fileName), SysErrorMessage(error)}));
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// The system's error for an entry that is not a regular file, 0 for a file:
// a directory is one; anything else is what opening a pipe or socket
// without a partner reports.
int NotAFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
}

// The last modification, in nanoseconds.
int64_t ModifiedAt(const struct stat& info) {
  return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// A block for `size` bytes of the file, or null. The read is the block's first
// touch, and on a virtual machine a fresh 4 KiB page can cost ten
// microseconds or more to fault in: a large block starts on a 2 MiB boundary
// and asks for transparent huge pages, so that it takes one fault per 2 MiB,
// and all its pages, the last piece's small ones too, are mapped in one call
// before the read. Both are only advice: where they are not taken, nothing
// changes but the time.
char* AllocateBlock(size_t size) {
  if (size < HugePageSize) return static_cast<char*>(std::malloc(size));
  void* block = nullptr;
  if (posix_memalign(&block, HugePageSize, size) != 0) return nullptr;
  AdviseHugePages(block, size);
  MapAheadForWriting(block, size);
  return static_cast<char*>(block);
}

}  // namespace

TPacketFile::TPacketFile(const AnsiString& fileName) : FileName_(fileName) {
  const std::string osPath = AnsiToOsPath(fileName);
  // A named pipe, a device or a socket is no data file, as the start's
  // FileExists says too: it is refused before it is opened, since opening
  // a device can act on it, and reading a pipe can wait for ever.
  struct stat info;
  if (stat(osPath.c_str(), &info) == 0 && NotAFile(info)) RaiseOpenError(fileName, NotAFile(info));
  // Without waiting: should a named pipe be put in the file's place after
  // that look, the open does not wait for a writer. On a regular file the
  // flag changes nothing.
  Handle_ = open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd(Handle_) < 0) RaiseOpenError(fileName, errno);
  // No sharing: a file someone else holds is not opened, and nobody else
  // gets it while this reader lives.
  int error = 0;
  if (flock(Fd(Handle_), LOCK_EX | LOCK_NB) != 0) error = errno;
  else if (fstat(Fd(Handle_), &info) != 0) error = errno;
  else error = NotAFile(info);
  if (error != 0) {
    close(Fd(Handle_));
    Handle_ = -1;
    RaiseOpenError(fileName, error);
  }
}

TPacketFile::~TPacketFile() {
  if (Fd(Handle_) >= 0) close(Fd(Handle_));
}

// The hold is only advisory: a writer that ignores it can cut or rewrite the
// file while it is mapped. A cut shows as a fault, which the guard of Read
// turns into zeros; a rewrite in place shows as a new size or time.
TFileContent TPacketFile::ReadAll() {
  struct stat info;
  if (fstat(Fd(Handle_), &info) != 0) throw EReadError(dbconsts::SReadError);
  if (info.st_size <= 0) return {};
  const size_t size = static_cast<size_t>(info.st_size);
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, Fd(Handle_), 0);
  if (view != MAP_FAILED) return TFileContent::OfMapping(view, size, Handle_, FileName_, info.st_size, ModifiedAt(info));
  TFileContent bytes = TFileContent::OfCopy(AllocateBlock(size), size);
  if (!bytes.Data_) throw EVariantError(rtlconsts::SVarArrayCreate);
  char* block = bytes.Block_.get();
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(Fd(Handle_), block + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError(dbconsts::SReadError);
    if (n == 0) break;  // shorter than it was a moment ago: take what is there
    done += static_cast<size_t>(n);
  }
  bytes.Size_ = done;
  return bytes;
}

bool TFileContent::FileChanged() const {
  struct stat info;
  if (fstat(Fd(Handle_), &info) != 0) return true;
  return info.st_size != StampSize_ || ModifiedAt(info) != StampTime_;
}

// The engine brings the pages in a stretch ahead of its reading and lets go
// of those it has read (OpenMappedPacket): populating the whole mapping here
// would make the file resident whole beside its records.
void TFileContent::ReadAhead() const {}

void TFileContent::Unmap() noexcept {
  if (View_) munmap(View_, Size_);
  View_ = nullptr;
}
