// TAccessibleTableWatch: the table's titles and data cells kept from one
// look to the next, compared place by place.
#include "controls/AccessibleTableWatch.h"

#include "controls/AccessibleTableChildren.h"

// Copies every title and cell text in view, compares the copy with the one kept from the previous
// look, then keeps the new one in its place.
TAccessibleTableWatch::TChanges TAccessibleTableWatch::Look(const TAccessibleTableSource& table) {
  const TAccessibleTableChildren children(table);
  std::vector<AnsiString> titles;
  std::vector<AnsiString> cells;
  titles.reserve(static_cast<size_t>(children.ColumnCount()));
  cells.reserve(static_cast<size_t>(children.ColumnCount() * children.RowCount()));
  for (int column = 0; column < children.ColumnCount(); ++column)
    titles.push_back(table.AccessibleColumnHeader(column));
  for (int row = 0; row < children.RowCount(); ++row)
    for (int column = 0; column < children.ColumnCount(); ++column)
      cells.push_back(table.AccessibleCellText(row, column));

  TChanges changes;
  if (Seen_) {
    if (titles.size() == Titles_.size()) {
      for (size_t column = 0; column < titles.size(); ++column)
        if (titles[column] != Titles_[column]) changes.RenamedTitles.push_back(static_cast<int>(column));
    }
    // Cells_ is a flat list, in which 2 rows of 3 and 3 rows of 2 both make six texts, so the
    // shape is compared as well.
    changes.Reordered = titles.size() != Titles_.size() || children.RowCount() != Rows_ || cells != Cells_;
  }
  // Set even for an empty table, so rows appearing afterwards count as a change.
  Seen_ = true;
  Rows_ = children.RowCount();
  Titles_ = std::move(titles);
  Cells_ = std::move(cells);
  return changes;
}

// Were Seen_ left true, the next Look would compare with the emptied lists and report Reordered
// for a table with columns.
void TAccessibleTableWatch::Forget() {
  Seen_ = false;
  Rows_ = 0;
  Titles_.clear();
  Cells_.clear();
}
