// What the grid tests share: a window laid out like the program's, with a
// grid, a panel holding an edit, a record table and a data source, read from
// a description; packets made from CSV text; mouse and key input sent where
// the window system would send it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Edit.h"
#include "controls/Form.h"
#include "controls/Panel.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "grids/DBGrid.h"
#include "support/PacketFixture.h"

class TGridTestForm : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TGridTestForm"; }

  TClientDataSet* ClientDataSet1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* Edit1 = nullptr;

  // Each title click, as "caption;" ("-" for the blank column's field).
  std::string Clicks;
  void DBGrid1TitleClick(TColumn* column);

 protected:
  std::string_view FormDescription() const override;
};

// Fields ID (i4) and NAME (string(10)); records 1..count named R1..Rn.
std::string NumberedCsv(int count);

// The grid font's measures: the width of a digit and of a text.
int DigitWidth();
int TextWidth(const char* text);
// The modifiers GridTest::Key takes.
extern const int Ctrl;
extern const int Shift;

class GridTest : public ::testing::Test {
 public:
  GridTest();
  ~GridTest() override;

  void Load(const std::string& csv, const std::vector<std::string>& hidden = {});
  void Show();

  TDBGrid* Grid() const { return Form->DBGrid1; }
  TClientDataSet* Table() const { return Form->ClientDataSet1; }
  // The texts of one column in the rows shown, "|"-separated, the current
  // record's row in brackets.
  std::string Rows(int column = 0);
  std::string Captions();
  int RecNo() const;
  // The current record's row among the rows in view; -1 while closed.
  int CurrentRowInView();

  // Input where the window system delivers it.
  void Key(int qtKey, int modifiers = 0);
  void Press(int x, int y, int button = 1, bool doubleClick = false);
  void Move(int x, int y);
  void Release(int x, int y, int button = 1);
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // The middle of a title or cell.
  TPoint TitleCentre(int column) const;
  TPoint CellCentre(int column, int row) const;

  TGridTestForm* Form = nullptr;

 private:
  TInvariantFormatSettings Settings_;
  TTempDir Dir_;
};
