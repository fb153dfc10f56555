// Messages of the data-access layer that the rtl does not carry.
#pragma once

namespace dbconsts {
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SFReadErrorEx = "Cannot read file \"%s\". %s";
inline constexpr const char* SFileChanged = "The file changed while it was being read";
}  // namespace dbconsts
