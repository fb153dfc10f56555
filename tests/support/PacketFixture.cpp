// Temporary folders, pinned format settings and CSV packets for the tests.
#include "PacketFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "db/ClientDataSet.h"
#include "engine/PacketWriter.h"
#include "tools/CsvImport.h"

// Ties a temporary folder and the global format settings to the life of an object, and turns CSV
// text into a packet, a file and a loaded table.
TTempDir::TTempDir() {
  // mkdtemp writes the final name over the X's, so it needs a string of its own to change.
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  Path_ = pattern;
}

TTempDir::~TTempDir() {
  // With an error code remove_all reports failure without throwing, as a destructor must not
  // throw.
  std::error_code ignored;
  std::filesystem::remove_all(Path_, ignored);
}

TInvariantFormatSettings::TInvariantFormatSettings() : Saved_(FormatSettings()) {
  FormatSettings() = TFormatSettings::Invariant();
}

TInvariantFormatSettings::~TInvariantFormatSettings() { FormatSettings() = Saved_; }

std::string CsvPacket(const std::string& csv, const std::vector<std::string>& hidden) {
  engine::PacketContents contents = tools::ImportCsv(csv);
  for (auto& field : contents.Fields)
    for (const std::string& name : hidden)
      if (field.Name == name) field.Attributes |= engine::faHidden;
  return engine::WriteBinaryPacket(contents);
}

void LoadCsv(TClientDataSet* table, const TTempDir& dir, const std::string& csv,
             const std::vector<std::string>& hidden) {
  const std::string path = dir.Path() + "/stubroll.cds";
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path, std::ios::binary) << CsvPacket(csv, hidden);
  table->LoadFromFile(path);
}
