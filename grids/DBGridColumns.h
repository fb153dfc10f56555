// The columns of a data grid: TColumn with its TColumnTitle, and the list
// TDBGridColumns. The grid makes them itself from the dataset's visible
// fields at every layout (default columns); a column lives as long as its
// field is shown, so a handler holding one may lay the grid out anew.
#pragma once

#include <memory>
#include <vector>

#include "rtl/AnsiString.h"

class TColumn;
class TCustomDBGrid;
class TField;

class TColumnTitle {
 public:
  explicit TColumnTitle(TColumn& column) : Column_(column) {}
  TColumnTitle(const TColumnTitle&) = delete;
  TColumnTitle& operator=(const TColumnTitle&) = delete;

  TColumn* Column() const { return &Column_; }
  // The field's display name; empty for a column without a field and while
  // the dataset is closed.
  AnsiString Caption() const;
  // Stores nothing in the column: it becomes the field's DisplayLabel (empty
  // when it equals the field name), which lays every linked grid out anew.
  // Without a field, or while the dataset is closed, it does nothing.
  void SetCaption(const AnsiString& caption);

 private:
  TColumn& Column_;
};

class TColumn {
 public:
  TColumn(TCustomDBGrid& grid, TField* field);
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  TCustomDBGrid* Grid() const { return &Grid_; }
  // None for the blank column of a closed dataset.
  TField* Field() const { return Field_; }
  const AnsiString& FieldName() const { return FieldName_; }
  TColumnTitle* Title() { return &Title_; }
  // Position in the grid's columns, leftmost first.
  int Index() const;
  // The width laid out; a width the user dragged stays through layouts.
  int Width() const { return Width_; }
  bool WidthSetByUser() const { return WidthSetByUser_; }

 private:
  friend class TCustomDBGrid;
  TCustomDBGrid& Grid_;
  TField* Field_;
  AnsiString FieldName_;
  TColumnTitle Title_{*this};
  int Width_ = 64;
  bool WidthSetByUser_ = false;
};

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TCustomDBGrid& grid) : Grid_(grid) {}
  TCustomDBGrid* Grid() const { return &Grid_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  TColumn* Items(int index) const { return Items_.at(index).get(); }
  TColumn* operator[](int index) const { return Items(index); }
  int IndexOf(const TColumn* column) const;

 private:
  friend class TCustomDBGrid;
  TCustomDBGrid& Grid_;
  std::vector<std::unique_ptr<TColumn>> Items_;
};
