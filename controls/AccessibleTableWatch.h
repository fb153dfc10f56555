// What changed in an accessible table between two looks at it, in the
// terms screen readers are told: titles whose text changed in place (a
// sort marker came or went), and the data cells in view changed (a sort, a
// page move, a new layout), which changes what every place shows.
#pragma once

#include <vector>

#include "controls/WidgetSet.h"

class TAccessibleTableWatch {
 public:
  struct TChanges {
    // Columns whose title text changed, while the columns stayed as many.
    std::vector<int> RenamedTitles;
    // The text of a data cell, or the number of rows or columns, changed.
    bool Reordered = false;
  };

  // Compares the table as it is now with the last look, and keeps it for
  // the next. The first look, and the first after Forget, finds nothing.
  TChanges Look(const TAccessibleTableSource& table);
  void Forget();

 private:
  bool Seen_ = false;
  int Rows_ = 0;
  std::vector<AnsiString> Titles_;
  std::vector<AnsiString> Cells_;  // row by row
};
