// The sort markers a column title may begin with: the Big5 characters for a
// black up-pointing and a black down-pointing triangle, put in front of the
// title of the column the table is sorted by. They are bytes, not
// characters: added, tested and taken off as the first two bytes.
#pragma once

#include <string_view>

inline constexpr std::string_view AscendingSortMarker = "\xA1\xB6";
inline constexpr std::string_view DescendingSortMarker = "\xA1\xBF";

// The caption without the sort marker it begins with, if any.
inline std::string_view WithoutSortMarker(std::string_view caption) {
  const std::string_view head = caption.substr(0, 2);
  return head == AscendingSortMarker || head == DescendingSortMarker ? caption.substr(2) : caption;
}
