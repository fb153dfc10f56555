// Orders and matching on loaded tables, against SQLite and std::sort in the
// same interleaved rounds.
//
// For each sorted column a fresh table (loaded untimed) takes the title-click
// sequence: ascending (its first click), descending (the index built),
// ascending again, descending again (the index only selected). The SQLite
// figures are SELECT rowid ... ORDER BY on an in-memory and a file database.
#pragma once

#include <string>
#include <vector>

#include "bench/Rounds.h"

namespace bench {

struct SortedColumn {
  std::string Label;  // as the figure names it
  std::string Field;
  bool Shuffled;      // from the packet whose records are out of time order
};

const std::vector<SortedColumn>& SortedColumns();

// The field and keys Locate is timed with (a field with letters, so that
// the lower-case keys need case folding).
struct LocateKeys {
  std::string Field;
  std::string NoMatch;
  std::string NearEnd;
};

// Runs every order and locate figure for the two packets; figure names are
// listed in OrderFigures.cpp beside the code that times them.
Figures RunOrderRounds(const std::string& binary, const std::string& shuffled, const std::string& sqliteFile,
                      int rounds, LocateKeys& keys);

}  // namespace bench
