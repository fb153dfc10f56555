// Where a row stands among all of a table's, in the words a screen reader
// speaks where the accessibility interface has none of its own.
#pragma once

#include "rtl/AnsiString.h"

// "row 512 of 1000" for row 511 (rows count from 0) of 1000.
AnsiString RowPositionText(int row, int rowCount);
