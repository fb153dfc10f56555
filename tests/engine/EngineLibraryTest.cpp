// The shared library as the program loads it: dlopen from beside the
// executable, the one exported factory, and errors that cross the library
// boundary as the program's own exception types.
#include <dlfcn.h>

#include "EngineTestSupport.h"
#include "engine/PacketWriter.h"
#include "rtl/FileNames.h"

namespace enginetest {
namespace {

class EngineLibrary : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = std::string(ExtractFilePath(GetExecutablePath())) + QuillmarkEngineLibrary;
    Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Handle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (Handle) dlclose(Handle);
  }
  void* Handle = nullptr;
};

TEST_F(EngineLibrary, ExportsOnlyTheFactory) {
  auto create = reinterpret_cast<engine::IRecordEngine* (*)()>(dlsym(Handle, "QuillmarkCreateEngine"));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(), create());
  EXPECT_EQ(dlsym(Handle, "_ZN6engine16ReadBinaryPacketEPKvm"), nullptr);
}

TEST_F(EngineLibrary, OpensPacketsAndThrowsTheProgramsExceptionTypes) {
  auto create = reinterpret_cast<engine::IRecordEngine* (*)()>(dlsym(Handle, "QuillmarkCreateEngine"));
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
