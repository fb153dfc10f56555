// Which files Windows maps: one on the machine's own disk is read from a
// view of it; one on a network drive, whose pages could fail to come in
// when the share goes away mid-read, is copied with ReadFile. Either way
// the bytes are the file's. The network drive is the one the test prefix
// marks as such (QUILLMARK_TEST_NETWORK_DRIVE, e.g. "N:").
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "DbTestSupport.h"
#include "db/PacketFile.h"

namespace {

std::string ContentOf(const TFileContent& content) { return std::string(content.Data(), content.Size()); }

// Bytes of every value, over several pages.
std::string Bytes() {
  std::string bytes;
  for (int i = 0; i < 3 * 4096; ++i) bytes += static_cast<char>(i * 7 % 256);
  return bytes;
}

TEST(PacketFileDrivesTest, FileOnOwnDiskIsMapped) {
  TempDir dir;
  const std::string path = dir.File("stubroll.cds", Bytes());
  TPacketFile file(path);
  TFileContent content = file.ReadAll();
  EXPECT_TRUE(content.Mapped());
  EXPECT_EQ(ContentOf(content), Bytes());
}

TEST(PacketFileDrivesTest, FileOnNetworkDriveIsCopied) {
  const char* drive = std::getenv("QUILLMARK_TEST_NETWORK_DRIVE");
  if (!drive) GTEST_SKIP() << "no network drive named in QUILLMARK_TEST_NETWORK_DRIVE";
  const std::string root = std::string(drive) + "\\";
  ASSERT_EQ(GetDriveTypeA(root.c_str()), static_cast<UINT>(DRIVE_REMOTE)) << root << " is no network drive";
  const std::string path = root + "quillmark-" + std::to_string(GetCurrentProcessId()) + ".cds";
  std::ofstream(path, std::ios::binary) << Bytes();
  {
    TPacketFile file(path);
    TFileContent content = file.ReadAll();
    EXPECT_FALSE(content.Mapped());
    EXPECT_EQ(ContentOf(content), Bytes());
  }
  DeleteFileA(path.c_str());
}

}  // namespace
