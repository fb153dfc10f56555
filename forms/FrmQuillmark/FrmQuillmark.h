// TFormQuillmark: the program's one window: the record grid over a bottom
// panel holding the search edit, the record table and its data source. At
// creation it loads "stubroll.cds" from beside the executable; a click on a
// column title sorts by that column, marks the title and makes the column
// the search column.
#pragma once

#include <string_view>

#include "components/DBSearch/DBSearch.h"
#include "controls/Form.h"
#include "controls/Panel.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "grids/DBGrid.h"

// Put in front of the title of the column the table is sorted by: the Big5
// characters for a black up-pointing and a black down-pointing triangle.
inline constexpr std::string_view AscendingSortMarker = "\xA1\xB6";
inline constexpr std::string_view DescendingSortMarker = "\xA1\xBF";

class TFormQuillmark : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TFormQuillmark"; }

  TClientDataSet* ClientDataSet1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TSearchEdit* SearchEdit1 = nullptr;

  void DBGrid1TitleClick(TColumn* Column);
  void FormCreate(TObject* Sender);

 protected:
  std::string_view FormDescription() const override;

 private:
  // Takes a leading sort marker off every title of the grid.
  void StripSortMarkers(TCustomDBGrid* grid);
};

extern TFormQuillmark* FormQuillmark;
