// Messages of the data-access layer that the rtl does not carry.
#pragma once

namespace dbconsts {
inline constexpr const char* SReadError = "Stream read error";
}  // namespace dbconsts
