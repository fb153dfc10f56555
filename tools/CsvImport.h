// Builds a packet from a CSV file (UTF-8). The header names each field with
// its kind: NAME:TYPE[(WIDTH[,DECIMALS])][:SUBTYPE], TYPE being a packet
// field type such as string, string.uni, i4, ui2, r8, fixed, boolean, date,
// time, dateTime, SQLdateTime or bin.hex: PRICE:r8:Money, NOTE:bin.hex:Text,
// and quoted as CSV wants for a comma, "AMOUNT:fixed(10,2)". Values use the
// XML packet's text forms (dates YYYYMMDD, times HH:MM:SSmmm, ...). An empty
// cell is null; a quoted empty cell ("") is an empty text.
#pragma once

#include <string_view>

#include "engine/PacketContents.h"

namespace tools {

// Throws EConvertError naming the line and column of what it cannot read.
engine::PacketContents ImportCsv(std::string_view csv);

}  // namespace tools
