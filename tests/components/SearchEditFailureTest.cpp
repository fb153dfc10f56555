// Errors around the search edit: a field the table lacks, at binding and
// while typing; a closed table; each reaching its caller or the error box
// with the name of the component concerned, the text left as it was.
#include <gtest/gtest.h>

#include <functional>

#include "SearchTestSupport.h"
#include "support/ErrorMessage.h"

namespace {

// Loading starts on Abc12, so the first Next shows abd and the second stands on ABDX, the value
// that the rebinding at the end has to bring back.
TEST_F(SearchEditTest, AFieldTheTableLacksIsAnErrorThatKeepsThePreviousText) {
  Load();
  ClientDataSet1->Next();
  ASSERT_EQ(Shown(), "[abd]");
  EXPECT_EQ(MessageOf([&] { SearchEdit1->SetDataField("X"); }), "SearchEdit1: Field 'X' not found");
  // The new name is stored although the binding failed. The edit is then left with a name but no
  // field, and its old text goes only when the table sends its next notice.
  EXPECT_EQ(SearchEdit1->DataField(), "X");
  EXPECT_EQ(SearchEdit1->Text(), "abd");
  ClientDataSet1->Next();
  EXPECT_EQ(SearchEdit1->Text(), "") << "unbound, the next notice empties it";
  SearchEdit1->SetDataField("KEYINTIME");
  EXPECT_EQ(Shown(), "[ABDX]") << "a later binding shows the value again";
}

TEST_F(SearchEditTest, ATableOpeningWithoutTheFieldKeepsTheStoredText) {
  // The table opens with the single column OTHER, so the binding fails during the load and the
  // error travels out through Load to its caller.
  EXPECT_EQ(MessageOf([&] { Load("OTHER:string(8)\nx\n"); }), "SearchEdit1: Field 'KEYINTIME' not found");
  EXPECT_EQ(SearchEdit1->Text(), "SearchEdit1");
}

// Prepare runs before the edit gets the focus. Box is one message without the ";" that BoxTexts
// puts after each.
struct TypingError {
  const char* Name;
  std::function<void(SearchEditTest&)> Prepare;
  const char* Box;
};

void PrintTo(const TypingError& e, std::ostream* os) { *os << e.Name; }

// SearchEditTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TypingErrorTest : public SearchEditTest, public ::testing::WithParamInterface<TypingError> {};

TEST_P(TypingErrorTest, EachChangeShowsTheTablesErrorAndKeepsTheTypedText) {
  GetParam().Prepare(*this);
  FocusSearchEdit();
  Type("ab");
  const std::string box = GetParam().Box;
  // Two keys are two changes, so the same message has to appear exactly twice.
  EXPECT_EQ(BoxTexts(), box + ";" + box + ";") << "the next change tries again";
  EXPECT_EQ(Shown(), "ab|");
  // A closed table has no record to read. Only FieldMissing leaves it open, standing on zed, which
  // a successful search for "a" or "ab" would have left.
  if (ClientDataSet1->Active()) {
    EXPECT_EQ(Current(), "zed");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TypingErrorTest,
    ::testing::Values(
        TypingError{"FieldMissing",
                    [](SearchEditTest& t) {
                      t.Load();
                      t.ClientDataSet1->Last();
                      // MessageOf takes the binding error here, so that only the errors raised by
                      // typing are left to check.
                      MessageOf([&] { t.SearchEdit1->SetDataField("X"); });
                    },
                    "ClientDataSet1: Field 'X' not found."},
        TypingError{"TableClosed",
                    [](SearchEditTest& t) {
                      t.Load();
                      t.ClientDataSet1->Close();
                    },
                    "ClientDataSet1: Cannot perform this operation on a closed dataset."},
        TypingError{"TableNeverOpened", [](SearchEditTest&) {},
                    "ClientDataSet1: Cannot perform this operation on a closed dataset."},
        // Emptying the name first, as a click on the blank title of a closed
        // table's grid does: the table is closed all the same.
        TypingError{"TableClosedWithNoFieldName",
                    [](SearchEditTest& t) {
                      t.Load();
                      t.SearchEdit1->SetDataField("");
                      t.ClientDataSet1->Close();
                    },
                    "ClientDataSet1: Cannot perform this operation on a closed dataset."},
        TypingError{"TableNeverOpenedWithNoFieldName",
                    [](SearchEditTest& t) { t.SearchEdit1->SetDataField(""); },
                    "ClientDataSet1: Cannot perform this operation on a closed dataset."}),
    [](const auto& info) { return std::string(info.param.Name); });

// With the table open, an empty name raises no box, unlike the closed cases above. A search of
// KEYINTIME for "ab" would have moved from zed to Abc12, so the unchanged record shows that none
// took place.
TEST_F(SearchEditTest, AnOpenTableAskedWithNoFieldNameIsNotSearchedAndShowsNothing) {
  Load();
  ClientDataSet1->Last();
  SearchEdit1->SetDataField("");
  FocusSearchEdit();
  Type("ab");
  EXPECT_EQ(BoxTexts(), "");
  EXPECT_EQ(Shown(), "ab|");
  EXPECT_EQ(Current(), "zed");
}

}  // namespace
