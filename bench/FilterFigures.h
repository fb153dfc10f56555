// Keeping the records that begin with a text, against SQLite on the same
// records as the grid shows them, in the same interleaved rounds.
//
// For a text, a number and a date-time column, on a table sorted by
// PRODUCT: the records whose value begins with a text that about one in a
// hundred of them begins with are kept, as a condition keeps them, against
// SELECT rowid FROM s WHERE col LIKE 'text%' ORDER BY PRODUCT with an index
// on neither and with one on col. Then a title click (ascending on
// KEYINTIME) on the kept records against the same click on all of them.
#pragma once

#include <string>
#include <vector>

#include "bench/Rounds.h"

namespace bench {

struct KeptColumn {
  std::string Label;  // as the figure names it
  std::string Field;
  std::string Text;   // the condition's text, chosen as the rounds begin
  double Kept = 0;    // the share of the records it keeps
};

std::vector<KeptColumn> KeptColumns();

// Figures, per column label COL:
//   keep/COL                the condition set on the sorted table
//   sqlite keep/COL         the query without an index
//   sqlite keep indexed/COL the query with an index on the column
// and for the first column's kept records:
//   click kept              an ascending sort of the kept records
//   click all               the same sort of the whole table
Figures RunFilterRounds(const std::string& binary, int rounds, std::vector<KeptColumn>& columns);

}  // namespace bench
