// Memory running out at each allocation of a table's loading in turn, as the
// program meets it through the engine library: every time the load ends in
// the platform's out-of-memory error and keeps nothing it built; once memory
// suffices the packet loads.
#include <dlfcn.h>

#include <pugixml.hpp>

#include <cstring>

#include "EngineTestSupport.h"
#include "engine/PacketWriter.h"
#include "rtl/FileNames.h"
#include "support/AllocationFailures.h"

namespace enginetest {
namespace {

using engine::packet::MakeTypeWord;

engine::PacketContents Sample() {
  engine::PacketContents c =
      MakeContents({MakeField("KEYINTIME", FieldType::String, 19), MakeField("QTY", FieldType::Int, 4),
                    MakeField("AT", FieldType::DateTime, 8), MakeField("NOTE", FieldType::Memo, 0, "Text"),
                    MakeField("PRICE", FieldType::BCD, 10), MakeField("OPERATOR", FieldType::String, 10)});
  c.Fields[4].Decimals = 2;
  for (int i = 0; i < 40; ++i) {
    c.Store.At(0).AppendBytes("2026/12/15 10:11:" + std::to_string(10 + i));
    c.Store.At(1).AppendInt(i);
    c.Store.At(2).AppendFloat(6.4e13 + i * 1000.0);
    c.Store.At(3).AppendBytes("memo \xA5\x5C <&> " + std::to_string(i));
    c.Store.At(4).AppendBytes(std::to_string(i) + ".25");
    // Few values, Big5 and null among them: a coded column once loaded.
    if (i % 4 == 3) c.Store.At(5).AppendNull();
    else c.Store.At(5).AppendBytes(i % 2 ? "\xB3\x5C\xA5\x5C\xA6\xA8" : "OP01");
  }
  c.Indexes.push_back({"DEFAULT_ORDER", {0}, {}});
  return c;
}

// Rows enough for the reader to shape text as it decodes: the operator
// numbered piece by piece (Big5 and null among its values), the key-in
// time written at one length.
engine::PacketContents ShapedAsRead() {
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19),
                                           MakeField("QTY", FieldType::Int, 4),
                                           MakeField("OPERATOR", FieldType::String, 10)});
  for (int i = 0; i < 20000; ++i) {
    c.Store.At(0).AppendBytes("2026/12/15 10:" + std::to_string(10 + i / 1000 % 50) + ":" + std::to_string(10 + i % 50));
    c.Store.At(1).AppendInt(i);
    if (i % 4 == 3) c.Store.At(2).AppendNull();
    else c.Store.At(2).AppendBytes(i % 2 ? "\xB3\x5C\xA5\x5C\xA6\xA8" : "OP01");
  }
  return c;
}

// A change log and unchanged cells: the placement of records has its own allocations.
std::string WithChangeLog() {
  BinaryFixture p;
  p.Descriptors = {Desc("NAME", TwString1), Desc("QTY", TwInt32)};
  p.Rows = {Status(1) + NullBits({0, 0}) + "\x05" "A-old" + Le32(7), Status(0) + NullBits({0, 0}) + "\x01" "B" + Le32(2),
            Status(8) + NullBits({0, 2}) + "\x05" "A-new", Status(4) + NullBits({0, 0}) + "\x01" "C" + Le32(3)};
  std::string log = Le32(6);
  for (uint32_t v : {3, 1, 8, 4, 0, 4}) log += Le32(v);
  p.DatasetParams = {Param("CHANGE_LOG", MakeTypeWord(2, 4, engine::packet::FlagArray), log)};
  return p.Build();
}

struct LoadCase {
  const char* Name;
  std::string Bytes;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Name; }

engine::IRecordEngine& LibraryEngine() {
  static engine::IRecordEngine* engine = [] {
    std::string path = std::string(ExtractFilePath(GetExecutablePath())) + QUILLMARK_ENGINE_FILE_NAME;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    auto create = reinterpret_cast<engine::IRecordEngine* (*)()>(dlsym(handle, "QuillmarkCreateEngine"));
    return create();
  }();
  return *engine;
}

class MemoryRunsOut : public testing::TestWithParam<LoadCase> {
 protected:
  // The XML parser allocates through its own hooks: route them through the
  // failing allocator too.
  static void SetUpTestSuite() { pugi::set_memory_management_functions(testsupport::Allocate, testsupport::Release); }
  static void TearDownTestSuite() { pugi::set_memory_management_functions(std::malloc, std::free); }
};

TEST_P(MemoryRunsOut, AtEveryAllocationTheLoadEndsInOutOfMemoryAndKeepsNothing) {
  engine::IRecordEngine& engine = LibraryEngine();
  const std::string& bytes = GetParam().Bytes;
  // A first load builds what lives until the process ends (conversion tables).
  int records = engine.OpenPacket(bytes.data(), bytes.size())->RecordCount();
  uint64_t n = 1;
  for (;; ++n) {
    int64_t live = testsupport::LiveAllocations();
    bool loaded = false;
    testsupport::FailingRun run = testsupport::RunWithFailingAllocations(
        n, [&] { loaded = engine.OpenPacket(bytes.data(), bytes.size())->RecordCount() == records; });
    if (!run.Failed) {
      EXPECT_TRUE(loaded);
      break;
    }
    EXPECT_TRUE(run.OutOfMemory && std::strcmp(run.Message, "Out of memory") == 0)
        << "allocation " << n << " failing gave \"" << run.Message << "\"";
    EXPECT_EQ(testsupport::LiveAllocations(), live) << "allocation " << n << " failing left memory behind";
    if (HasFailure()) break;
  }
  // The failures reached the library's own allocations, not only the test's.
  EXPECT_GT(n, 20u);
}

INSTANTIATE_TEST_SUITE_P(Packets, MemoryRunsOut,
                         testing::Values(LoadCase{"Binary", engine::WriteBinaryPacket(Sample())},
                                         LoadCase{"BinaryShapedAsRead", engine::WriteBinaryPacket(ShapedAsRead())},
                                         LoadCase{"Xml", engine::WriteXmlPacket(Sample(), false)},
                                         LoadCase{"XmlUtf8", engine::WriteXmlPacket(Sample(), true)},
                                         LoadCase{"ChangeLog", WithChangeLog()}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
