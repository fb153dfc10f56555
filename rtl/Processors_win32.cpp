// Processors of this process on Windows: those of its affinity mask, which
// covers its processor group (64 at most).
#include "rtl/Processors.h"

#include <windows.h>

#include <bit>
#include <cstdint>

unsigned ProcessorsAvailable() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process)
    return unsigned(std::popcount(uint64_t(process)));
  return 1;
}
