// The tables the rounds work on, loaded from the packets cdstool made, and
// their fields found by name.
#pragma once

#include <memory>
#include <string>

#include "engine/Table.h"

namespace bench {

// The whole file, as the engine decodes it from memory.
std::string ReadPacketFile(const std::string& path);
// The table a packet's bytes hold.
std::unique_ptr<engine::Table> LoadTable(const std::string& bytes);
// The field's number; the benchmark ends, with a message, if there is none.
int FieldNumber(const engine::ITable& table, const std::string& name);

}  // namespace bench
