// A packet's fields and records as a CSV file that ImportCsv reads back:
// UTF-8 with a byte-order mark (so that spreadsheets see the encoding), CR LF
// line ends, a header in ImportCsv's form, values as CsvValues.h writes them.
#pragma once

#include <string>

#include "engine/PacketContents.h"

namespace tools {

// Throws Exception for what a CSV file cannot hold: a nested table, a field
// name with a colon.
std::string ExportCsv(const engine::PacketContents& contents);

}  // namespace tools
