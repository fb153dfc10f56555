// TCustomDBGrid's commands and its context menu: what it offers, where the
// menu shows, and the keys that reach the same commands.
#include "grids/DBGrid.h"

#include "rtl/Texts.h"

void TCustomDBGrid::AddOwnCommands() {
  const auto hasColumn = [this] { return Col() < Columns_.Count() && Columns_.Items(Col())->Field(); };
  const auto hasRecords = [this] { return HasRecords(); };
  Commands_.Add({"SortByColumn", ProgramText(TText::MenuSortByColumn), {'S', ssCtrl | ssShift}, {},
                 TCommandScope::Control, hasColumn, [this] { SortByCurrentColumn(); }});
  Commands_.Add({"Copy", ProgramText(TText::MenuCopy), {'C', ssCtrl}, {{VK_INSERT, ssCtrl}}, TCommandScope::Control,
                 hasRecords, [this] { CopyCurrentCell(); }});
  Commands_.Add({"CopyRecord", ProgramText(TText::MenuCopyRecord), {'C', ssCtrl | ssShift}, {}, TCommandScope::Control,
                 hasRecords, [this] { CopyCurrentRecord(); }});
  Commands_.Add({"FitColumn", ProgramText(TText::MenuFitColumn), {'W', ssCtrl | ssShift}, {}, TCommandScope::Control,
                 hasColumn, [this] { FitColumn(Col()); }});
}

void TCustomDBGrid::ShowContextMenu(int x, int y, bool byKeyboard) {
  // The entries are read from a copy: a command may change the list.
  const std::vector<TCommand> commands = Commands_.Items();
  std::vector<TMenuEntry> entries;
  for (const TCommand& command : commands) entries.push_back({command.Caption, command.ShortCut, command.IsEnabled()});
  const int chosen = PopupMenu(x, y, entries, byKeyboard);
  if (chosen >= 0 && chosen < static_cast<int>(commands.size()) && commands[chosen].IsEnabled()) commands[chosen].Run();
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
