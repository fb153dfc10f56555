// The texts of AccessibleTexts.h.
#include "controls/AccessibleTexts.h"

#include <string>

AnsiString RowPositionText(int row, int rowCount) {
  return AnsiString("row " + std::to_string(row + 1) + " of " + std::to_string(rowCount));
}

const char* const NoMatchText = "no match";
