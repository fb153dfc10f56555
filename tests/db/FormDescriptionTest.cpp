// The record table and data source as a form description stores them: read
// back with their settings and link, and written out again unchanged.
#include <gtest/gtest.h>

#include "classes/FormReader.h"
#include "classes/FormWriter.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"

namespace {

// Reads a form description into components and writes them back as text. The same constant is both
// the input and the expected output, so its property order, indentation and last newline must be
// just what the writer produces. DataSource1 stands before the table it refers to, which makes the
// reader resolve a name it has not met yet.
constexpr const char* Description = R"(object Form1: TComponent
  object DataSource1: TDataSource
    Left = 128
    Top = 144
    DataSet = ClientDataSet1
  end
  object ClientDataSet1: TClientDataSet
    Left = 112
    Top = 128
    Aggregates = <>
    IndexDefs = <
      item
        Name = 'iKEYINTIME'
        Fields = 'KEYINTIME'
        DescFields = 'KEYINTIME'
        Options = [ixDescending]
      end>
    IndexFieldNames = 'KEYINTIME'
    Params = <>
  end
end
)";

TEST(FormDescriptionTest, ReadsTheTableAndItsDataSourceWithReferencesResolved) {
  TComponent form(nullptr);
  ReadComponentText(form, Description);
  auto* table = dynamic_cast<TClientDataSet*>(form.FindComponent("ClientDataSet1"));
  auto* source = dynamic_cast<TDataSource*>(form.FindComponent("DataSource1"));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(source, nullptr);
  // The very object found above, so the forward reference was resolved to it.
  EXPECT_EQ(source->DataSet(), table);
  // An index field name alone does not open the table.
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(table->IndexFieldNames(), "KEYINTIME");
  ASSERT_EQ(table->IndexDefs().Count(), 1);
  EXPECT_EQ(table->IndexDefs()[0]->DescFields(), "KEYINTIME");
  EXPECT_EQ(table->Aggregates()->Count(), 0);
  EXPECT_EQ(table->DesignLeft(), 112);
  EXPECT_EQ(source->DesignTop(), 144);
}

TEST(FormDescriptionTest, WritesWhatItReadAndStoresNoIndexDefsWhileThereAreNone) {
  TComponent form(nullptr);
  ReadComponentText(form, Description);
  // Must come before the changes below, which alter what is written.
  EXPECT_EQ(WriteComponentText(form), Description);
  auto* table = dynamic_cast<TClientDataSet*>(form.FindComponent("ClientDataSet1"));
  table->IndexDefs().Clear();
  table->SetIndexFieldNames("");
  std::string written = WriteComponentText(form);
  EXPECT_EQ(written.find("IndexDefs"), std::string::npos);
  EXPECT_EQ(written.find("IndexFieldNames"), std::string::npos);
  // Empty collections are not all left out: Aggregates is written even with no items, while
  // IndexDefs disappears.
  EXPECT_NE(written.find("Aggregates = <>"), std::string::npos);
}

}  // namespace
