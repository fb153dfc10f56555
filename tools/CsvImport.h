// Builds a packet from a CSV file (UTF-8). The header names each field with
// its kind: NAME:TYPE[(WIDTH[,DECIMALS])][:SUBTYPE][[FLAGS]], TYPE being a
// packet field type such as string, string.uni, i4, ui2, r8, fixed, boolean,
// date, time, dateTime, SQLdateTime or bin.hex, FLAGS some of hidden,
// readonly, required and link with a blank between them: PRICE:r8:Money,
// NOTE:bin.hex:Text, ID:i4:Autoinc[hidden readonly], and quoted as CSV
// wants for a comma, "AMOUNT:fixed(10,2)". Values are read as CsvValues.h
// says. An empty cell is null; a quoted empty cell ("") is an empty text.
// Blank lines are skipped, unless the file has one field: then they are
// null values.
#pragma once

#include <string_view>

#include "engine/PacketContents.h"
#include "rtl/FormatSettings.h"

namespace tools {

// Throws EConvertError naming the line of what it cannot read.
engine::PacketContents ImportCsv(std::string_view csv, const TFormatSettings& fs = FormatSettings());

// The attribute bits of a header's flags, and their words.
struct CsvFlag {
  const char* Word;
  uint16_t Bit;
};
inline constexpr CsvFlag CsvFlags[] = {{"hidden", engine::faHidden},
                                       {"readonly", engine::faReadOnly},
                                       {"required", engine::faRequired},
                                       {"link", engine::faLink}};

}  // namespace tools
