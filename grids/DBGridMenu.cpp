// TCustomDBGrid's context menu: what it offers, where it shows, and the
// commands behind it that keys reach too.
#include "controls/Form.h"
#include "grids/DBGrid.h"

std::vector<TGridCommand> TCustomDBGrid::ContextMenuCommands() {
  return {
      {{"Sort by this column", ""}, [this] { SortByCurrentColumn(); }},
      {{"Find", "Ctrl+F"}, [this] { FocusSearch(); }},
      {{"Copy", "Ctrl+C"}, [this] { CopyCurrentCell(); }},
      {{"Copy record", "Ctrl+Shift+C"}, [this] { CopyCurrentRecord(); }},
      {{"Fit column", ""}, [this] { FitColumn(Col()); }},
      {{"Refresh", "F5"}, [this] { RefreshWindow(); }},
  };
}

void TCustomDBGrid::ShowContextMenu(int x, int y, bool byKeyboard) {
  const std::vector<TGridCommand> commands = ContextMenuCommands();
  std::vector<TMenuEntry> entries;
  for (const TGridCommand& command : commands) entries.push_back(command.Entry);
  const int chosen = PopupMenu(x, y, entries, byKeyboard);
  if (chosen >= 0 && chosen < static_cast<int>(commands.size())) commands[chosen].Run();
}

// Below the current cell's left edge, or at the top left of the data when
// there is no cell to point at.
void TCustomDBGrid::ShowContextMenuAtCurrentCell() {
  TRect cell;
  if (HasRecords()) cell = Geometry().CellRect(Col(), DataLink_.ActiveRecord());
  if (cell.IsEmpty()) cell = Bounds(Geometry().IndicatorWidth(), 0, 0, Geometry().TitleHeight());
  ShowContextMenu(cell.Left, cell.Bottom, true);
}

void TCustomDBGrid::DataCellRightClicked(int, int, int x, int y) { ShowContextMenu(x, y, false); }

void TCustomDBGrid::SortByCurrentColumn() {
  if (Col() < Columns_.Count()) TitleClicked(Col());
}

// F5 is the window's key, whichever control has the focus: the entry
// hands it to the window as the key would.
void TCustomDBGrid::RefreshWindow() {
  if (TCustomForm* form = ParentForm()) form->IsShortCut(VK_F5, 0);
}

void TCustomDBGrid::FocusSearch() {
  TCustomForm* form = ParentForm();
  TWinControl* next = form ? form->FindNextControl(this, true, true, false) : nullptr;
  if (next && next != this) next->SetFocus();
}
