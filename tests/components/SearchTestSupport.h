// What the search edit tests share: a window laid out like the program's
// (an edit that takes the focus away, the search edit, a data source and a
// record table), a record table loaded from a small CSV fixture on the real
// engine, and real keys typed into the native edit.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <string_view>

#include "components/DBSearch/DBSearch.h"
#include "controls/Edit.h"
#include "controls/Form.h"
#include "controls/QtTestSupport.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "support/PacketFixture.h"

class TSearchTestForm : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TSearchTestForm"; }

  TEdit* Edit1 = nullptr;
  TSearchEdit* SearchEdit1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;

 protected:
  std::string_view FormDescription() const override;
};

// The description the test window is read from.
extern const std::string SearchTestFormDescription;

// KEYINTIME (text), PRINTED (date and time), PRICE (money), in this order:
//   Abc12 abd ABDX abdx ABD its it's zed
extern const char* const KeyFixture;

// The window created through the application and shown, the focus in Edit1,
// format settings pinned to year/month/day and a 24-hour clock, and every
// error box recorded and answered.
class SearchEditTest : public ::testing::Test {
 public:
  SearchEditTest();
  ~SearchEditTest() override;

  // Writes the CSV as a binary packet and loads it into ClientDataSet1.
  void Load(const char* csv = KeyFixture);
  void FocusSearchEdit();
  void FocusElsewhere();
  // Real keys into the native edit, one change each (ASCII only).
  void Type(const char* keys);
  // Selects the whole text and deletes it with one key.
  void DeleteAll();
  // Pastes `text` over the whole text: one change.
  void PasteOver(const char* text);

  // The current record's KEYINTIME.
  std::string Current() const;
  // The messages of the error boxes shown so far, each followed by ";".
  std::string BoxTexts() const;
  // The edit's text with its selection marked by [ ] and the caret by |
  // when nothing is selected: "[Abc12]", "ab|".
  std::string Shown() const;

  TTempDir Dir;
  TInvariantFormatSettings Settings;
  TMessageBoxWatcher Boxes;
  TSearchTestForm* Form = nullptr;
  TSearchEdit* SearchEdit1 = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  QLineEdit* Line = nullptr;
};
