// Memory running out at each allocation in turn while the rows of an XML
// packet are read in pieces on several threads: each piece's store is
// allocated on its own thread, and whichever thread meets the failure, the
// read ends in the allocator's exception as on one thread (not in a refusal
// of the packet, nor in a read through the tree) and leaves nothing
// allocated; once memory suffices the packet reads as on one thread.
#include <string>

#include "FailingReads.h"
#include "engine/XmlPacketReader.h"

namespace enginetest {
namespace {

std::string Rows(uint32_t rows) {
  std::string p = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                  "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                  "<FIELD attrname=\"AT\" fieldtype=\"dateTime\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
  for (uint32_t i = 0; i < rows; ++i)
    p += "<ROW NAME=\"&lt;\xA5\x5C" + std::to_string(i) + "\"" + (i % 4 ? " N=\"" + std::to_string(i) + "\"" : "") +
         " AT=\"20260105T08:00:15000\"/>";
  return p + "</ROWDATA></DATAPACKET>";
}

TEST(XmlParallelRowsMemoryRunsOut, AtEveryAllocationTheReadEndsInBadAllocAndKeepsNothing) {
  const std::string p = Rows(40);
  const engine::XmlRowThreads threads{4, 300, 0};
  const std::string expected = Exact(engine::ReadXmlPacket(p.data(), p.size(), engine::XmlRowThreads::One()));
  EXPECT_GT(ExpectEachAllocationFailureKeepsNothing([&] { return engine::ReadXmlPacket(p.data(), p.size(), threads); },
                                                    expected),
            40u);
}

}  // namespace
}  // namespace enginetest
