// Damaged and hostile packets, each with the exact error the engine gives
// for it: the engine tests check them, and an end-to-end test can link this
// or use the files WriteMalformedPackets leaves in a folder.
#pragma once

#include <string>
#include <vector>

namespace enginetest {

struct MalformedPacket {
  std::string Name;   // a test name, and the file's name without extension
  std::string Bytes;
  std::string Error;  // the engine's whole message
  // ".xml" for what the engine takes for an XML packet, ".cds" otherwise.
  std::string Extension() const;
};

std::vector<MalformedPacket> MalformedPackets();

// Writes each packet as NAME.cds or NAME.xml into `folder` (created when
// missing), and "expected.tsv": one line per packet, its file name, a tab
// and the message. Throws std::runtime_error when a file cannot be written.
void WriteMalformedPackets(const std::string& folder);

}  // namespace enginetest
