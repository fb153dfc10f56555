// RowPositionText: the position put in the user's words.
#include "controls/RowPosition.h"

#include <string>

#include "rtl/Texts.h"

AnsiString RowPositionText(int row, int rowCount) {
  return Format(ProgramText(TText::RowPosition), {std::to_string(row + 1), std::to_string(rowCount)});
}
