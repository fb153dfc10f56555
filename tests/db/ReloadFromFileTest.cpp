// ReloadFromFile: the records of the file read again replace those in use
// only once they are ready, in the order in force, with the current record
// kept (by its values, else its position) on its row of the window; every
// way a read fails leaves the records in use as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "DbTestSupport.h"
#include "db/Field.h"
#include "support/CaseNames.h"
#include "support/ErrorMessage.h"

namespace {

// The order in which the constructor attaches the two links decides the order of their entries in
// the trace. Link comes first and Edit second, and the expected traces have Edit's entry in front,
// so swapping them breaks the table of cases.
class ReloadTest : public DbTest {
 public:
  ReloadTest() : Link(Trace, "L"), Edit(&Form, Trace, "SearchEdit1") {
    Link.SetBufferCount(3);
    Link.SetDataSource(DataSource1);
    Edit.Link.SetFieldName("NAME");
    Edit.Link.SetDataSource(DataSource1);
  }

  // Names sorted descending, as a second title click leaves them.
  void SortNamesDescending() {
    // The definition is descending by both its option and its field, and the index is then applied
    // by name. The sort therefore belongs to the dataset's settings and has to survive the reload.
    ClientDataSet1->IndexDefs().Add("iNAME", "NAME", {ixDescending})->SetDescFields("NAME");
    ClientDataSet1->SetIndexName("iNAME");
  }
  std::string Path() const { return Dir.Name("stubroll.cds"); }

  TraceLink Link;
  TracedFieldLink Edit;
};

// One reload: what was loaded, where the user stood, what the file holds next, and what should be
// seen afterwards. recNo counts from 1 in the sorted order, not in the packet, and is 0 for an
// empty table.
struct ReloadCase {
  const char* name;
  std::vector<std::string> before;  // rows of ID:i,NAME:s
  std::function<void(ReloadTest&)> move;
  std::string after;                // the packet read again
  const char* window;               // NAME in the link's window, current in brackets
  int recNo;
  const char* trace;
};

void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }

class ReloadCases : public ReloadTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadCases, KeepTheOrderTheRecordAndItsRow) {
  const ReloadCase& c = GetParam();
  Load(Packet("ID:i,NAME:s", c.before));
  SortNamesDescending();
  // The move comes after the sort, because the helpers rely on the descending order and because
  // the row within the window is part of what must be kept.
  c.move(*this);
  Dir.File("stubroll.cds", c.after);
  // Loading, sorting and moving have all been heard by the links; clearing here leaves just what
  // the reload sends.
  Trace.clear();
  ClientDataSet1->ReloadFromFile(Path());
  EXPECT_EQ(WindowText(Link), c.window);
  EXPECT_EQ(ClientDataSet1->RecNo(), c.recNo);
  EXPECT_EQ(ClientDataSet1->IndexName(), "iNAME");
  EXPECT_EQ(Trace, c.trace);
  // The file must be free again after the reload, so that other programs can write it.
  EXPECT_FALSE(Held(Path()));
}

// The window has three rows; the names run E, D, C, B, A when sorted.
const std::vector<std::string> FiveNames = {"1|A", "2|B", "3|C", "4|D", "5|E"};
// Locating centres C, the third of five, on the middle of the three rows.
void ToC(ReloadTest& t) { t.ClientDataSet1->Locate("NAME", "C", {}); }  // centred: D [C] B
void ToLast(ReloadTest& t) { t.ClientDataSet1->Last(); }                // C B [A]
// Going to the first record and one down leaves E at the top and D on the second row.
void ToSecond(ReloadTest& t) {  // E [D] C
  t.ClientDataSet1->First();
  t.ClientDataSet1->Next();
}

// The control linked last hears first.
const char* const Unchanged = "SearchEdit1.DataChange(NAME);L.DataSetChanged;";

// With F and G added, the order is G, F, E, D, C, B, A: C moves from position 3 to 5 but stays on
// the middle row. With C gone, the order is F, E, D, B, A, and position 3 is now D. Records with
// equal names keep their packet order, so "9|C" precedes "3|C", and the record with ID 3 is found
// at position 4. When the fields differ, records are not matched by value, and position 3 is used.
const ReloadCase ReloadTable[] = {
    {"new records before it: the same record on the same row", FiveNames, ToC,
     Packet("ID:i,NAME:s", {"1|A", "2|B", "3|C", "4|D", "5|E", "6|F", "7|G"}), "D|[C]|B", 5, Unchanged},
    {"new records after it: the same record on the same row", FiveNames, ToSecond,
     Packet("ID:i,NAME:s", {"0|0", "1|A", "2|B", "3|C", "4|D", "5|E"}), "E|[D]|C", 2, Unchanged},
    // The other C comes first in the order, and stands where the record was.
    {"a record equal in one field only is another", FiveNames, ToC,
     Packet("ID:i,NAME:s", {"1|A", "2|B", "9|C", "3|C", "4|D", "5|E"}), "C|[C]|B", 4, Unchanged},
    {"gone: the record at its position", FiveNames, ToC,
     Packet("ID:i,NAME:s", {"1|A", "2|B", "4|D", "5|E", "6|F"}), "E|[D]|B", 3, Unchanged},
    {"gone with fewer records: the last", FiveNames, ToLast, Packet("ID:i,NAME:s", {"4|D", "5|E"}),
     "E|[D]", 2, Unchanged},
    {"twice there: the first in the order", {"1|A", "2|B", "3|C"}, ToLast,
     Packet("ID:i,NAME:s", {"1|A", "1|A", "7|Z", "8|Y"}), "Z|Y|[A]", 3, Unchanged},
    {"no records any more", FiveNames, ToC, Packet("ID:i,NAME:s", {}), "", 0, Unchanged},
    {"fields changed: the same position, and a new layout", FiveNames, ToC,
     Packet("ID:i,NAME:s,QTY:i", {"1|A|1", "2|B|1", "3|C|1", "4|D|1", "5|E|1"}), "D|[C]|B", 3,
     "SearchEdit1.DataChange(NAME);L.LayoutChanged;"},
};

INSTANTIATE_TEST_SUITE_P(Reloads, ReloadCases, ::testing::ValuesIn(ReloadTable),
                         RowName());

TEST_F(ReloadTest, AChangedLayoutKeepsTheLabelsTheUserGave) {
  Load(NumberedPacket(3));
  ClientDataSet1->FieldByName("NAME")->SetDisplayLabel("\xA1\xBFNAME");
  // The field order is turned round here, so the label has to follow the field's name and not its
  // index.
  Dir.File("stubroll.cds", Packet("NAME:s,ID:i", {"R1|1"}));
  ClientDataSet1->ReloadFromFile(Path());
  EXPECT_EQ(ClientDataSet1->Fields()[0]->DisplayName(), "\xA1\xBFNAME");
  EXPECT_EQ(ClientDataSet1->Fields()[1]->DisplayName(), "ID");
  // A new layout brings new field objects. A control that kept the former pointer would read a
  // field the dataset no longer uses.
  EXPECT_EQ(Edit.Link.Field(), ClientDataSet1->FieldByName("NAME")) << "bound to the new field";
}

// With no records in use there is no position to keep, so the first record becomes current.
TEST_F(ReloadTest, ClosedItLoadsAsAtTheStart) {
  Dir.File("stubroll.cds", NumberedPacket(2));
  ClientDataSet1->ReloadFromFile(Path());
  EXPECT_TRUE(ClientDataSet1->Active());
  EXPECT_EQ(ClientDataSet1->RecNo(), 1);
}

// One way for the second read to fail. The holder is passed in because it must outlive the call
// that creates it: the file has to stay held while the reload runs.
struct ReloadFailure {
  const char* name;
  // Makes the file fail; returns the message expected.
  std::function<std::string(ReloadTest&, std::unique_ptr<Holder>&)> arrange;
};

void PrintTo(const ReloadFailure& c, std::ostream* os) { *os << c.name; }

class ReloadFailures : public ReloadTest, public ::testing::WithParamInterface<ReloadFailure> {};

TEST_P(ReloadFailures, ReportTheStartsMessageAndKeepTheRecordsInUse) {
  const ReloadFailure& c = GetParam();
  Load(Packet("ID:i,NAME:s", FiveNames));
  SortNamesDescending();
  ToC(*this);
  std::unique_ptr<Holder> holder;
  const std::string message = c.arrange(*this, holder);
  // Some cases bind the control to another field while arranging the failure, which can reach the
  // trace; what counts begins here.
  Trace.clear();
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->ReloadFromFile(Path()); }), message);
  EXPECT_EQ(Trace, "") << "nobody heard of anything";
  EXPECT_EQ(WindowText(Link), "D|[C]|B");
  EXPECT_EQ(ClientDataSet1->IndexName(), "iNAME");
  // Compared with the field the control names now, since some cases rebind it from NAME to ID.
  EXPECT_EQ(Edit.Link.Field(), ClientDataSet1->FindField(Edit.Link.FieldName()));
  // Still usable: it sorts and searches.
  ClientDataSet1->SetIndexFieldNames("NAME");
  // In the ascending order A to E, E is the fifth record, which shows that the records of the
  // first load are still complete and can be sorted anew.
  EXPECT_TRUE(ClientDataSet1->Locate("NAME", "E", {}));
  EXPECT_EQ(ClientDataSet1->RecNo(), 5);
  // Released before the last check, which would otherwise find the test's own hold on the file and
  // not one left by the reload.
  holder.reset();
  EXPECT_FALSE(Held(Path()));
}

// The path and the reason make up the full message; the reason comes from a helper, as its wording
// depends on the kind of failure.
std::string OpenError(const std::string& path, OpenFailure failure) {
  return "Cannot open file \"" + path + "\". " + OpenFailureText(failure);
}

const ReloadFailure ReloadFailureCases[] = {
    {"held by another program",
     [](ReloadTest& t, std::unique_ptr<Holder>& holder) {
       holder = std::make_unique<Holder>(t.Dir.File("stubroll.cds", NumberedPacket(9)));
       return OpenError(t.Path(), OpenFailure::Held);
     }},
    {"removed",
     [](ReloadTest& t, std::unique_ptr<Holder>&) {
       std::filesystem::remove(t.Path());
       return OpenError(t.Path(), OpenFailure::Missing);
     }},
    {"a directory in its place",
     [](ReloadTest& t, std::unique_ptr<Holder>&) {
       // A directory cannot be created while a file has that name, so the file goes first.
       std::filesystem::remove(t.Path());
       std::filesystem::create_directory(t.Path());
       return OpenError(t.Path(), OpenFailure::Directory);
     }},
    {"empty",
     [](ReloadTest& t, std::unique_ptr<Holder>&) {
       t.Dir.File("stubroll.cds", "");
       return std::string("ClientDataSet1: Missing data provider or data packet");
     }},
    {"garbage",
     [](ReloadTest& t, std::unique_ptr<Holder>&) {
       t.Dir.File("stubroll.cds", "\x01\x02 not a packet");
       return std::string("Not a data packet");
     }},
};

INSTANTIATE_TEST_SUITE_P(Failures, ReloadFailures, ::testing::ValuesIn(ReloadFailureCases),
                         RowName());

// A file read again with other fields shows what a start would show: the
// order, the binding and the record kept where their fields are still there.
struct FieldChange {
  const char* name;
  const char* editField;  // bound before the read, with the names sorted descending, C current
  std::string after;
  const char* message;    // "no error" when the read succeeds
  const char* windowField;
  const char* window;
  int recNo;
  const char* indexName;
  const char* boundTo;    // the edit's field afterwards, "-" for none
};

void PrintTo(const FieldChange& c, std::ostream* os) { *os << c.name; }

class FieldChanges : public ReloadTest, public ::testing::WithParamInterface<FieldChange> {};

TEST_P(FieldChanges, ShowWhatAStartWouldShow) {
  const FieldChange& c = GetParam();
  Load(Packet("ID:i,NAME:s", FiveNames));
  SortNamesDescending();
  ToC(*this);
  Edit.Link.SetFieldName(c.editField);
  Dir.File("stubroll.cds", c.after);
  // As the form does: a field gone gives way to NAME where it can be bound.
  const auto toName = [&](const TFieldDefs& fields, bool) {
    if (fields.IndexOf(Edit.Link.FieldName()) >= 0) return;
    if (ClientDataSet1->Active() && !ClientDataSet1->FindField("NAME")) return;
    Edit.Link.SetFieldName("NAME");
  };
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->ReloadFromFile(Path(), toName); }), c.message);
  EXPECT_TRUE(ClientDataSet1->Active());
  EXPECT_EQ(WindowText(Link, c.windowField), c.window);
  EXPECT_EQ(ClientDataSet1->RecNo(), c.recNo);
  EXPECT_EQ(ClientDataSet1->IndexName(), c.indexName);
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "");
  const TField* bound = Edit.Link.Field();
  EXPECT_EQ(bound ? bound->FieldName() : AnsiString("-"), c.boundTo);
  EXPECT_FALSE(Held(Path()));
}

const FieldChange FieldChangeTable[] = {
    {"a field added: the same record found by the fields both have", "NAME",
     Packet("ID:i,NAME:s,QTY:i", {"6|F|0", "7|G|0", "1|A|0", "2|B|0", "3|C|0", "4|D|0", "5|E|0"}),
     "no error", "NAME", "D|[C]|B", 5, "iNAME", "NAME"},
    {"the field sorted by gone: the default order", "ID",
     Packet("ID:i,NOTE:s", {"5|e", "3|c", "1|a"}), "no error", "NOTE", "e|[c]|a", 2, "", "ID"},
    {"no field of the same name and kind: the record at the same position", "NAME",
     Packet("NAME:i,NOTE:s", {"1|a", "2|b", "3|c", "4|d"}), "no error", "NOTE", "c|[b]|a", 3, "iNAME",
     "NAME"},
    {"the edit's field gone: bound to the one it falls back to", "ID",
     Packet("NAME:s,QTY:i", {"A|1", "B|1", "C|1", "D|1", "E|1"}), "no error", "NAME", "D|[C]|B", 3,
     "iNAME", "NAME"},
    // As at a start without the field: the error, the table open, and the
    // link that would have heard after the edit never told.
    {"the edit's field and its fallback gone: opened anew with the binding error", "ID",
     Packet("NOTE:s", {"x", "y"}), "SearchEdit1: Field 'NAME' not found", "NOTE", "", 1, "", "-"},
};

INSTANTIATE_TEST_SUITE_P(Reloads, FieldChanges, ::testing::ValuesIn(FieldChangeTable), RowName());

TEST_F(ReloadTest, AfterAStartWhoseBindingFailedItOpensAsAStartWould) {
  Dir.File("stubroll.cds", Packet("ID:i,NOTE:s", {"1|x"}));
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->LoadFromFile(Path()); }), "SearchEdit1: Field 'NAME' not found");
  ASSERT_FALSE(Link.Active()) << "the link after the edit never heard of the opening";
  Dir.File("stubroll.cds", Packet("ID:i,NAME:s", FiveNames));
  ClientDataSet1->ReloadFromFile(Path());
  EXPECT_TRUE(Link.Active());
  EXPECT_EQ(WindowText(Link), "[A]|B|C");
  EXPECT_EQ(Edit.Link.Field(), ClientDataSet1->FindField("NAME"));
}

}  // namespace
