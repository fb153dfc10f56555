// Packets the engine must reject, each with the exact text it gives: what
// is wrong and where (byte offset or XML line). Truncating a valid packet
// anywhere is rejected too, never read out of bounds.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineTestSupport.h"
#include "MalformedPackets.h"
#include "engine/PacketWriter.h"
#include "rtl/FileNames.h"

namespace enginetest {

// Failures name the case rather than print its bytes.
void PrintTo(const MalformedPacket& m, std::ostream* os) { *os << m.Name; }

namespace {

class Malformed : public testing::TestWithParam<MalformedPacket> {};
TEST_P(Malformed, IsRejectedWithItsExactError) { EXPECT_EQ(RejectionOf(GetParam().Bytes), GetParam().Error); }
INSTANTIATE_TEST_SUITE_P(Packets, Malformed, testing::ValuesIn(MalformedPackets()),
                         [](const auto& info) { return info.param.Name; });

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The files an end-to-end test takes, read back from the folder and opened
// through the engine library as the program opens them.
TEST(MalformedPacketFiles, EachFileIsRefusedByTheEngineLibraryWithTheMessageOfTheIndex) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("malformed-packets-" + std::to_string(::getpid()));
  WriteMalformedPackets(folder.string());
  void* library = dlopen((std::string(ExtractFilePath(GetExecutablePath())) + QUILLMARK_ENGINE_FILE_NAME).c_str(),
                         RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto create = reinterpret_cast<engine::IRecordEngine* (*)()>(dlsym(library, "QuillmarkCreateEngine"));
  std::istringstream index(ReadFile(folder / "expected.tsv"));
  size_t files = 0;
  for (std::string line; std::getline(index, line); ++files) {
    std::string file = line.substr(0, line.find('\t')), expected = line.substr(line.find('\t') + 1);
    std::string bytes = ReadFile(folder / file);
    try {
      create()->OpenPacket(bytes.data(), bytes.size());
      ADD_FAILURE() << file << " was accepted";
    } catch (const EDBClient& e) {
      EXPECT_EQ(e.Message(), expected) << file;
    }
  }
  EXPECT_EQ(files, MalformedPackets().size());
  dlclose(library);
  std::filesystem::remove_all(folder);
}

engine::PacketContents SmallTable() {
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19),
                                           MakeField("QTY", FieldType::Int, 4), MakeField("AT", FieldType::DateTime, 8),
                                           MakeField("NOTE", FieldType::Memo, 0, "Text")});
  for (int i = 0; i < 6; ++i) {
    c.Store.At(0).AppendBytes("2026/12/15 10:11:1" + std::to_string(i));
    c.Store.At(1).AppendInt(i * 1000);
    c.Store.At(2).AppendFloat(6.4e13 + i);
    c.Store.At(3).AppendBytes("memo \xA5\x5C");
  }
  return c;
}

TEST(TruncatedPacket, EveryProperPrefixOfABinaryPacketIsRejected) {
  std::string bytes = engine::WriteBinaryPacket(SmallTable());
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string prefix = bytes.substr(0, n);
    EXPECT_THROW(engine::ReadPacket(prefix.data(), prefix.size()), EDBClient) << "prefix of " << n << " bytes";
  }
}

TEST(TruncatedPacket, EveryProperPrefixOfAnXmlPacketIsRejected) {
  std::string bytes = engine::WriteXmlPacket(SmallTable(), true);
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string prefix = bytes.substr(0, n);
    EXPECT_THROW(engine::ReadPacket(prefix.data(), prefix.size()), EDBClient) << "prefix of " << n << " bytes";
  }
}

}  // namespace
}  // namespace enginetest
