// Loading the benchmark's tables; see PacketTable.h.
#include "bench/PacketTable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

// A file that cannot be opened gives an empty string, with no error reported here.
std::string ReadPacketFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Decodes the bytes anew on each call, so ClickSequence starts every round without the orders and
// index of the last.
std::unique_ptr<engine::Table> LoadTable(const std::string& bytes) {
  return std::make_unique<engine::Table>(engine::ReadPacket(bytes.data(), bytes.size()));
}

int FieldNumber(const engine::ITable& table, const std::string& name) {
  const auto& fields = table.Fields();
  for (size_t f = 0; f < fields.size(); ++f)
    if (fields[f].Name == name) return int(f);
  std::fprintf(stderr, "engine_bench: no field %s\n", name.c_str());
  // Callers pass the number straight on to GetValue or SetFieldOrder unchecked, so a missing field
  // must not return.
  std::exit(2);
}

}  // namespace bench
