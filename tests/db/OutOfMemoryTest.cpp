// Memory running out at each allocation of LoadFromFile in turn, on the real
// engine: the error is the platform's out-of-memory error (or the variant
// error when the block for the file itself cannot be made), the table stays
// closed and nothing built is kept; once memory suffices the file loads.
#include <gtest/gtest.h>

#include <cstring>

#include "DbTestSupport.h"
#include "db/EngineLoader.h"
#include "engine/PacketWriter.h"
#include "rtl/Exceptions.h"
#include "support/AllocationFailures.h"
#include "tools/CsvImport.h"

namespace {

class LoadOutOfMemory : public DbTest {
 public:
  LoadOutOfMemory() { InstallRecordEngine(nullptr); }
};

TEST_F(LoadOutOfMemory, AtEveryAllocationTheTableStaysClosedWithTheOutOfMemoryError) {
  std::string path = Dir.File("stubroll.cds", engine::WriteBinaryPacket(tools::ImportCsv(
                                                  "KEYINTIME:string(12),QTY:i4,PRINTED:dateTime\n"
                                                  "Abc12,5,20240305T13:04:05000\nabd,12,20231231T00:00:00000\n")));
  // The first load loads the engine library, which stays until exit.
  ClientDataSet1->LoadFromFile(path);
  ClientDataSet1->Close();
  uint64_t n = 1;
  for (;; ++n) {
    int64_t live = testsupport::LiveAllocations();
    testsupport::FailingRun run = testsupport::RunWithFailingAllocations(n, [&] { ClientDataSet1->LoadFromFile(path); });
    if (!run.Failed) {
      EXPECT_TRUE(ClientDataSet1->Active());
      EXPECT_EQ(ClientDataSet1->RecordCount(), 2);
      break;
    }
    std::string text = !*run.Message     ? "no error"
                       : run.PlatformError ? run.Message
                                           : std::string("not the platform's error: ") + run.Message;
    EXPECT_TRUE(text == "Out of memory" || text == "Error creating variant or safe array")
        << "allocation " << n << " failing gave \"" << text << "\"";
    EXPECT_FALSE(ClientDataSet1->Active()) << "allocation " << n;
    EXPECT_EQ(testsupport::LiveAllocations(), live) << "allocation " << n << " failing left memory behind";
    if (HasFailure()) break;
  }
  // The failures reached the engine's allocations, past the dataset's own.
  EXPECT_GT(n, 20u);
}

}  // namespace
