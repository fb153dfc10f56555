// Shared pieces of the db tests.
#include "DbTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FileHolding.h"
#include "db/EngineLoader.h"
#include "db/Field.h"

TempDir::TempDir() : Path_(MakeTempDirectory()) {}

// The error code overload reports a failed removal without throwing, which a destructor must not
// do.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(Path_, ignored);
}

std::string TempDir::File(const std::string& name, const std::string& content) const {
  std::string path = Name(name);
  // The temporary stream closes at the end of the statement, so the file is written out before its
  // path is returned. Binary mode keeps the line ends as they are.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string Packet(const std::string& fields, const std::vector<std::string>& rows) {
  std::string packet = "FAKE\n" + fields + "\n";
  for (const std::string& row : rows) packet += row + "\n";
  return packet;
}

// A count of 2 gives the rows "1|R1" and "2|R2"; 0 gives a packet with fields and no rows.
std::string NumberedPacket(int count) {
  std::vector<std::string> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(std::to_string(i) + "|R" + std::to_string(i));
  return Packet("ID:i,NAME:s", rows);
}

// A coarse link hands the call to the base class and neither writes a line nor runs OnActive.
void TraceLink::ActiveChanged() {
  if (Coarse_) return TDataLink::ActiveChanged();
  Write(Active() ? "ActiveChanged(on)" : "ActiveChanged(off)");
  if (OnActive) OnActive();
}

void TraceLink::LayoutChanged() {
  if (Coarse_) return TDataLink::LayoutChanged();
  Write("LayoutChanged");
}

void TraceLink::DataSetChanged() {
  if (Coarse_) return TDataLink::DataSetChanged();
  Write("DataSetChanged");
}

void TraceLink::DataSetScrolled(int distance) {
  if (Coarse_) return TDataLink::DataSetScrolled(distance);
  Write("DataSetScrolled(" + std::to_string(distance) + ")");
}

void TraceLink::RecordChanged(TField* field) {
  Write("RecordChanged(" + (field ? field->FieldName() : std::string("nil")) + ")");
}

// The handler keeps `this` and a reference to the trace, so the object must stay where it was
// built and the trace must outlive it.
TracedFieldLink::TracedFieldLink(TComponent* owner, std::string& trace, const std::string& name)
    : Control(new TComponent(owner)) {
  Control->SetName(name);
  Link.SetControl(Control);
  Link.SetOnDataChange([this, &trace, name](TObject*) {
    trace += name + ".DataChange(" + (Link.Field() ? Link.Field()->FieldName() : "-") + ");";
  });
}

// Form owns both components, so the fixture does not delete them.
DbTest::DbTest() {
  InstallRecordEngine(&Engine);
  ClientDataSet1 = new TClientDataSet(&Form);
  ClientDataSet1->SetName("ClientDataSet1");
  DataSource1 = new TDataSource(&Form);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(ClientDataSet1);
}

// Runs before the members are destroyed, so the engine is uninstalled while it still exists.
DbTest::~DbTest() { InstallRecordEngine(nullptr); }

void DbTest::Load(const std::string& packet) {
  ClientDataSet1->LoadFromFile(Dir.File("stubroll.cds", packet));
}

// The active row is read before the loop, since each pass points the link at another row for as
// long as its scope lives. With three rows and active row 1 the result is "R1|[R2]|R3".
std::string DbTest::WindowText(TDataLink& link, const char* field) {
  std::string text;
  int active = link.ActiveRecord();
  for (int row = 0; row < link.RecordCount(); ++row) {
    TActiveRecordScope reading(link, row);
    std::string value = ClientDataSet1->FieldByName(field)->DisplayText();
    if (!text.empty()) text += "|";
    text += row == active ? "[" + value + "]" : value;
  }
  return text;
}
