// A packet as UTF-8 text: its fields, then its records one a line with each
// value as the grid shows it, so that the binary and XML forms of the same
// data dump identically.
#pragma once

#include <string>

#include "engine/PacketContents.h"

namespace tools {

std::string DumpPacket(const engine::PacketContents& contents);
// One value as the grid shows it, in code page 950; empty for null.
AnsiString DisplayText(const engine::Value& value, const engine::FieldDesc& field);
// The name of a field kind, as dumps and CSV headers spell it.
std::string KindName(engine::FieldType type);

}  // namespace tools
