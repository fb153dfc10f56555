// Reading a data file whole under an exclusive open, with the calls of
// Windows: CreateFileW sharing nothing, then a read-only view of a mapping of
// that handle with its pages read in ahead once its first bytes were looked
// at, or, where the file is not on one of the machine's own disks or cannot
// be mapped, ReadFile into a block of our own.
#include "db/PacketFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/DBConsts.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/WideText_win32.h"

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// PrefetchVirtualMemory came with Windows 8: looked up, so that an older
// system reads the view's pages in on first touch instead.
struct TPrefetchRange {
  void* VirtualAddress;
  SIZE_T NumberOfBytes;
};
using TPrefetch = BOOL(WINAPI*)(HANDLE, ULONG_PTR, TPrefetchRange*, ULONG);

void ReadPagesIn(void* view, size_t size) {
  static const TPrefetch prefetch = reinterpret_cast<TPrefetch>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "PrefetchVirtualMemory")));
  TPrefetchRange range = {view, size};
  if (prefetch) prefetch(GetCurrentProcess(), 1, &range, 0);
}

// A read-only view of the whole file, or null where it cannot be mapped.
// The view keeps the mapping object alive on its own.
void* MapWhole(HANDLE file) {
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return nullptr;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  return view;
}

// The path of an open file as the drive functions take it, X:\... or
// \\server\share\..., without the \\?\ that the system puts in front.
std::wstring DosPathOf(HANDLE file) {
  DWORD n = GetFinalPathNameByHandleW(file, nullptr, 0, VOLUME_NAME_DOS);
  if (n == 0) return {};
  std::wstring path(n, L'\0');
  n = GetFinalPathNameByHandleW(file, path.data(), n, VOLUME_NAME_DOS);
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  static const std::wstring unc = L"\\\\?\\UNC\\", local = L"\\\\?\\";
  if (path.compare(0, unc.size(), unc) == 0) return L"\\\\" + path.substr(unc.size());
  if (path.compare(0, local.size(), local) == 0) return path.substr(local.size());
  return path;
}

// Where a page of a view cannot be read in (a network share gone, a stick
// or disc taken out mid-read), Windows raises an in-page error in whatever
// touches it, which would end the program, while ReadFile reports the same
// trouble as an error the load shows. So only a file on one of the
// machine's own disks is mapped; one on any other drive, or on a drive that
// cannot be told, is copied.
bool OnOwnDisk(HANDLE file) {
  const std::wstring path = DosPathOf(file);
  if (path.empty()) return false;
  std::wstring root(path.size() + 1, L'\0');
  if (!GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) return false;
  const UINT type = GetDriveTypeW(root.c_str());
  return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

[[noreturn]] void RaiseOpenError(const AnsiString& fileName, DWORD error) {
  throw EFOpenError(Format(rtlconsts::SFOpenErrorEx,
                           {ExpandFileName(fileName), SysErrorMessage(static_cast<int>(error))}));
}

}  // namespace

TPacketFile::TPacketFile(const AnsiString& fileName) : FileName_(fileName) {
  // No sharing: a file someone else has open is refused with a sharing
  // violation, and nobody else opens it while this reader lives. A
  // directory is refused by the system too (access denied).
  HANDLE h = CreateFileW(ToWide(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseOpenError(fileName, GetLastError());
  // A pipe or a device in the file's place is no data file, as FileExists
  // at start finds too; it is never read, since a read could wait for ever.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    RaiseOpenError(fileName, ERROR_NOT_SUPPORTED);
  }
  Handle_ = reinterpret_cast<std::intptr_t>(h);
}

TPacketFile::~TPacketFile() {
  if (Handle_ != -1) CloseHandle(AsHandle(Handle_));
}

TFileContent TPacketFile::ReadAll() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(Handle_), &size)) throw EReadError(dbconsts::SReadError);
  if (size.QuadPart <= 0) return {};
  if (static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX) throw EVariantError(rtlconsts::SVarArrayCreate);
  const size_t whole = static_cast<size_t>(size.QuadPart);
  if (void* view = OnOwnDisk(AsHandle(Handle_)) ? MapWhole(AsHandle(Handle_)) : nullptr) {
    return TFileContent::OfMapping(view, whole, Handle_, FileName_);
  }
  TFileContent bytes = TFileContent::OfCopy(static_cast<char*>(std::malloc(whole)), whole);
  if (!bytes.Data_) throw EVariantError(rtlconsts::SVarArrayCreate);
  char* block = bytes.Block_.get();
  size_t done = 0;
  while (done < whole) {
    // ReadFile takes at most 4 GiB less one byte per call.
    DWORD want = static_cast<DWORD>(std::min<size_t>(whole - done, 0x40000000));
    DWORD got = 0;
    if (!ReadFile(AsHandle(Handle_), block + done, want, &got, nullptr))
      throw EReadError(dbconsts::SReadError);
    if (got == 0) break;  // shorter than it was a moment ago: take what is there
    done += got;
  }
  bytes.Size_ = done;
  return bytes;
}

// The handle shares nothing: nobody can have written to the file since it
// was mapped.
bool TFileContent::FileChanged() const { return false; }

void TFileContent::ReadAhead() const { ReadPagesIn(const_cast<char*>(Data_), Size_); }

void TFileContent::Unmap() noexcept {
  if (View_) UnmapViewOfFile(View_);
  View_ = nullptr;
}
