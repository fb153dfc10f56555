// LoadFromFile: the order of its steps and every way it can fail, each
// leaving the table closed and the file closed before the error goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "LoadFromFileTest.h"
#include "db/Field.h"
#include "rtl/Exceptions.h"
#include "support/CaseNames.h"
#include "support/ErrorMessage.h"

namespace {

TEST_F(LoadFromFileTest, LoadsFieldsAndRecordsWithTheFirstCurrent) {
  std::string path = Dir.File("data.cds", Packet("KEYINTIME:s,N:i", {"x|1", "y|2"}));
  ClientDataSet1->LoadFromFile(path);
  ASSERT_TRUE(ClientDataSet1->Active());
  ASSERT_EQ(ClientDataSet1->FieldCount(), 2);
  EXPECT_EQ(ClientDataSet1->Fields()[0]->FieldName(), "KEYINTIME");
  EXPECT_EQ(ClientDataSet1->Fields()[1]->FieldName(), "N");
  EXPECT_EQ(ClientDataSet1->FieldDefs().Count(), 2);
  EXPECT_EQ(ClientDataSet1->RecordCount(), 2);
  EXPECT_EQ(ClientDataSet1->RecNo(), 1);
  // The name is given in lower case on purpose: fields are found whatever the case.
  EXPECT_EQ(ClientDataSet1->FieldByName("keyintime")->Text(), "x");
  EXPECT_EQ(ClientDataSet1->IndexFieldNames(), "");
  EXPECT_EQ(ClientDataSet1->IndexName(), "");
  // One notice in all: nothing was open before, so there is no "off" ahead of the "on".
  EXPECT_EQ(Trace, "L.ActiveChanged(on);");
}

TEST_F(LoadFromFileTest, HoldsTheFileWhileTheLinksHearAndNeverAfter) {
  std::string path = Dir.File("data.cds", NumberedPacket(2));
  bool heldDuringNotice = false;
  // The callback runs inside LoadFromFile, which is how the test can look at the file in the
  // middle of a load.
  Link.OnActive = [&] { heldDuringNotice = Held(path); };
  ClientDataSet1->LoadFromFile(path);
  EXPECT_TRUE(heldDuringNotice);
  EXPECT_FALSE(Held(path));
}

// Neither the file nor anything beside it or in the working directory (the
// same folder here) is written, by loading, ordering or closing.
TEST_F(LoadFromFileTest, NeverWritesTheFileOrAnyOther) {
  std::string packet = NumberedPacket(3);
  std::string path = Dir.File("data.cds", packet);
  // Names go into a set because the directory iterator promises no order.
  auto entries = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
      names.insert(entry.path().filename().string());
    return names;
  };
  std::set<std::string> namesBefore = entries();
  const auto writtenBefore = std::filesystem::last_write_time(path);
  std::filesystem::path cwd = std::filesystem::current_path();
  // With the working directory moved here, a file written under a relative name would show up
  // among the entries.
  std::filesystem::current_path(Dir.Path());
  ClientDataSet1->LoadFromFile(path);
  ClientDataSet1->SetIndexFieldNames("NAME");
  ClientDataSet1->IndexDefs().Add("iNAME", "NAME", {ixDescending})->SetDescFields("NAME");
  ClientDataSet1->SetIndexName("iNAME");
  ClientDataSet1->Close();
  // Destroying the dataset is one of the steps tested, so it happens before the files are
  // compared.
  delete ClientDataSet1;
  std::filesystem::current_path(cwd);
  EXPECT_EQ(std::filesystem::last_write_time(path), writtenBefore);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), packet);
  EXPECT_EQ(entries(), namesBefore);
}

TEST_F(LoadFromFileTest, LoadingAgainClosesTheOpenTableFirst) {
  ClientDataSet1->LoadFromFile(Dir.File("a.cds", NumberedPacket(2)));
  // Leaves the second record current, so that RecNo 1 at the end shows the old place was not
  // carried over.
  ClientDataSet1->Next();
  Trace.clear();
  ClientDataSet1->LoadFromFile(Dir.File("b.cds", NumberedPacket(5)));
  EXPECT_EQ(Trace, "L.ActiveChanged(off);L.ActiveChanged(on);");
  EXPECT_EQ(ClientDataSet1->RecordCount(), 5);
  EXPECT_EQ(ClientDataSet1->RecNo(), 1);
}

// One way for a load to fail. The message is a function because the path is known only once
// arrange has run; engineAsked tells whether the load got as far as the engine.
struct FailureCase {
  const char* name;
  // Makes the file and returns its path; may start holding it.
  std::function<std::string(LoadFromFileTest&, std::unique_ptr<Holder>&)> arrange;
  std::function<std::string(const std::string& path)> message;
  bool engineAsked;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailures : public LoadFromFileTest, public ::testing::WithParamInterface<FailureCase> {};

// A table is opened first, so the trace must show it closing and no "on" after that: a failed load
// does not bring the old records back.
TEST_P(LoadFailures, ReportTheirMessageLeaveTheTableClosedAndTheFileFree) {
  const FailureCase& c = GetParam();
  ClientDataSet1->LoadFromFile(Dir.File("previous.cds", NumberedPacket(2)));
  std::unique_ptr<Holder> holder;
  std::string path = c.arrange(*this, holder);
  // Either count growing means the engine was asked, whichever of its methods the load called
  // first.
  int askedBefore = Engine.Looked + Engine.Opened;
  Trace.clear();
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->LoadFromFile(path); }), c.message(path));
  EXPECT_FALSE(ClientDataSet1->Active());
  EXPECT_EQ(ClientDataSet1->FieldCount(), 0);
  EXPECT_EQ(Trace, "L.ActiveChanged(off);");
  EXPECT_EQ(Engine.Looked + Engine.Opened > askedBefore, c.engineAsked);
  // The test's own hold has to end first, or Held would report that one instead of a file left
  // open by the load.
  holder.reset();
  EXPECT_FALSE(Held(path));
}

const FailureCase Failures[] = {
    {"held by another program",
     [](LoadFromFileTest& t, std::unique_ptr<Holder>& holder) {
       std::string path = t.Dir.File("stubroll.cds", NumberedPacket(1));
       // The holder belongs to the test body, so the file stays held after this function returns
       // and throughout the load.
       holder = std::make_unique<Holder>(path);
       return path;
     },
     [](const std::string& path) {
       return "Cannot open file \"" + path + "\". " + OpenFailureText(OpenFailure::Held);
     },
     false},
    {"vanished before the open",
     [](LoadFromFileTest& t, std::unique_ptr<Holder>&) { return t.Dir.Name("gone.cds"); },
     [](const std::string& path) {
       return "Cannot open file \"" + path + "\". " + OpenFailureText(OpenFailure::Missing);
     },
     false},
    {"a directory",
     [](LoadFromFileTest& t, std::unique_ptr<Holder>&) {
       std::string path = t.Dir.Name("stubroll.cds");
       std::filesystem::create_directory(path);
       return path;
     },
     [](const std::string& path) {
       return "Cannot open file \"" + path + "\". " + OpenFailureText(OpenFailure::Directory);
     },
     false},
    {"empty",
     [](LoadFromFileTest& t, std::unique_ptr<Holder>&) { return t.Dir.File("empty.cds", ""); },
     [](const std::string&) {
       // An empty file is refused by the dataset itself, under its own name, before the engine is
       // asked.
       return std::string("ClientDataSet1: Missing data provider or data packet");
     },
     false},
    {"rejected by the engine",
     [](LoadFromFileTest& t, std::unique_ptr<Holder>&) {
       // The first line is not FAKE, so both CheckPacketStart and OpenPacket would refuse it with
       // the same text.
       return t.Dir.File("text.cds", "just some text\n");
     },
     [](const std::string&) { return std::string("Not a data packet"); }, true},
};

INSTANTIATE_TEST_SUITE_P(FailureTable, LoadFailures, ::testing::ValuesIn(Failures),
                         RowName());

// The last row of the failure table: the table stays open, the file does not.
TEST_F(LoadFromFileTest, ALinksErrorLeavesTheTableOpenButTheFileFree) {
  std::string path = Dir.File("stubroll.cds", NumberedPacket(2));
  // The error comes from a listener after the table has opened. That is why the table stays active
  // here, unlike in the failure table, while the file must still be let go.
  Link.OnActive = [] { throw EDatabaseError("SearchEdit1: Field 'KEYINTIME' not found"); };
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->LoadFromFile(path); }),
            "SearchEdit1: Field 'KEYINTIME' not found");
  EXPECT_TRUE(ClientDataSet1->Active());
  EXPECT_FALSE(Held(path));
}

TEST_F(LoadFromFileTest, ARelativeNameIsReportedWithItsFullPath) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(Dir.Path());
  std::string message = MessageOf([&] { ClientDataSet1->LoadFromFile("missing.cds"); });
  // MessageOf has caught the error by now, so the working directory is put back before the check.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(message, "Cannot open file \"" + Dir.Name("missing.cds") + "\". " +
                         OpenFailureText(OpenFailure::Missing));
}

// Callers tell the failures apart by class: a packet the engine refuses, a file with no packet in
// it, and a file that cannot be opened.
TEST_F(LoadFromFileTest, AnEngineErrorIsItsOwnKind) {
  EXPECT_THROW(ClientDataSet1->LoadFromFile(Dir.File("bad.cds", "junk")), EDBClient);
  EXPECT_THROW(ClientDataSet1->LoadFromFile(Dir.File("empty.cds", "")), EDatabaseError);
  EXPECT_THROW(ClientDataSet1->LoadFromFile(Dir.Name("none")), EFOpenError);
}

TEST_F(LoadFromFileTest, OpeningWithoutAPacketIsTheMissingPacketError) {
  ClientDataSet1->LoadFromFile(Dir.File("data.cds", NumberedPacket(2)));
  // Closing lets go of the packet that was loaded, so Open has nothing to read and reports the
  // same error as an empty file.
  ClientDataSet1->Close();
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->Open(); }),
            "ClientDataSet1: Missing data provider or data packet");
}

}  // namespace
