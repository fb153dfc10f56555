// The window of records a dataset shares with its links: as large as the
// largest link asks for, and placed around the current record as a grid
// needs it (moved just enough when scrolling, centred after going to a
// record number or locating, kept in place after a re-order).
#include <gtest/gtest.h>

#include <functional>

#include "DbTestSupport.h"

namespace {

// Each test loads a small packet into ClientDataSet1, moves the cursor, resizes a link or changes
// the order, then compares the window as text, with the current record in brackets. Both links
// hang on the same DataSource1, so they share one window and one cursor, and both write to the
// same Trace. A test that expects silence therefore clears Trace after its set-up and just before
// the step it judges. The later tests read other records through scope objects, and check that the
// cursor's own record is read again once the scope ends.
class WindowTest : public DbTest {
 protected:
  WindowTest() : Grid(Trace, "G"), Edit(Trace, "E") {
    Grid.SetDataSource(DataSource1);
    Edit.SetDataSource(DataSource1);
  }
  TraceLink Grid;
  TraceLink Edit;
};

// Used for both ways of jumping: target is a record number for SetRecNo and an ID for Locate,
// which agree because record n of a numbered packet has ID n and name Rn.
struct CentreCase {
  const char* name;
  int records;
  int rows;
  int target;
  const char* window;
};

// Centring leaves (rows - 1) / 2 records above the target, rounded down: 2 for both 5 and 6 rows,
// so record 50 gives a top of 48. The top is then held within the table: record 99 of 100 in 5
// rows would start at 97, but starts at 96 to keep the window full.
TEST_F(WindowTest, GoingToARecordNumberCentresTheWindowWhereTheRecordsAllow) {
  const CentreCase cases[] = {
      {"many records, odd rows", 100, 5, 50, "R48|R49|[R50]|R51|R52"},
      {"many records, even rows: the upper middle", 100, 6, 50, "R48|R49|[R50]|R51|R52|R53"},
      {"near the start", 100, 5, 2, "R1|[R2]|R3|R4|R5"},
      {"near the end", 100, 5, 99, "R96|R97|R98|[R99]|R100"},
      {"at the end", 100, 5, 100, "R96|R97|R98|R99|[R100]"},
      {"fewer records than rows", 3, 5, 3, "R1|R2|[R3]"},
      {"one row", 10, 1, 6, "[R6]"},
      {"beyond the last record: the last", 10, 4, 50, "R7|R8|R9|[R10]"},
  };
  for (const CentreCase& c : cases) {
    Grid.SetBufferCount(c.rows);
    Load(NumberedPacket(c.records));
    ClientDataSet1->SetRecNo(c.target);
    EXPECT_EQ(WindowText(Grid), c.window) << c.name;
  }
}

TEST_F(WindowTest, LocateCentresTheFoundRecord) {
  const CentreCase cases[] = {
      {"many records", 40, 7, 20, "R17|R18|R19|[R20]|R21|R22|R23"},
      {"found near the start", 40, 7, 2, "R1|[R2]|R3|R4|R5|R6|R7"},
      {"found near the end", 40, 7, 39, "R34|R35|R36|R37|R38|[R39]|R40"},
      {"few records", 4, 7, 3, "R1|R2|[R3]|R4"},
  };
  for (const CentreCase& c : cases) {
    Grid.SetBufferCount(c.rows);
    Load(NumberedPacket(c.records));
    // A failed search ends the whole test here, since the window checked next would only show
    // where the cursor happened to be.
    ASSERT_TRUE(ClientDataSet1->Locate("ID", std::to_string(c.target), {})) << c.name;
    EXPECT_EQ(WindowText(Grid), c.window) << c.name;
    EXPECT_EQ(ClientDataSet1->FieldByName("ID")->Text(), std::to_string(c.target)) << c.name;
  }
}

// Moving by 3 from the first record reaches record 4 without scrolling the five rows. Centring
// would show R2 to R6, so the unchanged window proves that the jump was skipped, not just that no
// event was sent.
TEST_F(WindowTest, GoingToTheCurrentRecordNumberDoesNothing) {
  Grid.SetBufferCount(5);
  Load(NumberedPacket(20));
  ClientDataSet1->MoveBy(3);
  Trace.clear();
  ClientDataSet1->SetRecNo(4);
  EXPECT_EQ(Trace, "");
  EXPECT_EQ(WindowText(Grid), "R1|R2|R3|[R4]|R5");
}

TEST_F(WindowTest, TheLargestLinkSetsTheSizeAndSmallerOnesFollowTheCurrentRecord) {
  Grid.SetBufferCount(4);
  Edit.SetBufferCount(2);
  Load(NumberedPacket(10));
  ClientDataSet1->SetRecNo(6);
  EXPECT_EQ(WindowText(Grid), "R5|[R6]|R7|R8");
  EXPECT_EQ(WindowText(Edit), "R5|[R6]");
  // Record 8 is still on the grid's last row, so the shared window stays at R5 to R8, while the
  // two-row link has to slide within it to keep the current record in view.
  ClientDataSet1->Next();
  ClientDataSet1->Next();
  EXPECT_EQ(WindowText(Grid), "R5|R6|R7|[R8]");
  EXPECT_EQ(WindowText(Edit), "R7|[R8]");
  // The two-row link is now the largest, so the window must not shrink below its two rows.
  Grid.SetBufferCount(1);
  EXPECT_EQ(WindowText(Edit), "R7|[R8]");
}

TEST_F(WindowTest, GrowingKeepsTheTopAndFillsUpwardAtTheEnd) {
  Grid.SetBufferCount(3);
  Load(NumberedPacket(10));
  ClientDataSet1->MoveBy(7);
  EXPECT_EQ(WindowText(Grid), "R6|R7|[R8]");
  Grid.SetBufferCount(4);
  EXPECT_EQ(WindowText(Grid), "R6|R7|[R8]|R9");
  // From top R6 only five records remain for seven rows, so the top moves up by two, to R4.
  Grid.SetBufferCount(7);
  EXPECT_EQ(WindowText(Grid), "R4|R5|R6|R7|[R8]|R9|R10");
  Grid.SetBufferCount(2);
  EXPECT_EQ(WindowText(Grid), "R7|[R8]");
}

// The record d sits on the third row and is fourth by name, so b and c fill the rows above it. The
// record e starts on the first row but sorts last, with nothing to follow it, so it has to drop to
// the third row.
TEST_F(WindowTest, AReorderKeepsTheCurrentRecordOnItsRowWhereTheOrderAllows) {
  Grid.SetBufferCount(3);
  Load(Packet("ID:i,NAME:s", {"1|e", "2|a", "3|d", "4|b", "5|c"}));
  ClientDataSet1->MoveBy(2);
  EXPECT_EQ(WindowText(Grid), "e|a|[d]");
  ClientDataSet1->SetIndexFieldNames("NAME");
  EXPECT_EQ(WindowText(Grid), "b|c|[d]");
  ClientDataSet1->SetIndexFieldNames("ID");
  EXPECT_EQ(WindowText(Grid), "e|a|[d]");
  ClientDataSet1->First();
  ClientDataSet1->SetIndexFieldNames("NAME");
  EXPECT_EQ(WindowText(Grid), "c|d|[e]");
  EXPECT_EQ(ClientDataSet1->FieldByName("NAME")->Text(), "e");
}

// With no records the record number is 0, a move reports 0 records moved, and a search returns
// false instead of throwing.
TEST_F(WindowTest, AnEmptyTableHasAnEmptyWindow) {
  Grid.SetBufferCount(4);
  Load(Packet("ID:i,NAME:s", {}));
  EXPECT_TRUE(ClientDataSet1->IsEmpty());
  EXPECT_EQ(Grid.RecordCount(), 0);
  EXPECT_EQ(ClientDataSet1->RecNo(), 0);
  EXPECT_TRUE(ClientDataSet1->FieldByName("NAME")->IsNull());
  EXPECT_EQ(ClientDataSet1->MoveBy(3), 0);
  ClientDataSet1->Last();
  EXPECT_TRUE(ClientDataSet1->Eof());
  EXPECT_FALSE(ClientDataSet1->Locate("NAME", "x", {}));
}

}  // namespace

namespace {

TEST_F(WindowTest, AScopedReadOfAnotherRowIsUndoneEvenWhenReadingThrows) {
  Grid.SetBufferCount(5);
  Load(NumberedPacket(10));
  ClientDataSet1->MoveBy(2);
  TField* name = ClientDataSet1->FieldByName("NAME");
  try {
    // Rows count from 0 at the top of the window, so row 4 is R5 and the current R3 is row 2. The
    // scope ends during unwinding, before the checks below run.
    TActiveRecordScope reading(Grid, 4);
    EXPECT_EQ(name->DisplayText(), "R5");
    throw std::runtime_error("a value that cannot be shown");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Grid.ActiveRecord(), 2);
  EXPECT_EQ(name->DisplayText(), "R3");
}

}  // namespace

namespace {

struct ReadAtCase {
  const char* name;
  int recNo;
  const char* value;
};

TEST_F(WindowTest, AReadByRecordNumberReachesAnyRecordAndMovesNothing) {
  Grid.SetBufferCount(3);
  Load(Packet("ID:i,NAME:s", {"1|e", "2|a", "3|d", "4|b", "5|c"}));
  ClientDataSet1->SetIndexFieldNames("NAME");
  // The re-order keeps e current, now as the last record, so the cursor has to go back to the
  // start before one step can reach b.
  ClientDataSet1->First();
  ClientDataSet1->MoveBy(1);
  const std::string window = WindowText(Grid);
  Trace.clear();
  TField* name = ClientDataSet1->FieldByName("NAME");
  const ReadAtCase cases[] = {
      {"the first record, in the window", 1, "a"},
      {"a record below the window, in the order in force", 5, "e"},
      {"the current record", 2, "b"},
      {"past the last record", 6, ""},
  };
  for (const ReadAtCase& c : cases) {
    // The scope lives for one pass of the loop, so each read ends before the next begins. A number
    // past the last record reads as empty text.
    const TRecordReadScope reading(*ClientDataSet1, c.recNo);
    EXPECT_EQ(name->DisplayText(), c.value) << c.name;
  }
  EXPECT_EQ(name->DisplayText(), "b") << "fields read the current record again";
  EXPECT_EQ(ClientDataSet1->RecNo(), 2);
  EXPECT_EQ(WindowText(Grid), window);
  EXPECT_EQ(Trace, "") << "no data event";
}

TEST_F(WindowTest, AReadByRecordNumberEndsEvenWhenReadingThrows) {
  Load(NumberedPacket(10));
  TField* name = ClientDataSet1->FieldByName("NAME");
  try {
    const TRecordReadScope reading(*ClientDataSet1, 7);
    EXPECT_EQ(name->DisplayText(), "R7");
    throw std::runtime_error("a value that cannot be shown");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(name->DisplayText(), "R1");
}

}  // namespace

namespace {

struct PositionsCase {
  const char* name;
  std::function<void(TClientDataSet&)> step;
  bool changed;
};

// A link that shows records by position tells a move from a new order.
TEST_F(WindowTest, ThePositionsChangeWithTheOrderAndNotWithTheCursor) {
  Grid.SetBufferCount(3);
  Load(Packet("ID:i,NAME:s", {"1|e", "2|a", "3|d", "4|b", "5|c"}));
  // The steps run in turn on one open dataset, so their order matters: going to the last record
  // first gives the step to the first record a real move, and closing has to come at the end.
  const PositionsCase cases[] = {
      {"the last record", [](TClientDataSet& t) { t.Last(); }, false},
      {"the first record", [](TClientDataSet& t) { t.First(); }, false},
      {"a move", [](TClientDataSet& t) { t.MoveBy(2); }, false},
      {"a record number", [](TClientDataSet& t) { t.SetRecNo(4); }, false},
      {"a record found", [](TClientDataSet& t) { t.Locate("NAME", "b", {}); }, false},
      {"an ascending order", [](TClientDataSet& t) { t.SetIndexFieldNames("NAME"); }, true},
      {"the default order again", [](TClientDataSet& t) { t.SetIndexFieldNames(""); }, true},
      {"closed", [](TClientDataSet& t) { t.Close(); }, true},
  };
  for (const PositionsCase& c : cases) {
    // Taken anew before each step, so a change is charged to that step alone; only a difference
    // counts, not its size or direction.
    const uint64_t before = ClientDataSet1->PositionsVersion();
    c.step(*ClientDataSet1);
    EXPECT_EQ(ClientDataSet1->PositionsVersion() != before, c.changed) << c.name;
  }
}

}  // namespace
