// Memory running out inside the engine as its callers meet it: the
// platform's out-of-memory error, never std::bad_alloc.
#pragma once

#include <new>
#include <utility>

#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace engine {

// Runs `build`; a std::bad_alloc leaving it leaves as EOutOfMemory. What was
// built is gone by then, and the message is short enough to need no
// allocation of its own.
template <typename Build>
decltype(auto) OutOfMemoryAsError(Build&& build) {
  try {
    return std::forward<Build>(build)();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(rtlconsts::SOutOfMemory);
  }
}

}  // namespace engine
