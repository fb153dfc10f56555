// What a dataset's links hear, in order, as it opens, scrolls, locates,
// re-orders, changes its layout and closes; and how a data source hands the
// notices on: the most recently linked first, an error ending the notice.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/Field.h"
#include "rtl/Exceptions.h"

namespace {

// Edit is linked last and so hears first, which is why E stands before G in the traces. Both links
// are members of the derived class, so they are destroyed before the Trace they write to.
class DataEventsTest : public DbTest {
 protected:
  // A window of three rows (a grid) linked first, a one-record link second.
  DataEventsTest() : Grid(Trace, "G"), Edit(Trace, "E") {
    Grid.SetBufferCount(3);
    Grid.SetDataSource(DataSource1);
    Edit.SetDataSource(DataSource1);
  }
  TraceLink Grid;
  TraceLink Edit;
};

// The handlers are set before Load because loading is what opens the table. They run once both
// links have heard.
TEST_F(DataEventsTest, OpeningTellsTheLastLinkedFirstThenTheDataSourcesHandlers) {
  DataSource1->SetOnStateChange([this](TObject*) { Trace += "DS.StateChange;"; });
  DataSource1->SetOnDataChange([this](TObject*, TField*) { Trace += "DS.DataChange;"; });
  Load(NumberedPacket(5));
  EXPECT_EQ(Trace,
            "E.ActiveChanged(on);G.ActiveChanged(on);DS.StateChange;DS.DataChange;");
  EXPECT_EQ(WindowText(Grid), "[R1]|R2|R3");
}

// Edit's window is one record, so it moves the whole distance; Grid's moves only as far as it must
// to keep the current record inside. With R2 to R4 shown and R3 current, moving by five reaches
// R8: the window becomes R6 to R8, a shift of 4. Each step starts where the one before it ended,
// so their order matters.
TEST_F(DataEventsTest, ScrollingReportsHowFarEachLinksWindowMoved) {
  Load(NumberedPacket(10));
  struct Step {
    const char* name;
    std::function<void()> move;
    const char* trace;
    const char* window;
  };
  auto& ds = *ClientDataSet1;
  const Step steps[] = {
      {"next inside the window", [&] { ds.Next(); }, "E.DataSetScrolled(1);G.DataSetScrolled(0);",
       "R1|[R2]|R3"},
      {"next to the bottom row", [&] { ds.Next(); }, "E.DataSetScrolled(1);G.DataSetScrolled(0);",
       "R1|R2|[R3]"},
      {"next past the bottom", [&] { ds.Next(); }, "E.DataSetScrolled(1);G.DataSetScrolled(1);",
       "R2|R3|[R4]"},
      {"back inside", [&] { ds.Prior(); }, "E.DataSetScrolled(-1);G.DataSetScrolled(0);",
       "R2|[R3]|R4"},
      {"move by five", [&] { ds.MoveBy(5); }, "E.DataSetScrolled(5);G.DataSetScrolled(4);",
       "R6|R7|[R8]"},
      {"back past the top", [&] { ds.MoveBy(-3); }, "E.DataSetScrolled(-3);G.DataSetScrolled(-1);",
       "[R5]|R6|R7"},
      {"last", [&] { ds.Last(); }, "E.DataSetChanged;G.DataSetChanged;", "R8|R9|[R10]"},
      {"next at the last record", [&] { ds.Next(); }, "", "R8|R9|[R10]"},
      {"first", [&] { ds.First(); }, "E.DataSetChanged;G.DataSetChanged;", "[R1]|R2|R3"},
      {"prior at the first record", [&] { ds.Prior(); }, "", "[R1]|R2|R3"},
  };
  for (const Step& step : steps) {
    Trace.clear();
    step.move();
    EXPECT_EQ(Trace, step.trace) << step.name;
    EXPECT_EQ(WindowText(Grid), step.window) << step.name;
  }
}

// Standing on an end is not enough. With two records the first Next reaches record 2 and leaves
// both flags false; the second cannot move, sets Eof and stays on record 2.
TEST_F(DataEventsTest, BofAndEofAreSetOnlyByTryingToGoPastAnEnd) {
  Load(NumberedPacket(2));
  EXPECT_TRUE(ClientDataSet1->Bof());
  ClientDataSet1->Next();
  EXPECT_FALSE(ClientDataSet1->Bof());
  EXPECT_FALSE(ClientDataSet1->Eof());
  ClientDataSet1->Next();
  EXPECT_TRUE(ClientDataSet1->Eof());
  EXPECT_EQ(ClientDataSet1->RecNo(), 2);
}

// The lower-case field name and value still find R7, as record 7. The search that fails leaves the
// current record at 7, so there is nothing to tell the links.
TEST_F(DataEventsTest, LocateSendsOneDataSetChangeOnAMatchAndNothingWithout) {
  Load(NumberedPacket(10));
  Trace.clear();
  EXPECT_TRUE(ClientDataSet1->Locate("name", "r7", {loCaseInsensitive}));
  EXPECT_EQ(Trace, "E.DataSetChanged;G.DataSetChanged;");
  EXPECT_EQ(ClientDataSet1->RecNo(), 7);
  Trace.clear();
  EXPECT_FALSE(ClientDataSet1->Locate("NAME", "X", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(Trace, "");
  EXPECT_EQ(ClientDataSet1->RecNo(), 7);
}

// Asking for the NAME order a second time is silent because it is already in force. SetIndexName
// is heard even though the order was chosen by field names: it replaces that order.
TEST_F(DataEventsTest, ReorderingSendsADataSetChangeUnlessTheOrderIsTheSame) {
  Load(NumberedPacket(3));
  Trace.clear();
  ClientDataSet1->SetIndexFieldNames("NAME");
  EXPECT_EQ(Trace, "E.DataSetChanged;G.DataSetChanged;");
  Trace.clear();
  ClientDataSet1->SetIndexFieldNames("NAME");
  EXPECT_EQ(Trace, "");
  ClientDataSet1->SetIndexName("");
  EXPECT_EQ(Trace, "E.DataSetChanged;G.DataSetChanged;");
  Trace.clear();
  ClientDataSet1->SetIndexFieldNames("");
  ClientDataSet1->SetIndexName("");
  EXPECT_EQ(Trace, "");
}

// Label, width, visibility and position each send a layout change, and setting the label it
// already has sends none. Alignment goes out as a data set change instead.
TEST_F(DataEventsTest, ADisplayPropertyIsALayoutChangeEveryLinkHearsOnce) {
  Load(NumberedPacket(3));
  Trace.clear();
  TField* name = ClientDataSet1->FieldByName("NAME");
  name->SetDisplayLabel("Name");
  EXPECT_EQ(Trace, "E.LayoutChanged;G.LayoutChanged;");
  Trace.clear();
  name->SetDisplayLabel("Name");
  EXPECT_EQ(Trace, "");
  name->SetDisplayWidth(30);
  name->SetVisible(false);
  name->SetIndex(0);
  EXPECT_EQ(Trace, "E.LayoutChanged;G.LayoutChanged;E.LayoutChanged;G.LayoutChanged;"
                   "E.LayoutChanged;G.LayoutChanged;");
  // NAME was the second field after ID. It now comes first, and being hidden does not take it out
  // of the list.
  EXPECT_EQ(ClientDataSet1->Fields()[0], name);
  Trace.clear();
  name->SetAlignment(TAlignment::taCenter);
  EXPECT_EQ(Trace, "E.DataSetChanged;G.DataSetChanged;");
}

TEST_F(DataEventsTest, ClosingTellsTheLinksWhileTheFieldsStillExist) {
  Load(NumberedPacket(3));
  Trace.clear();
  // OnActive runs right after the link writes its line, so "fields;" lands between E's notice and
  // G's and shows the count at that moment.
  Edit.OnActive = [this] { Trace += ClientDataSet1->FieldCount() > 0 ? "fields;" : "none;"; };
  ClientDataSet1->Close();
  EXPECT_EQ(Trace, "E.ActiveChanged(off);fields;G.ActiveChanged(off);");
  EXPECT_EQ(ClientDataSet1->FieldCount(), 0);
  EXPECT_EQ(Grid.RecordCount(), 0);
}

// The trace is not cleared after Load, so its four entries also show that opening does not end in
// RecordChanged. They come from Next, Last, the new label and the field event, in that order.
TEST_F(DataEventsTest, CoarseHooksFallBackToRecordChanged) {
  std::string coarseTrace;
  TraceLink coarse(coarseTrace, "C", true);
  coarse.SetDataSource(DataSource1);
  Load(NumberedPacket(3));
  ClientDataSet1->Next();
  ClientDataSet1->Last();
  ClientDataSet1->FieldByName("ID")->SetDisplayLabel("Number");
  // The event carries its field as an integer, so the pointer has to be cast.
  ClientDataSet1->DataEvent(TDataEvent::deFieldChange,
                            reinterpret_cast<intptr_t>(ClientDataSet1->FieldByName("ID")));
  // Scroll, data-set change and layout change all end as a record change
  // without a field; a field change names its field.
  EXPECT_EQ(coarseTrace,
            "C.RecordChanged(nil);C.RecordChanged(nil);C.RecordChanged(nil);C.RecordChanged(ID);");
}

// The links hear in the order C, B, A. B writes its line before it throws, so it appears in the
// trace and counts as active, while A is never reached. The source gets its data set only after
// Load, so the failing notice is the one SetDataSet sends.
TEST_F(DataEventsTest, AnErrorInOneLinkKeepsTheLinksLinkedBeforeItFromHearing) {
  std::string trace;
  TDataSource source(&Form);
  TraceLink first(trace, "A"), second(trace, "B"), third(trace, "C");
  first.SetDataSource(&source);
  second.SetDataSource(&source);
  third.SetDataSource(&source);
  second.OnActive = [] { throw EDatabaseError("B failed"); };
  Load(NumberedPacket(3));
  trace.clear();
  EXPECT_THROW(source.SetDataSet(ClientDataSet1), EDatabaseError);
  EXPECT_EQ(trace, "C.ActiveChanged(on);B.ActiveChanged(on);");
  EXPECT_FALSE(first.Active());
  // The link that never heard stays out of every later notice.
  trace.clear();
  ClientDataSet1->Next();
  EXPECT_EQ(trace, "C.DataSetScrolled(1);B.DataSetScrolled(1);");
}

// The error comes out of Load, but the table is already open by then and stays so. Grid was linked
// before Edit, so it never hears and its window stays empty.
TEST_F(DataEventsTest, AnErrorWhileOpeningLeavesTheTableOpen) {
  Edit.OnActive = [] { throw EDatabaseError("SearchEdit1: Field 'KEYINTIME' not found"); };
  try {
    Load(NumberedPacket(3));
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "SearchEdit1: Field 'KEYINTIME' not found");
  }
  EXPECT_TRUE(ClientDataSet1->Active());
  EXPECT_EQ(Trace, "E.ActiveChanged(on);");
  EXPECT_FALSE(Grid.Active());
  EXPECT_EQ(Grid.RecordCount(), 0);
}

// Unlike on opening, an error here does not end the notice: G still hears after E has thrown, and
// the error reaches the caller once the table is closed. The bound link was linked last, so it
// hears first, and its field is already gone when its handler runs.
TEST_F(DataEventsTest, AnErrorWhileClosingStillLetsEveryLinkGoAndClosesTheTable) {
  Load(NumberedPacket(3));
  TracedFieldLink bound(&Form, Trace, "Bound");
  bound.Link.SetFieldName("NAME");
  bound.Link.SetDataSource(DataSource1);
  Edit.OnActive = [] { throw EDatabaseError("edit failed"); };
  Trace.clear();
  EXPECT_THROW(ClientDataSet1->Close(), EDatabaseError);
  EXPECT_FALSE(ClientDataSet1->Active());
  EXPECT_EQ(bound.Link.Field(), nullptr);
  EXPECT_FALSE(Grid.Active());
  EXPECT_EQ(Trace, "Bound.DataChange(-);E.ActiveChanged(off);G.ActiveChanged(off);");
}

// A second data source that the error kept from hearing of the closing still
// lets go of the fields, and hears the next opening as any other.
TEST_F(DataEventsTest, AnErrorWhileClosingReachesLinksOfEveryDataSource) {
  TDataSource second(&Form);
  second.SetDataSet(ClientDataSet1);
  TracedFieldLink bound(&Form, Trace, "Bound");
  bound.Link.SetFieldName("NAME");
  bound.Link.SetDataSource(&second);
  Load(NumberedPacket(3));
  Edit.OnActive = [] { throw EDatabaseError("edit failed"); };
  Trace.clear();
  EXPECT_THROW(ClientDataSet1->Close(), EDatabaseError);
  EXPECT_EQ(Trace, "E.ActiveChanged(off);G.ActiveChanged(off);Bound.DataChange(-);");
  EXPECT_EQ(bound.Link.Field(), nullptr);
  EXPECT_EQ(second.State(), TDataSetState::dsInactive);
  // Edit would otherwise throw again on the next opening.
  Edit.OnActive = nullptr;
  Load(NumberedPacket(3));
  ClientDataSet1->Next();
  // Stops the test here if the link found no field, since the next line dereferences it.
  ASSERT_NE(bound.Link.Field(), nullptr);
  EXPECT_EQ(bound.Link.Field()->Text(), "R2");
}

// The table itself stays open throughout; only the links are told otherwise. The Next made in
// between reaches none of them.
TEST_F(DataEventsTest, ADisabledDataSourceTellsItsLinksTheTableIsGone) {
  Load(NumberedPacket(3));
  Trace.clear();
  DataSource1->SetEnabled(false);
  EXPECT_EQ(Trace, "E.ActiveChanged(off);G.ActiveChanged(off);");
  Trace.clear();
  ClientDataSet1->Next();
  EXPECT_EQ(Trace, "");
  DataSource1->SetEnabled(true);
  EXPECT_EQ(Trace, "E.ActiveChanged(on);G.ActiveChanged(on);");
}

TEST_F(DataEventsTest, DestroyingADataSourceTellsItsLinksThenDetachesThem) {
  Load(NumberedPacket(3));
  Trace.clear();
  // The pointer dangles from here on, so the checks ask the links instead.
  delete DataSource1;
  EXPECT_EQ(Trace, "E.ActiveChanged(off);G.ActiveChanged(off);");
  EXPECT_EQ(Grid.DataSource(), nullptr);
  EXPECT_EQ(Edit.DataSource(), nullptr);
}

// The data source outlives its data set and must drop its pointer to it. Links then find no data
// set through the source either.
TEST_F(DataEventsTest, DestroyingTheDataSetLeavesTheDataSourceWithout) {
  Load(NumberedPacket(3));
  Trace.clear();
  delete ClientDataSet1;
  EXPECT_EQ(Trace, "E.ActiveChanged(off);G.ActiveChanged(off);");
  EXPECT_EQ(DataSource1->DataSet(), nullptr);
  EXPECT_EQ(Grid.DataSet(), nullptr);
}

// Linking to an open table tells the new link alone, which gives the one line in the trace.
// Leaving the block unlinks it without a word to anyone, and Grid and Edit remain as the two
// links.
TEST_F(DataEventsTest, ALinkGoingAwayIsNotANotice) {
  Load(NumberedPacket(3));
  Trace.clear();
  {
    TraceLink passing(Trace, "P");
    passing.SetDataSource(DataSource1);
  }
  EXPECT_EQ(Trace, "P.ActiveChanged(on);");
  EXPECT_EQ(DataSource1->LinkCount(), 2);
}

}  // namespace
