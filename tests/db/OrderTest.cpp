// IndexFieldNames and IndexName as one order setting, the index definitions
// they draw on, and the order switching a title click goes through.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/Field.h"
#include "rtl/Exceptions.h"
#include "support/CaseNames.h"
#include "support/ErrorMessage.h"

namespace {

// The packet order of the three records is b, c, a, which matches no sorted order on A or B. A
// column of "[b]|c|a" therefore proves that no order is in force, while "a|b|c" and "c|b|a" prove
// a sort.
class OrderTest : public DbTest {
 public:
  // A, B, and a memo M that the engine cannot order; record 1 is current
  // after the load, moved to the record with A = "b".
  void LoadThree() {
    Load(Packet("A:s,B:i,M:m", {"b|2|x", "c|1|y", "a|3|z"}));
    // Record b holds the middle value in both A and B, so it stays in the middle of each sorted
    // column and the neighbours alone tell the direction.
    ClientDataSet1->Locate("A", "b", {});
  }
  // The A values in the order in force, the current one in brackets.
  std::string Column() {
    TraceLink all(Trace, "all");
    // The window is sized to the record count before the link is attached, so the text covers the
    // whole table and not just a visible part. The dataset must be open by then. The link writes
    // what it hears into the trace, so a test that compares the trace does so without calling this
    // first.
    all.SetBufferCount(ClientDataSet1->RecordCount());
    all.SetDataSource(DataSource1);
    std::string text = WindowText(all, "A");
    all.SetDataSource(nullptr);
    return text;
  }
  // What the title-click handler does to the order for field F.
  void ClickTitle(const std::string& f) {
    // The choice depends on whether a field list is in force, not on which title was clicked.
    // After a click on A (IndexFieldNames "A"), a click on B goes straight to the descending "iB".
    // With a named index or the default order, the other branch sorts ascending by the field.
    if (!ClientDataSet1->IndexFieldNames().empty()) {
      std::string n = "i" + f;
      // The definition is added on the first descending click and found again later. Adding it a
      // second time would fail, since names in IndexDefs are unique.
      if (ClientDataSet1->IndexDefs().IndexOf(n) < 0) {
        TIndexDef* def = ClientDataSet1->IndexDefs().AddIndexDef();
        def->SetName(n);
        def->SetFields(f);
        // Naming the field here as well is what makes the index descending: it adds ixDescending
        // to the options.
        def->SetDescFields(f);
      }
      ClientDataSet1->SetIndexFieldNames("");
      ClientDataSet1->SetIndexName(n);
    } else {
      ClientDataSet1->SetIndexName("");
      ClientDataSet1->SetIndexFieldNames(f);
    }
  }
};

TEST_F(OrderTest, TitleClicksSwitchDefaultFieldListNamedFieldList) {
  LoadThree();
  struct Step {
    const char* click;
    const char* indexFieldNames;
    const char* indexName;
    const char* column;
  };
  // The steps run on one table without a reset, so each row starts from the order the row before
  // it left. Inserting or moving a row changes what the later ones should expect.
  const Step steps[] = {
      {"A", "A", "", "a|[b]|c"},    // default order: ascending
      {"A", "", "iA", "c|[b]|a"},   // field list: descending by name
      {"A", "A", "", "a|[b]|c"},    // named: ascending again
      {"B", "", "iB", "a|[b]|c"},   // B descending: 3, 2, 1
      {"A", "A", "", "a|[b]|c"},
      {"A", "", "iA", "c|[b]|a"},   // the kept definition and index again
      {"B", "B", "", "c|[b]|a"},    // B ascending: 1, 2, 3
  };
  for (const Step& step : steps) {
    ClickTitle(step.click);
    EXPECT_EQ(ClientDataSet1->IndexFieldNames(), step.indexFieldNames) << step.click;
    EXPECT_EQ(ClientDataSet1->IndexName(), step.indexName) << step.click;
    EXPECT_EQ(Column(), step.column) << step.click;
  }
  TIndexDefs& defs = ClientDataSet1->IndexDefs();
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(defs[0]->Name(), "iA");
  EXPECT_EQ(defs[0]->Fields(), "A");
  EXPECT_EQ(defs[0]->DescFields(), "A");
  EXPECT_TRUE(defs[0]->Options().Contains(ixDescending));
  EXPECT_EQ(defs[1]->Name(), "iB");
  // "iA" is put in force twice, at the second and the sixth step, yet is built once: the engine's
  // index is reused when its name comes back. The ascending field lists leave no entry in this
  // count.
  EXPECT_EQ(Engine.LastTable->Builds, (std::map<std::string, int>{{"iA", 1}, {"iB", 1}}));
}

TEST_F(OrderTest, WritingOnePropertyEmptiesTheOther) {
  LoadThree();
  ClientDataSet1->IndexDefs().Add("byA", "A", {});
  // The name finds "byA" although its case differs, and the property then reads back as it was
  // written, not as the definition spells it.
  ClientDataSet1->SetIndexName("BYA");
  EXPECT_EQ(ClientDataSet1->IndexName(), "BYA");
  ClientDataSet1->SetIndexFieldNames("B");
  EXPECT_EQ(ClientDataSet1->IndexName(), "");
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "B");
  // Writing an empty index name also clears the field list "B", so the table falls back to the
  // packet order and not to the order last set.
  ClientDataSet1->SetIndexName("");
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "");
  EXPECT_EQ(Column(), "[b]|c|a");
}

TEST_F(OrderTest, LetterCaseCountsWhenComparingWithTheOrderInForce) {
  LoadThree();
  ClientDataSet1->SetIndexFieldNames("A");
  Trace.clear();
  TraceLink link(Trace, "L");
  link.SetDataSource(DataSource1);
  // Drops what attaching the link wrote, leaving just what the next assignment causes.
  Trace.clear();
  // "a" names the same field as "A", but the comparison is exact, so it counts as a new order and
  // the links are told of a change.
  ClientDataSet1->SetIndexFieldNames("a");
  EXPECT_EQ(Trace, "L.DataSetChanged;");
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "a");
}

TEST_F(OrderTest, WhileClosedTheSettingIsOnlyRecordedAndTakesEffectAtTheOpen) {
  ClientDataSet1->SetIndexFieldNames("A");
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "A");
  // An unknown field raises nothing while the dataset is closed, because names are looked up when
  // the order is applied. It is overwritten before the load and so never surfaces.
  ClientDataSet1->SetIndexFieldNames("NOSUCHFIELD");
  ClientDataSet1->SetIndexFieldNames("A");
  LoadThree();
  EXPECT_EQ(Column(), "a|[b]|c");
}

// One failing write to an open table that is sorted by A, with the exact text of its error.
struct OrderError {
  const char* name;
  std::function<void(TClientDataSet&)> write;
  const char* message;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the type it
// prints.
void PrintTo(const OrderError& c, std::ostream* os) { *os << c.name; }

class OrderErrors : public OrderTest, public ::testing::WithParamInterface<OrderError> {};

TEST_P(OrderErrors, FailLeavingTheDefaultOrderAndBothPropertiesEmpty) {
  LoadThree();
  // Starting from a sorted table shows that a failed write does not restore the former order: the
  // column goes from "a|[b]|c" to the packet order "[b]|c|a", with b still current.
  ClientDataSet1->SetIndexFieldNames("A");
  EXPECT_EQ(MessageOf([&] { GetParam().write(*ClientDataSet1); }), GetParam().message);
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "");
  EXPECT_EQ(ClientDataSet1->IndexName(), "");
  EXPECT_EQ(Column(), "[b]|c|a");
}

// In "B;Z" the first field is valid, and one bad name still rejects the whole list.
const OrderError OrderErrorCases[] = {
    {"unknown field", [](TClientDataSet& t) { t.SetIndexFieldNames("Z"); },
     "ClientDataSet1: Field 'Z' not found"},
    {"unknown field in a list", [](TClientDataSet& t) { t.SetIndexFieldNames("B;Z"); },
     "ClientDataSet1: Field 'Z' not found"},
    {"unknown index", [](TClientDataSet& t) { t.SetIndexName("iZ"); },
     "ClientDataSet1: Index 'iZ' not found"},
    {"a definition naming an unknown field",
     [](TClientDataSet& t) {
       // Adding the definition succeeds even though Z does not exist. The field is looked up when
       // the index is put in force, so the error belongs to the next call.
       t.IndexDefs().Add("bad", "Z", {});
       t.SetIndexName("bad");
     },
     "ClientDataSet1: Field 'Z' not found"},
    {"a field the engine cannot order", [](TClientDataSet& t) { t.SetIndexFieldNames("M"); },
     "Cannot order on a memo field"},
};

INSTANTIATE_TEST_SUITE_P(Errors, OrderErrors, ::testing::ValuesIn(OrderErrorCases),
                         RowName());

TEST_F(OrderTest, AFailedDescendingSortTriesAgainEachTime) {
  LoadThree();
  ClientDataSet1->SetIndexFieldNames("A");
  TIndexDef* def = ClientDataSet1->IndexDefs().AddIndexDef();
  def->SetName("iM");
  def->SetFields("M");
  def->SetDescFields("M");
  // The second round proves that a failed build is not remembered as done: the same name raises
  // the same error again, and the definition itself stays in the list.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ClientDataSet1->SetIndexFieldNames("");
    EXPECT_EQ(MessageOf([&] { ClientDataSet1->SetIndexName("iM"); }),
              "Cannot order on a memo field");
    EXPECT_EQ(ClientDataSet1->IndexName(), "");
  }
  EXPECT_EQ(ClientDataSet1->IndexDefs().Count(), 1);
}

TEST(IndexDefsTest, NamesAreUniqueWithoutRegardToLetterCase) {
  TIndexDefs defs;
  TIndexDef* first = defs.AddIndexDef();
  first->SetName("iKEY");
  TIndexDef* second = defs.AddIndexDef();
  try {
    second->SetName("ikey");
    FAIL() << "no error";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "A component named ikey already exists");
  }
  // The refused rename leaves the name as it was, here still empty.
  EXPECT_EQ(second->Name(), "");
  // A definition does not clash with itself, so changing just the case of its own name is allowed.
  first->SetName("IKEY");
  EXPECT_EQ(defs.IndexOf("ikey"), 0);
  EXPECT_EQ(defs.IndexOf("other"), -1);
  EXPECT_EQ(second->Index(), 1);
  EXPECT_THROW(defs.Add("Ikey", "A", {}), EComponentError);
}

TEST(IndexDefsTest, DescendingAndCaseInsensitiveFieldsAddTheirOptions) {
  TIndexDefs defs;
  TIndexDef* def = defs.AddIndexDef();
  EXPECT_TRUE(def->Options().Empty());
  // Options are never written here; naming the fields is enough to add the matching option.
  def->SetDescFields("A");
  def->SetCaseInsFields("A");
  EXPECT_EQ(def->Options(), (TIndexOptions{ixDescending, ixCaseInsensitive}));
}

}  // namespace
