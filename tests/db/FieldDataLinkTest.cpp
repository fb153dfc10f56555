// TFieldDataLink: when it binds, what a binding error says, and exactly when
// its data-change event runs.
#include <gtest/gtest.h>

#include <functional>

#include "DbTestSupport.h"
#include "db/Field.h"
#include "rtl/Exceptions.h"
#include "support/CaseNames.h"
#include "support/ErrorMessage.h"

namespace {

// Drives a field link through a data source and a client dataset, and compares the events it
// raises with an exact text. Most of the work is in a table of cases: each arranges a state, the
// trace is cleared, and one act must then add just the listed events. The separate tests after it
// cover binding errors, CanModify and what a handler sees during the event. The packet has its
// keys out of order, b, a, c, so moving and sorting give different records, and its ID field is
// read-only to test CanModify.
const std::string TwoFields = Packet("KEYINTIME:s,ID:i:readonly", {"b|1", "a|2", "c|3"});

class FieldDataLinkTest : public DbTest {
 public:
  // The base is constructed first, so Trace exists by the time Edit takes it. The name given here
  // is the prefix expected in trace entries and error messages.
  FieldDataLinkTest() : Edit(&Form, Trace, "SearchEdit1") {}
  // Linked and bound to KEYINTIME on an open table; the trace starts empty.
  void BindOpen() {
    Load(TwoFields);
    Edit.Link.SetDataSource(DataSource1);
    Edit.Link.SetFieldName("KEYINTIME");
    // Binding to an open table raises a data-change event itself; without this it would show up in
    // the caller's trace.
    Trace.clear();
  }
  TracedFieldLink Edit;
};

// One row of the table: a state to reach, a step to take, and the events that step alone must
// raise.
struct DataChangeCase {
  const char* name;
  std::function<void(FieldDataLinkTest&)> arrange;  // from a fresh fixture
  std::function<void(FieldDataLinkTest&)> act;
  // The complete trace, so an extra event fails as much as a missing one. "-" stands for no bound
  // field, and an empty text means the event must not run.
  const char* trace;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure instead of the
// object's bytes.
void PrintTo(const DataChangeCase& c, std::ostream* os) { *os << c.name; }

class DataChangeCases : public FieldDataLinkTest,
                        public ::testing::WithParamInterface<DataChangeCase> {};

TEST_P(DataChangeCases, RaisesTheDataChangeEventExactlyWhenListed) {
  GetParam().arrange(*this);
  // Drops whatever arranging raised, so that only the act is judged.
  Trace.clear();
  GetParam().act(*this);
  EXPECT_EQ(Trace, GetParam().trace);
}

using F = FieldDataLinkTest;
// For a case that starts from the fresh fixture, with the table closed and the link attached to
// nothing.
void Nothing(F&) {}
void Bound(F& t) { t.BindOpen(); }

const DataChangeCase Cases[] = {
    {"the table opens with the field there",
     [](F& t) {
       t.Edit.Link.SetDataSource(t.DataSource1);
       // Written in lower case on purpose: the lookup ignores case, and the trace shows the
       // field's own spelling.
       t.Edit.Link.SetFieldName("keyintime");
     },
     [](F& t) { t.Load(TwoFields); }, "SearchEdit1.DataChange(KEYINTIME);"},
    {"a data source with an open table is assigned",
     [](F& t) {
       t.Load(TwoFields);
       // The name comes before the data source, so it is only remembered here; assigning the
       // source is what binds it.
       t.Edit.Link.SetFieldName("KEYINTIME");
     },
     [](F& t) { t.Edit.Link.SetDataSource(t.DataSource1); }, "SearchEdit1.DataChange(KEYINTIME);"},
    {"the table closes while bound", Bound, [](F& t) { t.ClientDataSet1->Close(); },
     "SearchEdit1.DataChange(-);"},
    {"the data source is detached while bound", Bound,
     [](F& t) { t.Edit.Link.SetDataSource(nullptr); }, "SearchEdit1.DataChange(-);"},
    {"the data source is destroyed while bound", Bound, [](F& t) { delete t.DataSource1; },
     "SearchEdit1.DataChange(-);"},
    {"the table closes while unbound",
     [](F& t) {
       // Source and table are there but no field name, so closing has nothing to unbind and must
       // stay silent.
       t.Load(TwoFields);
       t.Edit.Link.SetDataSource(t.DataSource1);
     },
     [](F& t) { t.ClientDataSet1->Close(); }, ""},
    {"another field name is written", Bound, [](F& t) { t.Edit.Link.SetFieldName("ID"); },
     "SearchEdit1.DataChange(ID);"},
    {"the same name in other letter case", Bound,
     [](F& t) { t.Edit.Link.SetFieldName("KeyInTime"); }, "SearchEdit1.DataChange(KEYINTIME);"},
    {"the same name exactly", Bound, [](F& t) { t.Edit.Link.SetFieldName("KEYINTIME"); }, ""},
    {"an empty name while bound", Bound, [](F& t) { t.Edit.Link.SetFieldName(""); },
     "SearchEdit1.DataChange(-);"},
    {"a name while the table is closed", Nothing,
     [](F& t) {
       // With the table closed the name cannot be looked up yet, so there is neither an event nor
       // an error.
       t.Edit.Link.SetDataSource(t.DataSource1);
       t.Edit.Link.SetFieldName("KEYINTIME");
     },
     ""},
    {"a layout change finds the field again", Bound,
     [](F& t) { t.ClientDataSet1->FieldByName("ID")->SetDisplayLabel("Number"); },
     "SearchEdit1.DataChange(KEYINTIME);"},
    {"next", Bound, [](F& t) { t.ClientDataSet1->Next(); }, "SearchEdit1.DataChange(KEYINTIME);"},
    {"next at the last record", Bound,
     [](F& t) {
       t.ClientDataSet1->Last();
       // Last moves from record 1 to 3 and raises an event of its own, which must go before the
       // step under test. Next then has nowhere to move and stays silent.
       t.Trace.clear();
       t.ClientDataSet1->Next();
     },
     ""},
    {"last and first", Bound,
     [](F& t) {
       // Two real moves, 1 to 3 and back to 1, so two events.
       t.ClientDataSet1->Last();
       t.ClientDataSet1->First();
     },
     "SearchEdit1.DataChange(KEYINTIME);SearchEdit1.DataChange(KEYINTIME);"},
    {"a locate that finds", Bound,
     [](F& t) { t.ClientDataSet1->Locate("KEYINTIME", "C", {loCaseInsensitive}); },
     "SearchEdit1.DataChange(KEYINTIME);"},
    {"a locate that finds nothing", Bound,
     [](F& t) { t.ClientDataSet1->Locate("KEYINTIME", "x", {loCaseInsensitive}); }, ""},
    {"a re-sort", Bound, [](F& t) { t.ClientDataSet1->SetIndexFieldNames("KEYINTIME"); },
     "SearchEdit1.DataChange(KEYINTIME);"},
    {"the bound field's value changes", Bound,
     [](F& t) {
       // Sends the dataset's event directly, with the field's address as its argument, so no edit
       // of the record is needed.
       t.ClientDataSet1->DataEvent(
           TDataEvent::deFieldChange,
           reinterpret_cast<intptr_t>(t.ClientDataSet1->FieldByName("KEYINTIME")));
     },
     "SearchEdit1.DataChange(KEYINTIME);"},
    {"a record change naming no field", Bound,
     [](F& t) { t.ClientDataSet1->DataEvent(TDataEvent::deRecordChange, 0); },
     "SearchEdit1.DataChange(KEYINTIME);"},
    {"another field's value changes", Bound,
     [](F& t) {
       // Both kinds of event name ID while the link is bound to KEYINTIME, so neither may pass. A
       // record change with 0 in place of a field, as in the case above, concerns any bound field.
       t.ClientDataSet1->DataEvent(
           TDataEvent::deFieldChange,
           reinterpret_cast<intptr_t>(t.ClientDataSet1->FieldByName("ID")));
       t.ClientDataSet1->DataEvent(
           TDataEvent::deRecordChange,
           reinterpret_cast<intptr_t>(t.ClientDataSet1->FieldByName("ID")));
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(StateAndLifecycle, DataChangeCases, ::testing::ValuesIn(Cases),
                         RowName());

TEST_F(FieldDataLinkTest, AMissingFieldIsAnErrorNamedAfterTheControlAndLeavesNothingBound) {
  BindOpen();
  EXPECT_EQ(MessageOf([&] { Edit.Link.SetFieldName("NOPE"); }),
            "SearchEdit1: Field 'NOPE' not found");
  // The old binding is dropped before the new name is looked up, so a failure does not leave
  // KEYINTIME bound under the name NOPE.
  EXPECT_EQ(Edit.Link.Field(), nullptr);
  EXPECT_EQ(Edit.Link.FieldName(), "NOPE");
  // Losing the field through an error raises no event, unlike losing it through an empty name.
  EXPECT_EQ(Trace, "");
}

TEST_F(FieldDataLinkTest, WithoutAControlNameTheErrorHasNoPrefix) {
  TFieldDataLink link;
  // Loaded before the name is written, so that SetFieldName does the lookup itself and the error
  // comes out of that call.
  Load(TwoFields);
  link.SetDataSource(DataSource1);
  EXPECT_EQ(MessageOf([&] { link.SetFieldName("nope"); }), "Field 'nope' not found");
}

TEST_F(FieldDataLinkTest, AMissingFieldStopsTheOpeningNoticeForTheLinksAfterIt) {
  std::string trace;
  TraceLink grid(trace, "G");
  // Although grid joins the data source before Edit, its trace must be empty at the end: the error
  // thrown from Edit's binding ends the notice before grid hears of the opening.
  grid.SetDataSource(DataSource1);
  Edit.Link.SetDataSource(DataSource1);
  Edit.Link.SetFieldName("KEYINTIME");
  EXPECT_EQ(MessageOf([&] { Load(Packet("OTHER:s", {"x"})); }),
            "SearchEdit1: Field 'KEYINTIME' not found");
  // The error comes from a link, after the table has opened, and does not close it again.
  EXPECT_TRUE(ClientDataSet1->Active());
  EXPECT_EQ(trace, "");
  EXPECT_EQ(Trace, "");
}

TEST_F(FieldDataLinkTest, CanModifyNeedsAWritableLinkAndABoundWritableField) {
  BindOpen();
  EXPECT_TRUE(Edit.Link.CanModify());
  Edit.Link.SetReadOnly(true);
  EXPECT_FALSE(Edit.Link.CanModify());
  // Made writable again so that the next refusal can only come from ID, which the packet marks
  // read-only.
  Edit.Link.SetReadOnly(false);
  Edit.Link.SetFieldName("ID");
  EXPECT_FALSE(Edit.Link.CanModify());
  Edit.Link.SetFieldName("");
  EXPECT_FALSE(Edit.Link.CanModify());
}

TEST_F(FieldDataLinkTest, TheEventSeesTheNewCurrentRecord) {
  BindOpen();
  std::string seen;
  Edit.Link.SetOnDataChange([&](TObject*) { seen += Edit.Link.Field()->Text() + ";"; });
  ClientDataSet1->Next();
  ClientDataSet1->Locate("KEYINTIME", "c", {loCaseInsensitive});
  ClientDataSet1->SetIndexFieldNames("KEYINTIME");
  // Next goes from b to a, and Locate to c. The re-sort raises an event too, but keeps the same
  // row current, so c is seen twice.
  EXPECT_EQ(seen, "a;c;c;");
}

}  // namespace
