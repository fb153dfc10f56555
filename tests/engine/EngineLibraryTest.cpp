// The shared library as the program loads it: from beside the executable,
// the one exported factory, and errors that cross the library boundary as
// the program's own exception types.
#include "EngineTestSupport.h"
#include "LibraryLoading.h"
#include "engine/PacketWriter.h"
#include "rtl/FileNames.h"

namespace enginetest {
namespace {

class EngineLibrary : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = std::string(ExtractFilePath(GetExecutablePath())) + QUILLMARK_ENGINE_FILE_NAME;
    Handle = OpenLibrary(path);
    ASSERT_NE(Handle, nullptr) << LastLoadError();
  }
  void TearDown() override {
    if (Handle) CloseLibrary(Handle);
  }
  void* Handle = nullptr;
};

TEST_F(EngineLibrary, ExportsOnlyTheFactory) {
  auto create = reinterpret_cast<engine::IRecordEngine* (*)()>(Function(Handle, "QuillmarkCreateEngine"));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(), create());
  // engine::ReadBinaryPacket(const void*, size_t), size_t being unsigned
  // long on Linux and unsigned long long on 64-bit Windows.
  EXPECT_EQ(Function(Handle, "_ZN6engine16ReadBinaryPacketEPKvm"), nullptr);
  EXPECT_EQ(Function(Handle, "_ZN6engine16ReadBinaryPacketEPKvy"), nullptr);
}

TEST_F(EngineLibrary, OpensPacketsAndThrowsTheProgramsExceptionTypes) {
  auto create = reinterpret_cast<engine::IRecordEngine* (*)()>(Function(Handle, "QuillmarkCreateEngine"));
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19)});
  c.Store.At(0).AppendBytes("2026/12/15 10:11:12");
  std::string bytes = engine::WriteBinaryPacket(c);
  std::unique_ptr<engine::ITable> table = create()->OpenPacket(bytes.data(), bytes.size());
  ASSERT_EQ(table->RecordCount(), 1);
  EXPECT_TRUE(table->Locate(0, "2026/12/15", engine::loPartialKey, TFormatSettings()));
  EXPECT_THROW(create()->OpenPacket("x", 1), EDBClient);
}

}  // namespace
}  // namespace enginetest
