// The search edit in a form description: its binding and search options
// stored only when set or changed, read back to the same description.
#include <gtest/gtest.h>

#include "SearchTestSupport.h"
#include "classes/FormReader.h"
#include "classes/FormWriter.h"

namespace {

// The block that describes `name`, from its "object" line to its "end".
std::string BlockOf(const std::string& text, const std::string& name) {
  // Goes back from the match to the start of its line. The component must be present in the text.
  const size_t start = text.rfind('\n', text.find("object " + name + ":")) + 1;
  const size_t indent = text.find('o', start) - start;
  // Only an "end" at the same indentation closes the block, so those of nested objects are passed
  // over.
  const size_t end = text.find("\n" + std::string(indent, ' ') + "end\n", start);
  // The 5 covers the line break before the indentation and the four characters of "end" with its
  // own. At an indent of 2 that adds 7 to the position found.
  return text.substr(start, end + indent + 5 - start);
}

TEST_F(SearchEditTest, StoresItsBindingAndOptionsOnlyWhenSet) {
  EXPECT_EQ(BlockOf(WriteComponentText(*Form), "SearchEdit1"),
            "  object SearchEdit1: TSearchEdit\n"
            "    Left = 8\n    Top = 420\n    Width = 127\n    Height = 21\n"
            "    DataSource = DataSource1\n    DataField = 'KEYINTIME'\n"
            "    TabOrder = 1\n    Text = 'SearchEdit1'\n"
            "  end\n");
  // Clearing the binding must remove both data lines, while options other than the default add
  // one.
  SearchEdit1->SetDataSource(nullptr);
  SearchEdit1->SetDataField("");
  SearchEdit1->SetSearchOptions({loPartialKey});
  EXPECT_EQ(BlockOf(WriteComponentText(*Form), "SearchEdit1"),
            "  object SearchEdit1: TSearchEdit\n"
            "    Left = 8\n    Top = 420\n    Width = 127\n    Height = 21\n"
            "    SearchOptions = [loPartialKey]\n"
            "    TabOrder = 1\n    Text = 'SearchEdit1'\n"
            "  end\n");
}

TEST(SearchEditDescriptionTest, ReadsEmptySearchOptionsAndTheRepublishedSettings) {
  std::string text = SearchTestFormDescription;
  const std::string field = "    DataField = 'KEYINTIME'\n";
  // Puts the field line back with the extra settings after it. The line must occur in the
  // description, or replace would throw.
  text.replace(text.find(field), field.size(),
               field + "    AutoSelect = False\n    CharCase = ecUpperCase\n    MaxLength = 12\n"
                       "    ReadOnly = True\n    SearchOptions = []\n    TabStop = False\n");
  TSearchTestForm form(nullptr);
  ReadComponentText(form, text);
  TSearchEdit& edit = *form.SearchEdit1;
  EXPECT_EQ(edit.SearchOptions(), TLocateOptions());
  EXPECT_EQ(edit.DataSource(), form.DataSource1);
  EXPECT_EQ(edit.DataField(), "KEYINTIME");
  EXPECT_FALSE(edit.AutoSelect());
  EXPECT_EQ(edit.CharCase(), ecUpperCase);
  EXPECT_EQ(edit.MaxLength(), 12);
  EXPECT_TRUE(edit.ReadOnly());
  EXPECT_FALSE(edit.TabStop());
  // The description still says SearchEdit1; the upper-case setting changes it to capitals.
  EXPECT_EQ(edit.Text(), "SEARCHEDIT1");
  TSearchTestForm again(nullptr);
  const AnsiString written = WriteComponentText(form);
  ReadComponentText(again, written);
  // Compared with the first written text, not with the edited input, whose lines need not be in
  // the writer's order.
  EXPECT_EQ(WriteComponentText(again), written);
}

}  // namespace
