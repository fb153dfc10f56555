// TFormQuillmark: the program's one window: the record grid over a bottom
// panel holding the search edit, the record table and its data source. At
// creation it loads "stubroll.cds" from beside the executable; a click on a
// column title sorts by that column, marks the title and makes the column
// the search column; F5 reads the file again.
#pragma once

#include <string_view>

#include "components/DBSearch/DBSearch.h"
#include "controls/Form.h"
#include "controls/Label.h"
#include "controls/Panel.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "grids/DBGrid.h"
#include "grids/SortMarkers.h"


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

  // Reads "stubroll.cds" beside the executable again, as the start does,
  // keeping the order, the current record and its row, the search field
  // and the columns where their fields are still there; on an error that a
  // start would show with the old records kept, the records shown stay. F5
  // calls it.
  void RefreshRecords();
  // The same with the file named.
  void ReloadDataFile(const AnsiString& path);

  // Keeps only the records whose value in the search edit's column begins
  // with the edit's text (an empty text keeps what is kept); Ctrl+Shift+F.
  void KeepMatchingRecords();
  // Every record again, on the same current record; Ctrl+Shift+L.
  void ShowAllRecords();
  // The panel's note right of the edit: the conditions and the count while
  // some are set, or why none could be; hidden otherwise.
  TLabel* FilterNote() const { return FilterNote_; }

 protected:
  std::string_view FormDescription() const override;
  // Once every component is read: the window's own commands join the
  // grid's menu (Find; Refresh, F5 wherever the focus is in the window).
  void Loaded() override;
  void Resize() override;

 private:
  // Takes a leading sort marker off every title of the grid.
  void StripSortMarkers(TCustomDBGrid* grid);
  static AnsiString DataFileName();
  void AddCommands();
  void KeepSearchField(const TFieldDefs& fields, bool reopening);
  void CreateFilterNote();
  // Shows `text` in the note; an empty one hides it.
  void ShowNote(const AnsiString& text);
  void TellNote(const AnsiString& text);
  // The note as the conditions in force make it.
  void UpdateNote();
  void PlaceNote();

  bool Reloading_ = false;  // a read of the data file is under way
  AnsiString StartSearchField_;  // the search edit's field as the form description gives it
  TLabel* FilterNote_ = nullptr;
};

extern TFormQuillmark* FormQuillmark;
