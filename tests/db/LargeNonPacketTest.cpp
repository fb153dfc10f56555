// A large file that is no packet, or whose header promises more than the
// file holds, is refused from its first bytes with the engine's own text,
// without being read through: the process's peak of resident memory grows
// by a small part of the file's size. The files are sparse, so that they
// take no room on the disk however large they look.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "DbTestSupport.h"
#include "db/EngineLoader.h"
#include "engine/PacketBytes.h"
#include "support/ErrorMessage.h"

namespace {

using enginetest::BinaryFixture;
using enginetest::Desc;
using enginetest::TwString1;

constexpr off_t FileSize = off_t(3) << 30;
// Far less than the file, far more than a look at its first pages takes.
constexpr long MostGrowthKiB = 64 * 1024;

long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
  return -1;
}

// Starts the peak afresh at what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct LargeFile {
  const char* Name;
  std::string Start;  // the first bytes; zeros follow up to FileSize
  const char* Message;
};

BinaryFixture OneTextField() {
  BinaryFixture p;
  p.Descriptors = {Desc("KEYINTIME", TwString1)};
  return p;
}

std::vector<LargeFile> LargeFiles() {
  BinaryFixture moreRows = OneTextField();
  moreRows.RowCount = 0xFFFFFFFF;
  BinaryFixture moreFields = OneTextField();
  moreFields.DescriptorCount = 60000;
  return {
      {"AllZeros", "",
       "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"},
      {"HeaderCountingMoreRowsThanTheFileHolds", moreRows.Build(),
       "Invalid data packet at byte 14: the header counts 4294967295 rows, more than the packet holds"},
      {"HeaderCountingMoreFieldsThanItDescribes", moreFields.Build(),
       "Invalid data packet at byte 42: field '' has a type word $00000000 that the engine cannot read"},
  };
}

class LargeNonPacket : public DbTest, public testing::WithParamInterface<LargeFile> {
 public:
  LargeNonPacket() { InstallRecordEngine(nullptr); }
};

TEST_P(LargeNonPacket, IsRefusedFromItsFirstBytesWithoutBeingReadThrough) {
  const std::string path = Dir.File("stubroll.cds", GetParam().Start);
  ASSERT_EQ(truncate(path.c_str(), FileSize), 0);
  ResetPeak();
  const long before = StatusKiB("VmHWM");
  ASSERT_GT(before, 0);
  EXPECT_EQ(MessageOf([&] { ClientDataSet1->LoadFromFile(path); }), GetParam().Message);
  EXPECT_FALSE(ClientDataSet1->Active());
  EXPECT_LT(StatusKiB("VmHWM") - before, MostGrowthKiB);
}

INSTANTIATE_TEST_SUITE_P(Files, LargeNonPacket, testing::ValuesIn(LargeFiles()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
