// TCustomDBGrid and TDBGrid: a read-only grid over a dataset's window of
// records. Default columns, one per visible field; the indicator on the
// current record; navigation that moves the dataset's current record; the
// title-click event; a read-only in-place box and copying of the current
// cell; every record offered to assistive technology as a table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "classes/Events.h"
#include "grids/DBGridColumns.h"
#include "grids/Grid.h"
#include "grids/GridDataLink.h"

class TDataSource;
class TInplaceEdit;

enum TDBGridOption : uint8_t {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect,
};
using TDBGridOptions = TSet<TDBGridOption, uint16_t>;
extern const TIdentMap DBGridOptionIdents;
inline constexpr TDBGridOptions DefaultDBGridOptions{dgEditing,      dgTitles, dgIndicator,
                                                     dgColumnResize, dgColLines, dgRowLines,
                                                     dgTabs,         dgConfirmDelete, dgCancelOnExit};

using TDBGridClickEvent = TEvent<void(TColumn* Column)>;

class TCustomDBGrid : public TCustomGrid, public TAccessibleTableSource {
 public:
  // Width of a column that has no field.
  static constexpr int BlankColumnWidth = 64;

  explicit TCustomDBGrid(TComponent* owner);
  ~TCustomDBGrid() override;
  const char* ClassName() const override { return "TCustomDBGrid"; }

  TDataSource* DataSource() const { return DataLink_.DataSource(); }
  void SetDataSource(TDataSource* dataSource);
  TDBGridColumns* Columns() const { return const_cast<TDBGridColumns*>(&Columns_); }
  // The current column's field; none for the blank column.
  TField* SelectedField() const;
  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool readOnly) { ReadOnly_ = readOnly; }
  TDBGridOptions Options() const { return Options_; }
  void SetOptions(TDBGridOptions options);
  const TDBGridClickEvent& OnTitleClick() const { return OnTitleClick_; }
  void SetOnTitleClick(TDBGridClickEvent e) { OnTitleClick_ = std::move(e); }

  // Makes the column as wide as the widest of its title and the texts of the
  // records in view need, and no narrower than one character; the width
  // stays through later layouts, as a dragged one does.
  void FitColumn(int column);
  // Copies the current record: the titles without sort markers, then the
  // values as shown, each line tab-separated, in the order of the columns.
  void CopyCurrentRecord();
  void CopyCurrentCell();

  // A cell's value as text: the field's display text in that row of the
  // window; empty for the blank column or row. CellText is the whole text
  // (what a copy takes); CellShownText at most ShownTextMostBytes of it,
  // which is what is drawn, measured, fitted and named.
  AnsiString CellText(int column, int row);
  AnsiString CellShownText(int column, int row);
  // Lays the columns out anew; requests during a layout are covered by it.
  void LayoutChanged();
  const TGridDataLink& DataLink() const { return DataLink_; }
  // The read-only box over the current cell, while it is shown.
  bool InplaceEditorShown() const;
  void ShowInplaceEditor();
  void HideInplaceEditor();
  // Hides it once the message under way is handled (the focus is moving).
  void PostHideInplaceEditor();

  // The grid's commands, in the order of its context menu (Menu key,
  // Shift+F10, right click on a data cell), each with its key: the
  // keyboard's way to what otherwise needs the mouse. The grid lists its
  // own ("SortByColumn", "Copy", "CopyRecord", "FitColumn"); the window
  // adds those of its own. The menu and the keys read this one list.
  const TCommandList* Commands() const override { return &Commands_; }
  TCommandList& MenuCommands() { return Commands_; }
  // Shows the menu at x, y (client coordinates), or under the current cell,
  // and runs the entry chosen.
  void ShowContextMenu(int x, int y, bool byKeyboard);
  void ShowContextMenuAtCurrentCell();
  // What a click on the current column's title does.
  void SortByCurrentColumn();

  // TAccessibleTableSource
  int AccessibleRowCount() const override;
  int AccessibleColumnCount() const override;
  AnsiString AccessibleColumnHeader(int column) const override;
  AnsiString AccessibleCellText(int row, int column) const override;
  TRect AccessibleCellRect(int row, int column) const override;
  void AccessibleRowsInView(int& first, int& count) const override;
  bool AccessibleCurrentCell(int& row, int& column) const override;
  AnsiString AccessibleColumnDescription(int column) const override;

 protected:
  friend class TGridDataLink;
  friend class TInplaceEdit;
  // From the data link.
  void LinkActiveChanged();
  void DataChanged();
  void Scrolled(int distance);
  void RecordChanged(TField* field);

  int ShownRowCount() const override;
  int CurrentRow() const override;
  void DrawTitle(int column, const TRect& rect) override;
  void DrawIndicator(int row, const TRect& rect, bool current) override;
  void DrawCell(int column, int row, const TRect& rect, bool highlighted) override;
  void RowCountChanged() override;
  void FontsChanged() override;
  void CellPressed(int column, int row) override;
  void CellRightPressed(int column, int row) override;
  void IndicatorPressed(int row) override;
  void ColumnResized(int column, int width) override;
  void ColumnFitRequested(int column) override { FitColumn(column); }
  void ColumnMoved(int from, int to) override;
  void TitleClicked(int column) override;
  void DataCellRightClicked(int column, int row, int x, int y) override;
  void CurrentColumnChanged() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool MouseWheel(TShiftState shift, int delta, int x, int y) override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int position) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool HasRecords() const;
  void BuildColumns();
  int DefaultColumnWidth(const TColumn& column) const;
  void UpdateVerticalScrollBar();
  void MoveBy(int distance);
  // The record of the data row and the column, as a press makes them.
  void MakeCellCurrent(int column, int row);
  // The number of the first record in view; 0 without records.
  int FirstRecNoInView() const;
  void AddOwnCommands();
  AnsiString CellTextUpTo(int column, int row, size_t most);

  TGridDataLink DataLink_{*this};
  TDBGridColumns Columns_{*this};
  TDBGridOptions Options_ = DefaultDBGridOptions;
  TCommandList Commands_;
  bool ReadOnly_ = false;
  int LayoutLevel_ = 0;
  bool LayoutPending_ = false;
  int WheelDelta_ = 0;  // wheel turns not yet a whole notch
  TInplaceEdit* InplaceEdit_ = nullptr;  // owned as a child control once made
  std::shared_ptr<char> Alive_ = std::make_shared<char>();  // calls posted check it
  TDBGridClickEvent OnTitleClick_;
  // The dataset's positions as the accessible table last told them.
  uint64_t ToldPositions_ = 0;
};

class TDBGrid : public TCustomDBGrid {
 public:
  using TCustomDBGrid::TCustomDBGrid;
  const char* ClassName() const override { return "TDBGrid"; }
};
