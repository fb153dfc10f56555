// What the widget tests share around their data: a temporary folder, the
// format settings pinned for the test, and packets written from CSV text
// and loaded into a record table as the program loads its file.
#pragma once

#include <string>
#include <vector>

#include "rtl/FormatSettings.h"

class TClientDataSet;

// A fresh directory, removed with everything in it at the end.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

// Year/month/day and a 24-hour clock for the life of the scope, whatever the
// machine's locale; the settings before are put back at the end.
class TInvariantFormatSettings {
 public:
  TInvariantFormatSettings();
  ~TInvariantFormatSettings();
  TInvariantFormatSettings(const TInvariantFormatSettings&) = delete;
  TInvariantFormatSettings& operator=(const TInvariantFormatSettings&) = delete;

 private:
  TFormatSettings Saved_;
};

// "NAME:TYPE,..." then one line per record, as tools::ImportCsv reads it, as
// a binary packet; the fields named in `hidden` carry the hidden attribute.
std::string CsvPacket(const std::string& csv, const std::vector<std::string>& hidden = {});

// Writes the CSV as "stubroll.cds" in `dir` and loads it into `table`.
void LoadCsv(TClientDataSet* table, const TTempDir& dir, const std::string& csv,
             const std::vector<std::string>& hidden = {});
