// Columns and column titles of a data grid.
#include "grids/DBGridColumns.h"

#include <algorithm>

#include "db/DataSet.h"
#include "db/Field.h"
#include "grids/DBGrid.h"

// Captions live in the field, not the column: reading and writing both go through Column_.Field()
// and need an active dataset, while positions are looked up in the grid's list.
AnsiString TColumnTitle::Caption() const {
  TField* field = Column_.Field();
  if (!field || !field->DataSet() || !field->DataSet()->Active()) return {};
  return field->DisplayName();
}

void TColumnTitle::SetCaption(const AnsiString& caption) {
  TField* field = Column_.Field();
  if (!field || !field->DataSet() || !field->DataSet()->Active()) return;
  field->SetDisplayLabel(caption);
}

// The name is taken once, here; the blank column's is empty.
TColumn::TColumn(TCustomDBGrid& grid, TField* field)
    : Grid_(grid), Field_(field), FieldName_(field ? field->FieldName() : AnsiString()) {}

int TColumn::Index() const { return Grid_.Columns()->IndexOf(this); }

int TDBGridColumns::IndexOf(const TColumn* column) const {
  auto it = std::find_if(Items_.begin(), Items_.end(), [&](const auto& c) { return c.get() == column; });
  // Gives -1 for a column not in the list.
  return it == Items_.end() ? -1 : static_cast<int>(it - Items_.begin());
}
