// The shared library as the program loads it: dlopen (LoadLibraryW on
// Windows) from beside the executable, the one exported factory, and errors
// that cross the library boundary as the program's own exception types.
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "EngineTestSupport.h"
#include "engine/PacketWriter.h"
#include "rtl/FileNames.h"

namespace enginetest {
namespace {

#ifdef _WIN32
void* OpenLibrary(const std::string& path) {
  std::u16string units = AnsiToUtf16(path);
  return LoadLibraryW(std::wstring(units.begin(), units.end()).c_str());
}
void* Function(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string LastError() { return std::to_string(GetLastError()); }
#else
void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Function(void* library, const char* name) { return dlsym(library, name); }
void CloseLibrary(void* library) { dlclose(library); }
std::string LastError() { return dlerror(); }
#endif

class EngineLibrary : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = std::string(ExtractFilePath(GetExecutablePath())) + QuillmarkEngineLibrary;
    Handle = OpenLibrary(path);
    ASSERT_NE(Handle, nullptr) << LastError();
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
