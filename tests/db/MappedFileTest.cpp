// The data file read from a read-only mapping on Linux: the table read from
// it stays whole once the mapping is gone, and a writer that ignores the
// lock and cuts or rewrites the file between its mapping and its reading
// ends the load, or the read again, in the read error with the file's path,
// the table as it was before. The file is changed by an engine the test
// installs, which does so just before it hands the mapped bytes to the
// library's engine: the change lands while they are mapped and guarded, the
// same on every run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "DbTestSupport.h"
#include "db/EngineLoader.h"
#include "db/Field.h"
#include "db/PacketFile.h"
#include "engine/PacketWriter.h"
#include "engine/XmlPacketReader.h"
#include "support/ErrorMessage.h"
#include "tools/CsvImport.h"

namespace {

constexpr int RecordCount = 3000;  // a packet of many pages, binary and XML

std::string RecordsCsv(int records, const std::string& prefix) {
  std::string csv = "KEYINTIME:string(12),QTY:i4\n";
  for (int i = 1; i <= records; ++i) csv += prefix + std::to_string(i) + "," + std::to_string(i * 7) + "\n";
  return csv;
}

enum class Kind { Binary, XmlInPlace, XmlThroughTree };

std::string PacketOf(Kind kind, const std::string& csv) {
  engine::PacketContents contents = tools::ImportCsv(csv);
  if (kind == Kind::Binary) return engine::WriteBinaryPacket(contents);
  std::string xml = engine::WriteXmlPacket(contents, true);
  // A comment between the rows is not of the shape read in place.
  if (kind == Kind::XmlThroughTree) xml.insert(xml.find("<ROWDATA>") + 9, "<!-- rows -->");
  return xml;
}

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Binary: return "binary";
    case Kind::XmlInPlace: return "XML in place";
    case Kind::XmlThroughTree: return "XML through the parser";
  }
  return "";
}

constexpr Kind Kinds[] = {Kind::Binary, Kind::XmlInPlace, Kind::XmlThroughTree};

// Whether the process has `path` mapped.
bool IsMapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
  return false;
}

off_t SizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// What a writer that ignores the lock does to the file, as a step of the
// table below.
void CutTo(const std::string& path, off_t size) { ASSERT_EQ(truncate(path.c_str(), size), 0); }

void RewriteMiddle(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string bytes(64, 'Z');
  EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), SizeOf(path) / 2), ssize_t(bytes.size()));
  close(fd);
}

// The library's engine, with `BeforeRead` run as a packet is handed to it.
class ChangingEngine : public engine::IRecordEngine {
 public:
  explicit ChangingEngine(engine::IRecordEngine& library) : Library_(library) {}

  std::unique_ptr<engine::ITable> OpenPacket(const void* data, size_t size) override {
    if (BeforeRead) BeforeRead();
    return Library_.OpenPacket(data, size);
  }
  void CheckPacketStart(const void* data, size_t size) override { Library_.CheckPacketStart(data, size); }

  std::function<void()> BeforeRead;

 private:
  engine::IRecordEngine& Library_;
};

engine::IRecordEngine& LibraryEngine() {
  InstallRecordEngine(nullptr);
  return LoadRecordEngine();
}

class MappedFileTest : public DbTest {
 public:
  MappedFileTest() : Changing(LibraryEngine()) { InstallRecordEngine(&Changing); }

  std::string Path() const { return Dir.Name("stubroll.cds"); }

  // The file as written long ago: a rewrite now gives it a new time, even
  // on a file system whose clock moves in steps coarser than a test.
  void WriteFile(const std::string& packet) {
    Dir.File("stubroll.cds", packet);
    const struct timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path().c_str(), longAgo, 0), 0);
  }

  // KEYINTIME and QTY of every record, one "key=qty;" each.
  std::string Records() {
    std::string all;
    for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next())
      all += ClientDataSet1->Fields()[0]->DisplayText() + "=" + ClientDataSet1->Fields()[1]->DisplayText() + ";";
    return all;
  }

  std::string Expected(int records, const std::string& prefix) {
    std::string all;
    for (int i = 1; i <= records; ++i) all += prefix + std::to_string(i) + "=" + std::to_string(i * 7) + ";";
    return all;
  }

  std::string ChangedMessage() const {
    return "Cannot read file \"" + Path() + "\". The file changed while it was being read";
  }

  ChangingEngine Changing;
};

TEST_F(MappedFileTest, TheTableReadsWholeOnceTheMappingIsGone) {
  for (Kind kind : Kinds) {
    SCOPED_TRACE(NameOf(kind));
    const std::string packet = PacketOf(kind, RecordsCsv(RecordCount, "K"));
    if (kind != Kind::Binary) {
      ASSERT_EQ(bool(engine::ReadXmlPacketInPlace(packet.data(), packet.size())), kind == Kind::XmlInPlace);
    }
    WriteFile(packet);
    bool mappedWhileRead = false;
    Changing.BeforeRead = [&] { mappedWhileRead = IsMapped(Path()); };
    ClientDataSet1->LoadFromFile(Path());
    EXPECT_TRUE(mappedWhileRead);
    EXPECT_FALSE(IsMapped(Path()));
    EXPECT_FALSE(Held(Path()));
    EXPECT_EQ(ClientDataSet1->RecordCount(), RecordCount);
    EXPECT_TRUE(Records() == Expected(RecordCount, "K"));
  }
}

// Each way the file changes between its mapping and its reading.
struct Change {
  const char* Name;
  std::function<void(const std::string& path)> Apply;
};

class MappedFileChange : public MappedFileTest, public testing::WithParamInterface<Change> {};

TEST_P(MappedFileChange, EndsTheLoadInTheReadErrorWithTheTableClosed) {
  for (Kind kind : Kinds) {
    SCOPED_TRACE(NameOf(kind));
    WriteFile(PacketOf(kind, RecordsCsv(RecordCount, "K")));
    Changing.BeforeRead = [&] { GetParam().Apply(Path()); };
    EXPECT_EQ(MessageOf([&] { ClientDataSet1->LoadFromFile(Path()); }), ChangedMessage());
    EXPECT_FALSE(ClientDataSet1->Active());
    EXPECT_FALSE(IsMapped(Path()));
    EXPECT_FALSE(Held(Path()));
    Changing.BeforeRead = nullptr;
  }
}

TEST_P(MappedFileChange, EndsTheReadAgainInTheReadErrorWithTheOldRecordsKept) {
  for (Kind kind : Kinds) {
    SCOPED_TRACE(NameOf(kind));
    WriteFile(PacketOf(kind, RecordsCsv(20, "OLD")));
    ClientDataSet1->LoadFromFile(Path());
    WriteFile(PacketOf(kind, RecordsCsv(RecordCount - 1, "NEW")));
    Changing.BeforeRead = [&] { GetParam().Apply(Path()); };
    EXPECT_EQ(MessageOf([&] { ClientDataSet1->ReloadFromFile(Path()); }), ChangedMessage());
    Changing.BeforeRead = nullptr;
    ASSERT_TRUE(ClientDataSet1->Active());
    EXPECT_EQ(Records(), Expected(20, "OLD"));
    EXPECT_FALSE(IsMapped(Path()));
    EXPECT_FALSE(Held(Path()));
    ClientDataSet1->Close();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MappedFileChange,
    testing::Values(
        Change{"CutToNothing", [](const std::string& path) { CutTo(path, 0); }},
        Change{"CutInTheMiddleOfTheRows", [](const std::string& path) { CutTo(path, SizeOf(path) / 2); }},
        // No page goes missing: the rest of the last page reads as zeros.
        Change{"CutInsideTheLastPage",
               [](const std::string& path) {
                 const off_t page = sysconf(_SC_PAGESIZE), size = SizeOf(path);
                 const off_t lastPage = (size - 1) / page * page;
                 ASSERT_GT(size - lastPage, 1) << "no cut can fall inside a last page of one byte";
                 CutTo(path, lastPage + (size - lastPage) / 2);
               }},
        Change{"RewrittenInPlace", RewriteMiddle}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.Name); });

}  // namespace
