// What a screen reader says where a table's interface has no words of its
// own: where a row stands among all of them, and a search that found
// nothing.
#pragma once

#include "rtl/AnsiString.h"

// "row 512 of 1000" for row 511 (rows count from 0) of 1000.
AnsiString RowPositionText(int row, int rowCount);
extern const char* const NoMatchText;
