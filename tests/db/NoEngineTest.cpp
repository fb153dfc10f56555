// Loading where no engine library lies beside the executable: the engine is
// looked for only once a packet is there, and its absence is reported.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/EngineLoader.h"
#include "support/ErrorMessage.h"

namespace {

class NoEngineTest : public DbTest {
 public:
  NoEngineTest() { InstallRecordEngine(nullptr); }
  std::string LoadMessage(const std::string& packet) {
    return MessageOf([&] { Load(packet); });
  }
};

TEST_F(NoEngineTest, AnEmptyFileIsReportedWithoutLookingForTheEngine) {
  EXPECT_EQ(LoadMessage(""), "ClientDataSet1: Missing data provider or data packet");
}

TEST_F(NoEngineTest, APacketWithoutTheEngineIsTheEngineLoadErrorEachTime) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(LoadMessage(NumberedPacket(2)), "Error loading MIDAS.DLL");
    EXPECT_FALSE(ClientDataSet1->Active());
    EXPECT_FALSE(RecordEngineLoaded());
  }
  EXPECT_FALSE(Held(Dir.Name("stubroll.cds")));
}

}  // namespace
