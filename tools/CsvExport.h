// A packet's fields and records as a CSV file that ImportCsv reads back:
// UTF-8 with a byte-order mark (so that spreadsheets see the encoding), CR LF
// line ends, a header in ImportCsv's form, values as CsvValues.h writes them.
#pragma once

#include <string>
#include <vector>

#include "engine/PacketContents.h"

namespace tools {

// A CSV file holds no nested tables: their fields are left out, and their
// names added to `leftOut` when given. Throws Exception for what a CSV file
// cannot hold otherwise: a field name with a colon, a packet of nothing but
// nested tables.
std::string ExportCsv(const engine::PacketContents& contents, std::vector<AnsiString>* leftOut = nullptr);

}  // namespace tools
