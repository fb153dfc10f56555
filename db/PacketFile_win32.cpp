// Reading a data file whole under an exclusive open, with the calls of
// Windows: CreateFileW sharing nothing, ReadFile.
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
#include "rtl/WidePath_win32.h"

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

[[noreturn]] void RaiseOpenError(const AnsiString& fileName, DWORD error) {
  throw EFOpenError(Format(rtlconsts::SFOpenErrorEx,
                           {ExpandFileName(fileName), SysErrorMessage(static_cast<int>(error))}));
}

}  // namespace

AnsiString ExpandFileName(const AnsiString& fileName) {
  if (fileName.empty()) return fileName;
  std::wstring name = WidePath(fileName);
  DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (n == 0) return fileName;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return fileName;
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(full.data()), n));
}

TPacketFile::TPacketFile(const AnsiString& fileName) {
  // No sharing: a file someone else has open is refused with a sharing
  // violation, and nobody else opens it while this reader lives. A
  // directory is refused by the system too (access denied).
  HANDLE h = CreateFileW(WidePath(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseOpenError(fileName, GetLastError());
  Handle_ = reinterpret_cast<std::intptr_t>(h);
}

TPacketFile::~TPacketFile() {
  if (Handle_ != -1) CloseHandle(AsHandle(Handle_));
}

TMemoryBlock TPacketFile::ReadAll() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(Handle_), &size)) throw EReadError(dbconsts::SReadError);
  TMemoryBlock block;
  if (size.QuadPart <= 0) return block;
  if (static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX) throw EVariantError(rtlconsts::SVarArrayCreate);
  block.Size = static_cast<size_t>(size.QuadPart);
  block.Data.reset(static_cast<char*>(std::malloc(block.Size)));
  if (!block.Data) throw EVariantError(rtlconsts::SVarArrayCreate);
  size_t done = 0;
  while (done < block.Size) {
    // ReadFile takes at most 4 GiB less one byte per call.
    DWORD want = static_cast<DWORD>(std::min<size_t>(block.Size - done, 0x40000000));
    DWORD got = 0;
    if (!ReadFile(AsHandle(Handle_), block.Data.get() + done, want, &got, nullptr))
      throw EReadError(dbconsts::SReadError);
    if (got == 0) break;  // shorter than it was a moment ago: take what is there
    done += got;
  }
  block.Size = done;
  return block;
}
