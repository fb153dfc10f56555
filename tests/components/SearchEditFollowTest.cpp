// The search edit following the table: the current record's value, selected,
// whenever the record or the binding changes while the edit has no focus;
// the typed text left alone while it has the focus; nothing once unbound.
#include <gtest/gtest.h>

#include <functional>

#include "SearchTestSupport.h"
#include "db/Field.h"

namespace {

TEST_F(SearchEditTest, TheStoredTextStaysUntilTheFirstBinding) {
  EXPECT_EQ(SearchEdit1->DataSource(), DataSource1);
  EXPECT_EQ(SearchEdit1->DataField(), "KEYINTIME");
  EXPECT_EQ(SearchEdit1->SearchOptions(), TLocateOptions({loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(SearchEdit1->Text(), "SearchEdit1");
  // Both assignments happen while the table is closed, so the edit goes from unbound to unbound
  // and nothing clears its stored text. Only the loss of an existing binding does that, as
  // UnbindingTest shows.
  SearchEdit1->SetDataSource(nullptr);
  SearchEdit1->SetDataSource(DataSource1);
  EXPECT_EQ(SearchEdit1->Text(), "SearchEdit1") << "a closed table binds nothing";
  Load();
  EXPECT_EQ(Shown(), "[Abc12]");
}

// Do acts on a table standing on Abc12, and Current is the KEYINTIME expected afterwards. Record
// numbers start at 1, so SetRecNo(6) reaches its. Ordering by PRICE moves Abc12, the dearest at
// 1234.5, to the end of the table, yet it stays the current record.
struct Move {
  const char* Name;
  std::function<void(TClientDataSet&)> Do;
  const char* Current;
};

// GoogleTest finds this overload by argument-dependent lookup and names the case in its messages
// instead of dumping the bytes of the struct.
void PrintTo(const Move& m, std::ostream* os) { *os << m.Name; }

// From the first record, Abc12.
const Move Moves[] = {
    {"Next", [](TClientDataSet& t) { t.Next(); }, "abd"},
    {"Last", [](TClientDataSet& t) { t.Last(); }, "zed"},
    {"RecNo", [](TClientDataSet& t) { t.SetRecNo(6); }, "its"},
    {"LocateByCode", [](TClientDataSet& t) { t.Locate("KEYINTIME", "it's", {}); }, "it's"},
    {"Reordered", [](TClientDataSet& t) { t.SetIndexFieldNames("PRICE"); }, "Abc12"},
    {"FirstAgain", [](TClientDataSet& t) { t.First(); }, "Abc12"},
};

class TableMoveTest : public SearchEditTest, public ::testing::WithParamInterface<Move> {
 protected:
  void SetUp() override { Load(); }
};

TEST_P(TableMoveTest, WithoutTheFocusTheEditShowsTheNewValueSelected) {
  // Collapsing the selection to a caret makes a refresh visible even where the text stays Abc12,
  // as in Reordered and FirstAgain: the brackets can only come back if the edit selects its text
  // again.
  SearchEdit1->SetSelStart(2);
  ASSERT_EQ(Shown(), "Ab|c12");
  GetParam().Do(*ClientDataSet1);
  ASSERT_EQ(Current(), GetParam().Current);
  EXPECT_EQ(Shown(), "[" + std::string(GetParam().Current) + "]") << "selected even when the text is the same";
  EXPECT_EQ(BoxTexts(), "");
}

TEST_P(TableMoveTest, WithTheFocusTheTypedTextStays) {
  FocusSearchEdit();
  // No value begins with q, so the search leaves the table on Abc12 and each move starts from the
  // same record as without the focus.
  Type("q");
  ASSERT_EQ(Current(), "Abc12");
  GetParam().Do(*ClientDataSet1);
  ASSERT_EQ(Current(), GetParam().Current);
  EXPECT_EQ(Shown(), "q|");
  FocusElsewhere();
  EXPECT_EQ(Shown(), "q|") << "leaving the edit changes nothing until the next notice";
  EXPECT_EQ(BoxTexts(), "");
}

INSTANTIATE_TEST_SUITE_P(Moves, TableMoveTest, ::testing::ValuesIn(Moves),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SearchEditTest, TheFieldsEditTextIsShownWhileItCanBeChangedElseItsDisplayText) {
  Load();
  SearchEdit1->SetDataField("PRICE");
  EXPECT_EQ(Shown(), "[1234.50]");
  // The change of the field alone refreshes the edit, without any move of the record: the plain
  // 1234.50 gives way to the display text with its thousands separator.
  ClientDataSet1->FieldByName("PRICE")->SetReadOnly(true);
  EXPECT_EQ(Shown(), "[1,234.50]");
}

TEST_F(SearchEditTest, TheSameFieldNameRefreshesNothingOtherLetterCaseRebinds) {
  Load();
  std::string changes;
  // The handler records the text at each change, so a refresh that should not happen would show up
  // as an extra entry.
  SearchEdit1->SetOnChange([&](TObject*) { changes += SearchEdit1->Text() + ";"; });
  SearchEdit1->SetText("by code");
  SearchEdit1->SetDataField("KEYINTIME");
  EXPECT_EQ(SearchEdit1->Text(), "by code");
  // The edit compares names exactly, so this counts as a new name, while the table finds the field
  // in either letter case. The rebinding therefore succeeds and replaces "by code" with the
  // current value.
  SearchEdit1->SetDataField("keyintime");
  EXPECT_EQ(SearchEdit1->DataField(), "keyintime");
  EXPECT_EQ(Shown(), "[Abc12]");
  EXPECT_EQ(changes, "by code;Abc12;");
  EXPECT_EQ(BoxTexts(), "") << "no locate while the edit is not the active control";
}

// Do gets the whole form because the roads act on the edit, the data source or the table. Two
// suites share the list, and the one with the focus drops its final entry by position, so
// TableClosed has to stay last.
struct Unbinding {
  const char* Name;
  std::function<void(TSearchTestForm&)> Do;
};

void PrintTo(const Unbinding& u, std::ostream* os) { *os << u.Name; }

// From a binding to KEYINTIME showing the last record, zed.
const Unbinding Unbindings[] = {
    {"DataFieldEmptied", [](TSearchTestForm& f) { f.SearchEdit1->SetDataField(""); }},
    {"DataSourceCleared", [](TSearchTestForm& f) { f.SearchEdit1->SetDataSource(nullptr); }},
    {"DataSourceFreed", [](TSearchTestForm& f) { delete f.DataSource1; }},
    {"TableDetached", [](TSearchTestForm& f) { f.DataSource1->SetDataSet(nullptr); }},
    {"TableClosed", [](TSearchTestForm& f) { f.ClientDataSet1->Close(); }},
};

// Combine pairs each of the five roads with both design states, which gives ten tests; the bool is
// true while designing.
class UnbindingTest : public SearchEditTest, public ::testing::WithParamInterface<std::tuple<Unbinding, bool>> {
 protected:
  void SetUp() override {
    Load();
    ClientDataSet1->Last();
  }
};

TEST_P(UnbindingTest, LeavingTheBindingClearsTheTextOrShowsTheNameWhileDesigning) {
  const bool designing = std::get<1>(GetParam());
  // The state is switched while the edit is still bound, and the next check makes sure that this
  // alone leaves the shown value as it is.
  SearchEdit1->SetDesigning(designing);
  ASSERT_EQ(Shown(), "[zed]");
  std::get<0>(GetParam()).Do(*Form);
  // Shown marks a caret when nothing is selected, so an emptied edit reads "|", and the name is
  // followed by the caret at its end.
  EXPECT_EQ(Shown(), designing ? "SearchEdit1|" : "|") << "nothing selected";
}

INSTANTIATE_TEST_SUITE_P(Roads, UnbindingTest, ::testing::Combine(::testing::ValuesIn(Unbindings), ::testing::Bool()),
                         [](const auto& info) {
                           // The suffix keeps test names unique, since every road occurs twice:
                           // TableClosed_Running and TableClosed_Designing.
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "_Designing" : "_Running");
                         });

// What the program never does: the binding lost while the user types.
class UnbindingWithTheFocusTest : public SearchEditTest, public ::testing::WithParamInterface<Unbinding> {
 protected:
  void SetUp() override { Load(); }
};

TEST_P(UnbindingWithTheFocusTest, ClearsTheTextAndTypingSearchesNothing) {
  FocusSearchEdit();
  // The search works before the road is taken: "a" and "ab" stay on Abc12, and "abd" moves to abd.
  // If typing "ab" still searched afterwards, the record would go back to Abc12.
  Type("abd");
  ASSERT_EQ(Current(), "abd");
  GetParam().Do(*Form);
  EXPECT_EQ(SearchEdit1->Text(), "");
  Type("ab");
  EXPECT_EQ(Shown(), "ab|");
  EXPECT_EQ(Current(), "abd") << "without a table or a field name there is nothing to search";
  EXPECT_EQ(BoxTexts(), "");
}

// Every road but the last: a closed table still answers a search, with its
// error (see the failure tests).
INSTANTIATE_TEST_SUITE_P(Roads, UnbindingWithTheFocusTest,
                         ::testing::ValuesIn(std::begin(Unbindings), std::end(Unbindings) - 1),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SearchEditTest, AFreedDataSourceIsForgotten) {
  Load();
  // The form's field and the edit's reference are cleared by the deletion, but the fixture's own
  // DataSource1 is a plain copy of the pointer. It must not be used after this line, which is why
  // the check goes through Form.
  delete DataSource1;
  EXPECT_EQ(Form->DataSource1, nullptr);
  EXPECT_EQ(SearchEdit1->DataSource(), nullptr);
  EXPECT_EQ(SearchEdit1->DataField(), "KEYINTIME");
  EXPECT_EQ(SearchEdit1->Text(), "");
}

TEST_F(SearchEditTest, FreeingTheEditLeavesItsDataSourceWithoutANotice) {
  Load();
  // Comparing with the count taken beforehand keeps the test independent of how many other links
  // the source has.
  const int links = DataSource1->LinkCount();
  std::string changes;
  SearchEdit1->SetOnChange([&](TObject*) { changes += "changed;"; });
  delete SearchEdit1;
  EXPECT_EQ(DataSource1->LinkCount(), links - 1);
  EXPECT_EQ(changes, "");
  // This move sends a notice to the links that remain; one left behind by the edit would be called
  // after its owner is gone.
  ClientDataSet1->Next();
  EXPECT_EQ(Current(), "abd") << "the table goes on without the edit";
}

}  // namespace
