// Typing into the search edit while it has the focus: one locate per change
// of the text, with the bound field, the text as typed and the options; the
// typed text stays as it is.
#include <QTest>
#include <gtest/gtest.h>

#include "SearchTestSupport.h"
#include "db/DataLink.h"
#include "db/Field.h"

namespace {

// Writes the current KEYINTIME into the trace at every notice the table
// sends its links, as the grid would redraw.
class TCurrentTrace : public TDataLink {
 public:
  explicit TCurrentTrace(std::string& trace) : Trace_(trace) {}

 protected:
  // The value is read from the table at the moment of the notice, so the trace holds the record
  // each locate landed on, even when that is the same record as before.
  void RecordChanged(TField*) override { Trace_ += DataSet()->FieldByName("KEYINTIME")->Text() + ";"; }

 private:
  // Held by reference, so the string has to outlive the link.
  std::string& Trace_;
};

class SearchEditTypingTest : public SearchEditTest {
 protected:
  // The order matters. Starting on zed makes a successful search for any other value visible as a
  // move, and entering the edit by code selects its text, so the first key replaces it. The link
  // is attached last, which keeps the notices of loading and of moving to zed out of Trace.
  void SetUp() override {
    Load();
    ClientDataSet1->Last();
    FocusSearchEdit();
    Notices.SetDataSource(DataSource1);
  }
  // Trace is declared before Notices because members are destroyed in reverse order, so the link
  // goes before the string it writes to. Both go before the base destructor frees the window and
  // its data source.
  std::string Trace;
  TCurrentTrace Notices{Trace};
};

TEST_F(SearchEditTypingTest, EachLetterLocatesOnceAndTheTypedTextStays) {
  ASSERT_EQ(Shown(), "[zed]") << "entering by code selects the whole text";
  Type("a");
  EXPECT_EQ(Current(), "Abc12");
  Type("b");
  EXPECT_EQ(Current(), "Abc12") << "Abc12 begins with ab in other letter case";
  Type("d");
  EXPECT_EQ(Current(), "abd");
  // The repeated Abc12 shows that a locate landing on the record that is already current still
  // sends a notice.
  EXPECT_EQ(Trace, "Abc12;Abc12;abd;") << "one notice per locate, one locate per letter";
  EXPECT_EQ(Shown(), "abd|");
  EXPECT_EQ(BoxTexts(), "");
}

TEST_F(SearchEditTypingTest, ATextNoRecordBeginsWithLeavesTheRecordAndShowsNothing) {
  Type("abd");
  // The trace is emptied once abd is found, so whatever it holds later comes from the "q" alone.
  Trace.clear();
  Type("q");
  EXPECT_EQ(Current(), "abd");
  EXPECT_EQ(Trace, "") << "no notice without a match";
  EXPECT_EQ(Shown(), "abdq|");
  EXPECT_EQ(BoxTexts(), "");
}

TEST_F(SearchEditTypingTest, DeletingTheWholeTextLeavesTheRecord) {
  Type("abd");
  Trace.clear();
  // An empty text is a prefix of every value, so a partial search for it could match the first
  // record. The unchanged record and the empty trace show that this does not happen.
  DeleteAll();
  EXPECT_EQ(SearchEdit1->Text(), "");
  EXPECT_EQ(Current(), "abd");
  EXPECT_EQ(Trace, "");
  EXPECT_EQ(BoxTexts(), "");
}

TEST_F(SearchEditTypingTest, AQuoteIsMatchedLikeAnyOtherCharacter) {
  // Both its and it's begin with "it", and the earlier record wins. The quote then rules out its
  // and moves the search on to it's.
  Type("it");
  EXPECT_EQ(Current(), "its");
  Type("'");
  EXPECT_EQ(Current(), "it's");
  EXPECT_EQ(Shown(), "it'|");
  // Without options only a whole value in the same letter case matches. The table already stands
  // on it's, so the last key has to complete that value without a move or an error box.
  SearchEdit1->SetSearchOptions({});
  Type("s");
  EXPECT_EQ(Current(), "it's") << "a whole value holding a quote";
  EXPECT_EQ(BoxTexts(), "");
}

TEST_F(SearchEditTypingTest, ADateTimeFieldFindsOnlyACompleteValue) {
  // A new binding shows its value only while the edit lacks the focus, so the focus is taken away
  // for the change of field and given back for typing.
  FocusElsewhere();
  SearchEdit1->SetDataField("PRINTED");
  FocusSearchEdit();
  ASSERT_EQ(Shown(), "[2024/01/03 08:30:00]");
  Type("1");
  EXPECT_EQ(BoxTexts(), "'1' is not a valid date and time.;");
  EXPECT_EQ(Shown(), "1|") << "the typed text stays";
  EXPECT_EQ(Current(), "zed");
  // Pasting makes the complete value arrive as one change. Typed key by key, each incomplete date
  // would be searched for as well.
  PasteOver("2024/01/01 08:30:00");
  EXPECT_EQ(Current(), "its");
  EXPECT_EQ(BoxTexts(), "'1' is not a valid date and time.;") << "no further box";
}

struct OptionsCase {
  const char* Name;
  TLocateOptions Options;
  const char* Keys;
  const char* Found;  // the current record afterwards; zed: nothing matched
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.Name; }

class SearchOptionsTest : public SearchEditTypingTest, public ::testing::WithParamInterface<OptionsCase> {};

// Each key runs its own search, and the record left by the last match counts. For "ABDx" with both
// options, "A" and "AB" find Abc12, "ABD" finds abd, and the full text finds ABDX, which stands
// before abdx.
TEST_P(SearchOptionsTest, TheOptionsReachTheTableUnchanged) {
  SearchEdit1->SetSearchOptions(GetParam().Options);
  Type(GetParam().Keys);
  EXPECT_EQ(Current(), GetParam().Found);
  EXPECT_EQ(SearchEdit1->Text(), GetParam().Keys);
  EXPECT_EQ(BoxTexts(), "");
}

// Records in order: Abc12 abd ABDX abdx ABD its it's zed; zed is current.
INSTANTIATE_TEST_SUITE_P(
    Combinations, SearchOptionsTest,
    ::testing::Values(
        OptionsCase{"None_WholeValueSameCase", {}, "ABD", "ABD"},
        OptionsCase{"None_NoPrefix", {}, "ab", "zed"},
        OptionsCase{"PartialKey_PrefixSameCase", {loPartialKey}, "ABD", "ABDX"},
        OptionsCase{"PartialKey_LowerCasePrefix", {loPartialKey}, "ab", "abd"},
        OptionsCase{"CaseInsensitive_WholeValueAnyCase", {loCaseInsensitive}, "ABD", "abd"},
        OptionsCase{"CaseInsensitive_NoPrefix", {loCaseInsensitive}, "ab", "zed"},
        OptionsCase{"Both_PrefixAnyCase", {loCaseInsensitive, loPartialKey}, "AB", "Abc12"},
        OptionsCase{"Both_LongerPrefixAnyCase", {loCaseInsensitive, loPartialKey}, "ABDx", "ABDX"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct StateCase {
  const char* Name;
  bool Designing;
  bool Loading;
  const char* Found;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.Name; }

class ComponentStateTest : public SearchEditTypingTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ComponentStateTest, OnlyDesigningWhileLoadingStopsTheSearch) {
  SearchEdit1->SetDesigning(GetParam().Designing);
  // The keys arrive between Loading and Loaded, so the loading state covers exactly the typing.
  // Either state alone still lets "a" find Abc12; only both together leave the table on zed.
  if (GetParam().Loading) SearchEdit1->Loading();
  Type("a");
  if (GetParam().Loading) SearchEdit1->Loaded();
  EXPECT_EQ(Current(), GetParam().Found);
}

INSTANTIATE_TEST_SUITE_P(States, ComponentStateTest,
                         ::testing::Values(StateCase{"Running", false, false, "Abc12"},
                                           StateCase{"Designing", true, false, "Abc12"},
                                           StateCase{"Loading", false, true, "Abc12"},
                                           StateCase{"DesigningWhileLoading", true, true, "zed"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
