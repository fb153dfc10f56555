// TAccessibleAnnouncer without a window: what a screen reader is told
// through the sequences a user's keys, the menu and a sort make, traced as
// the events answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/AccessibleAnnouncer.h"
#include "support/CaseNames.h"

namespace {

// A table of 1000 records in two columns, 20 in view from FirstInView on.
class TRecords final : public TAccessibleTableSource {
 public:
  // Titles and Sorts run in parallel, one entry a column. Both are read with at(), which throws
  // past the end, so a step that changes the number of columns has to replace both.
  std::vector<AnsiString> Titles{"Barcode", "Name"};
  std::vector<AnsiString> Sorts{"", ""};
  int Rows = 1000;
  // Together with the two fields below this starts the table with rows 0 to 19 in view and cell
  // 0,0 current, which is why the first focus in most traces is "0,0".
  int FirstInView = 0;
  int CurrentRow = 0;
  int CurrentColumn = 0;

  int AccessibleRowCount() const override { return Rows; }
  // The column count follows Titles alone; Sorts has no say in it.
  int AccessibleColumnCount() const override { return static_cast<int>(Titles.size()); }
  AnsiString AccessibleColumnHeader(int column) const override { return Titles.at(column); }
  AnsiString AccessibleColumnDescription(int column) const override { return Sorts.at(column); }
  // The text names its own cell, "5/1" for row 5 and column 1, so no two cells read alike.
  AnsiString AccessibleCellText(int row, int column) const override {
    return AnsiString(std::to_string(row) + "/" + std::to_string(column));
  }
  // A negative row is the title row and always has a place, at the top. A record outside the 20 in
  // view gets an empty rectangle. With FirstInView 100, row 105 in column 1 is the sixth shown:
  // shown is 5, so the cell starts at 50 across and 120 down, below the 20 of the titles.
  TRect AccessibleCellRect(int row, int column) const override {
    if (row >= 0 && (row < FirstInView || row >= FirstInView + 20)) return {};
    const int shown = row < 0 ? -1 : row - FirstInView;
    return Bounds(column * 50, (shown + 1) * 20, 50, 20);
  }
  void AccessibleRowsInView(int& first, int& count) const override {
    first = FirstInView;
    count = 20;
  }
  // Row and column are filled in even for an empty table; only the result says whether there is a
  // current cell.
  bool AccessibleCurrentCell(int& row, int& column) const override {
    row = CurrentRow;
    column = CurrentColumn;
    return Rows > 0;
  }
  // The view follows the current record as a grid's does: it becomes the
  // bottom row going forward, the top row going back.
  void MoveTo(int row) {
    // The inner max keeps the upper bound at 0 for an empty table, since clamp needs its bounds in
    // order. Moving by 20 from row 999 asks for 1019 and stays at 999.
    CurrentRow = std::clamp(row, 0, std::max(0, Rows - 1));
    // Going from row 19 to 20 with FirstInView 0 makes it 1, so rows 1 to 20 are in view and the
    // new row is the bottom one.
    if (CurrentRow >= FirstInView + 20) FirstInView = CurrentRow - 19;
    if (CurrentRow < FirstInView) FirstInView = CurrentRow;
  }
};

// One thing that happens, as the control tells its announcer. `Change`
// alters the table first.
struct TStep {
  // Follow turns each kind into one call on the announcer. Reads is the exception in meaning: it
  // asks for the note of a place and gets no events back.
  enum TKind { Watch, Table, Moved, Gained, Lost, Begins, Ends, Noted, Reads } Kind;
  // Empty for a step that leaves the table as it is; Follow tests it before calling.
  std::function<void(TRecords&)> Change;
  // The title acted on for Begins, the column of the place for Reads; the other kinds ignore it.
  // The defaults here and below let the helpers list only the leading members.
  int Column = 0;
  // A note told; or, reading a place, its row.
  std::string Note = {};
  int Row = 0;
};

// The moment a reader first looks at the table. Cases place it themselves, so that some can act
// before it.
TStep Watched() { return {TStep::Watch, nullptr}; }
TStep FocusIn() { return {TStep::Gained, nullptr}; }
TStep FocusOut() { return {TStep::Lost, nullptr}; }
// The column goes back to 0 unless one is given, so Move(1) names the cell 1,0 wherever the
// current cell was. The lambda copies its numbers because it runs long after this call has
// returned.
TStep Move(int row, int column = 0) {
  return {TStep::Moved, [row, column](TRecords& t) {
            t.MoveTo(row);
            t.CurrentColumn = column;
          }};
}
// The distance counts from the row that is current when the step runs, not when the list is built.
// The column stays.
TStep MoveBy(int distance) {
  return {TStep::Moved, [distance](TRecords& t) { t.MoveTo(t.CurrentRow + distance); }};
}
// Given nullptr, the step is a re-read that leaves the table's contents alone: the announcer is
// still told that the table changed.
TStep TableChange(std::function<void(TRecords&)> change) { return {TStep::Table, std::move(change)}; }
TStep TitleActionBegins(int column) { return {TStep::Begins, nullptr, column}; }
TStep TitleActionEnds() { return {TStep::Ends, nullptr}; }
// Members are filled by position, so the 0 stands in for the unused Column to reach Note.
TStep NoteTold(std::string note) { return {TStep::Noted, nullptr, 0, std::move(note)}; }
// What a reader reads of the place besides its name, once it asks.
TStep PlaceRead(int row, int column) { return {TStep::Reads, nullptr, column, {}, row}; }

// The table's own place is tested first, so that it can never be taken for a title, which any
// other negative row is: row -1, column 1 gives "title 1".
std::string Place(int row, int column) {
  if (row == TAccessibleEvent::TablePlace) return "table";
  if (row < 0) return "title " + std::to_string(column);
  return std::to_string(row) + "," + std::to_string(column);
}

// Writes events in the order they came, each ended by "; ". A focus and a selection on row 5,
// column 0 become "focus 5,0; selection 5,0; ".
std::string Text(const TAccessibleEvents& events) {
  std::string text;
  for (const TAccessibleEvent& e : events) {
    switch (e.Kind) {
      case TAccessibleEvent::TKind::Focus: text += "focus "; break;
      case TAccessibleEvent::TKind::Selection: text += "selection "; break;
      case TAccessibleEvent::TKind::NameChanged: text += "name "; break;
      case TAccessibleEvent::TKind::DescriptionChanged: text += "description "; break;
      // A reset concerns all rows and has no place to add. The continue belongs to the loop, not
      // the switch, and so skips the line that appends one.
      case TAccessibleEvent::TKind::RowsReset: text += "reset; "; continue;
    }
    text += Place(e.Row, e.Column) + "; ";
  }
  return text;
}

// Every step's answer in turn, "|" after each step but the reader's first look.
std::string Follow(TRecords& table, const std::vector<TStep>& steps) {
  // A new announcer for every sequence, so nothing it remembers, such as the focus or a note,
  // carries over from another case.
  TAccessibleAnnouncer announcer;
  announcer.SetSource(&table);
  std::string trace;
  for (const TStep& step : steps) {
    // The table changes before the announcer hears of it, as its answer has to come from the new
    // state.
    if (step.Change) step.Change(table);
    switch (step.Kind) {
      case TStep::Watch:
        announcer.StartWatching();
        // Skips the bar at the end of the loop: {Watched(), FocusIn()} leaves one bar, not two.
        continue;
      case TStep::Table: trace += Text(announcer.TableChanged()); break;
      case TStep::Moved: trace += Text(announcer.CurrentCellMoved()); break;
      case TStep::Gained: trace += Text(announcer.FocusGained()); break;
      case TStep::Lost: trace += Text(announcer.FocusLost()); break;
      case TStep::Begins: trace += Text(announcer.HeaderActionBegins(step.Column)); break;
      case TStep::Ends: trace += Text(announcer.HeaderActionEnds()); break;
      case TStep::Noted: trace += Text(announcer.NoteTold(step.Note)); break;
      case TStep::Reads: {
        // The note is fetched by place, so a case can show both that the current cell carries it
        // and that another cell does not.
        const AnsiString note = announcer.PlaceNote(step.Row, step.Column);
        trace += Place(step.Row, step.Column) + (note.empty() ? " says nothing" : " says " + note);
        break;
      }
    }
    // Added even after an empty answer, so a step that tells nothing shows up as two bars in a
    // row.
    trace += "|";
  }
  return trace;
}

struct AnnounceCase {
  const char* name;
  std::vector<TStep> steps;
  // The whole expected trace is compared as one string, so an extra event, a missing one or a
  // changed order each fail the case.
  std::string trace;
};

// GoogleTest finds this by argument type and prints the case's name in its messages; without it a
// failure would show the struct's raw bytes.
void PrintTo(const AnnounceCase& c, std::ostream* os) { *os << c.name; }

class AccessibleAnnouncerTest : public ::testing::TestWithParam<AnnounceCase> {};

TEST_P(AccessibleAnnouncerTest, TellsWhatTheUserWouldPerceive) {
  // The steps alter the table, so each case starts from a fresh one.
  TRecords table;
  EXPECT_EQ(Follow(table, GetParam().steps), GetParam().trace);
}

// A sort as the form does it: the markers stripped and put on the title
// clicked (a layout change each), the records in another order.
const auto Sorted = [](TRecords& t) {
  // The marker is written as raw bytes. A hex escape runs on for as long as hex digits follow, and
  // the N of "Name" ends it here; a title starting with A to F would need its literal split.
  t.Titles[1] = "\xA1\xB6Name";
  // Title and description change together, so the traces that use this expect both a name and a
  // description event for title 1, even when the keyboard has left.
  t.Sorts[1] = "sorted ascending";
};

// Read a trace step by step between the bars. In the first sort case the move to row 0 happens
// while title 1 has the focus, so it tells only "selection 0,0"; the focus reaches that cell in
// the last part, when the title action ends. A new case should give its steps and trace in the
// same order.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AccessibleAnnouncerTest,
    ::testing::Values(
        AnnounceCase{"the focus goes to the current cell", {Watched(), FocusIn()}, "focus 0,0; selection 0,0; |"},
        AnnounceCase{"a move inside the view", {Watched(), FocusIn(), Move(1)},
                     "focus 0,0; selection 0,0; |focus 1,0; selection 1,0; |"},
        AnnounceCase{"down past the last row in view keeps every cell and tells the new one",
                     {Watched(), FocusIn(), Move(19), MoveBy(1)},
                     "focus 0,0; selection 0,0; |focus 19,0; selection 19,0; |focus 20,0; selection 20,0; |"},
        AnnounceCase{"page down and page up", {Watched(), FocusIn(), MoveBy(20), MoveBy(-20)},
                     "focus 0,0; selection 0,0; |focus 20,0; selection 20,0; |focus 0,0; selection 0,0; |"},
        AnnounceCase{"a jump to the end and back to the start", {Watched(), FocusIn(), Move(999), Move(0)},
                     "focus 0,0; selection 0,0; |focus 999,0; selection 999,0; |focus 0,0; selection 0,0; |"},
        AnnounceCase{"page down at the end moves nothing and tells nothing",
                     {Watched(), FocusIn(), Move(999), MoveBy(20)},
                     "focus 0,0; selection 0,0; |focus 999,0; selection 999,0; ||"},
        AnnounceCase{"a move to another column", {Watched(), FocusIn(), Move(0, 1)},
                     "focus 0,0; selection 0,0; |focus 0,1; selection 0,1; |"},
        AnnounceCase{"a re-read with the current record gone resets the rows and tells the new current cell",
                     {Watched(), FocusIn(), Move(999), TableChange([](TRecords& t) {
                        // The count must shrink before the move, because MoveTo clamps against it.
                        // Row 999 had put the view at 980, and moving to 499, now the last row,
                        // brings the view back to start there.
                        t.Rows = 500;
                        t.MoveTo(499);
                      })},
                     "focus 0,0; selection 0,0; |focus 999,0; selection 999,0; |reset; focus 499,0; selection 499,0; |"},
        AnnounceCase{"a re-read keeping the current place renames it, for another record may stand there",
                     {Watched(), FocusIn(), TableChange(nullptr)},
                     "focus 0,0; selection 0,0; |reset; name 0,0; selection 0,0; |"},
        AnnounceCase{"a sort keeps the focus on the title and tells its new name and sort, then the cell",
                     {Watched(), FocusIn(), Move(5), TitleActionBegins(1), TableChange(Sorted),
                      TableChange([](TRecords& t) { t.MoveTo(0); }), TitleActionEnds()},
                     "focus 0,0; selection 0,0; |focus 5,0; selection 5,0; |focus title 1; |"
                     "reset; name title 1; description title 1; selection 5,0; |reset; selection 0,0; |"
                     "focus 0,0; selection 0,0; |"},
        AnnounceCase{"a sort that sends the keyboard to the search edit leaves the selection alone",
                     {Watched(), FocusIn(), TitleActionBegins(1), FocusOut(), TableChange(Sorted),
                      TitleActionEnds()},
                     "focus 0,0; selection 0,0; |focus title 1; ||reset; name title 1; description title 1; "
                     "selection 0,0; ||"},
        AnnounceCase{"a title acted on without the keyboard takes no focus",
                     {Watched(), TitleActionBegins(1), TitleActionEnds()}, "||"},
        AnnounceCase{"the menu takes the keyboard and gives it back: the cell is told again",
                     {Watched(), FocusIn(), Move(3), FocusOut(), FocusIn()},
                     "focus 0,0; selection 0,0; |focus 3,0; selection 3,0; ||focus 3,0; selection 3,0; |"},
        AnnounceCase{"moves without the keyboard are selections: the search moves the grid",
                     {Watched(), Move(512), Move(512), Move(7)}, "selection 512,0; ||selection 7,0; |"},
        AnnounceCase{"the search found a record far away, then the grid takes the keyboard",
                     {Watched(), Move(512), FocusIn()}, "selection 512,0; |focus 512,0; selection 512,0; |"},
        AnnounceCase{"an empty table has the focus itself, and no cell",
                     {Watched(), TableChange([](TRecords& t) { t.Rows = 0; }), FocusIn(), MoveBy(1)},
                     "reset; |focus table; ||"},
        AnnounceCase{"a table emptied while focused takes the focus its cell had",
                     {Watched(), FocusIn(), TableChange([](TRecords& t) { t.Rows = 0; })},
                     "focus 0,0; selection 0,0; |reset; focus table; |"},
        AnnounceCase{"other columns rename no title",
                     {Watched(), TableChange([](TRecords& t) {
                        // One column is left where there were two. Title 0 reads differently now,
                        // but as the set of columns is another one, the trace expects only the
                        // reset and the selection, no renamed title.
                        t.Titles = {"Code"};
                        t.Sorts = {""};
                        // Keeps the current cell inside the only column left.
                        t.CurrentColumn = 0;
                      })},
                     "reset; selection 0,0; |"},
        AnnounceCase{"before anybody reads the table its changes are not told",
                     {TableChange(Sorted), Watched(), TableChange(nullptr)},
                     "selection 0,0; |reset; selection 0,0; |"},
        AnnounceCase{"records kept: the focused cell renamed, then its description says the note",
                     {Watched(), FocusIn(), Move(5), TableChange(nullptr), NoteTold("3 of 1,000 records"),
                      PlaceRead(5, 0), PlaceRead(0, 0)},
                     "focus 0,0; selection 0,0; |focus 5,0; selection 5,0; |reset; name 5,0; selection 5,0; |"
                     "description 5,0; |5,0 says 3 of 1,000 records|0,0 says nothing|"},
        AnnounceCase{"records kept with another current record: focus on it, then the note there",
                     {Watched(), FocusIn(), Move(5), TableChange([](TRecords& t) {
                        // Row 5 no longer exists among 3 records, so the current cell has to move.
                        // That is why this trace has a focus event on 0,0 where the case before,
                        // which kept its place, has a name event.
                        t.Rows = 3;
                        t.MoveTo(0);
                      }),
                      NoteTold("3 of 1,000 records"), PlaceRead(0, 0)},
                     "focus 0,0; selection 0,0; |focus 5,0; selection 5,0; |reset; focus 0,0; selection 0,0; |"
                     "description 0,0; |0,0 says 3 of 1,000 records|"},
        AnnounceCase{"nothing kept: the table has the focus and says the note",
                     {Watched(), FocusIn(), TableChange([](TRecords& t) { t.Rows = 0; }),
                      NoteTold("0 of 1,000 records"), PlaceRead(TAccessibleEvent::TablePlace, 0)},
                     "focus 0,0; selection 0,0; |reset; focus table; |description table; |"
                     "table says 0 of 1,000 records|"},
        AnnounceCase{"the note is heard once: a move takes it off the cell",
                     {Watched(), FocusIn(), NoteTold("all 1,000 records shown"), Move(1), PlaceRead(0, 0),
                      PlaceRead(1, 0)},
                     "focus 0,0; selection 0,0; |description 0,0; |focus 1,0; selection 1,0; |0,0 says nothing|"
                     "1,0 says nothing|"},
        AnnounceCase{"a re-read takes the note off, and the next note is told anew",
                     {Watched(), FocusIn(), NoteTold("3 of 1,000 records"), TableChange(nullptr),
                      PlaceRead(0, 0), NoteTold("2 of 500 records"), PlaceRead(0, 0)},
                     "focus 0,0; selection 0,0; |description 0,0; |reset; name 0,0; selection 0,0; |"
                     "0,0 says nothing|description 0,0; |0,0 says 2 of 500 records|"},
        AnnounceCase{"without the keyboard, or on a title acted on, a note is not told",
                     {Watched(), NoteTold("3 of 1,000 records"), PlaceRead(0, 0), FocusIn(), TitleActionBegins(1),
                      NoteTold("3 of 1,000 records"), PlaceRead(-1, 1)},
                     "|0,0 says nothing|focus 0,0; selection 0,0; |focus title 1; ||title 1 says nothing|"},
        AnnounceCase{"an empty note tells nothing and takes the last one off",
                     {Watched(), FocusIn(), NoteTold("3 of 1,000 records"), NoteTold(""), PlaceRead(0, 0)},
                     "focus 0,0; selection 0,0; |description 0,0; ||0,0 says nothing|"},
        AnnounceCase{"before anybody reads the table a note is not told",
                     {FocusIn(), NoteTold("3 of 1,000 records"), PlaceRead(0, 0)},
                     "focus 0,0; selection 0,0; ||0,0 says nothing|"}),
    RowName());

// No SetSource here: every call must cope with a missing table and answer with no events.
TEST(AccessibleAnnouncerSourceTest, WithoutATableNothingIsTold) {
  TAccessibleAnnouncer announcer;
  announcer.StartWatching();
  EXPECT_EQ(Text(announcer.FocusGained()), "");
  EXPECT_EQ(Text(announcer.TableChanged()), "");
  EXPECT_EQ(Text(announcer.CurrentCellMoved()), "");
  // Asking to watch does not take hold while there is no table.
  EXPECT_FALSE(announcer.Watching());
}

// Asks the announcer directly instead of reading a trace. StartWatching is not called, so the
// focused title is known even before a reader looks.
TEST(AccessibleAnnouncerSourceTest, TheTitleActedOnIsTheFocusedOneUntilTheFocusMoves) {
  TRecords table;
  TAccessibleAnnouncer announcer;
  announcer.SetSource(&table);
  // The keyboard has to be in the table first: a title acted on without it takes no focus, and the
  // checks below would fail.
  announcer.FocusGained();
  announcer.HeaderActionBegins(1);
  EXPECT_TRUE(announcer.HeaderFocused(1));
  EXPECT_FALSE(announcer.HeaderFocused(0));
  announcer.HeaderActionEnds();
  EXPECT_FALSE(announcer.HeaderFocused(1)) << "the current cell took the focus back";
  // The second action is never ended, so it is the loss of the keyboard alone that takes the focus
  // off title 0.
  announcer.HeaderActionBegins(0);
  announcer.FocusLost();
  EXPECT_FALSE(announcer.HeaderFocused(0)) << "the keyboard went elsewhere";
}

}  // namespace
