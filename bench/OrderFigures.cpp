// Order and locate rounds. Figures, per column label COL:
//   asc first/COL, desc first/COL, asc later/COL, desc later/COL, four clicks/COL
//   std::sort/COL                       std::sort of the values as string views
//   sqlite {mem,file} asc/COL           SELECT rowid FROM t ORDER BY COL
//   sqlite mem desc/COL                 ... ORDER BY COL DESC
//   sqlite four/COL                     the faster of each, asc + desc + asc + desc
//   sqlite index/COL                    in memory: CREATE INDEX, then asc, desc, asc, desc through it
// and for Locate, KEY being "none" or "end", ORDER "default" or "sorted":
//   locate KEY/ORDER                    Locate with [loCaseInsensitive, loPartialKey]
//   sqlite like KEY/{mem,file}          SELECT rowid ... WHERE f LIKE 'key%' LIMIT 1
#include "bench/OrderFigures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>

#include "bench/PacketTable.h"
#include "bench/SqliteBaseline.h"
#include "bench/SqliteTiming.h"
#include "engine/Table.h"

namespace bench {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// The four title clicks on one column of a freshly loaded table.
void ClickSequence(Rounds::Clock& c, const std::string& bytes, const SortedColumn& column, int round) {
  std::unique_ptr<engine::Table> t = LoadTable(bytes);
  int field = FieldNumber(*t, column.Field);
  // A new index name in each round: the first descending click builds.
  std::string index = "i" + column.Field + std::to_string(round);
  auto ascending = [&] {
    t->SetDefaultOrder();
    t->SetFieldOrder({field});
  };
  auto descending = [&] {
    t->SetDefaultOrder();
    t->SelectIndex(index, {field}, {field});
  };
  double total = c.Time("asc first/" + column.Label, ascending);
  total += c.Time("desc first/" + column.Label, descending);
  total += c.Time("asc later/" + column.Label, ascending);
  total += c.Time("desc later/" + column.Label, descending);
  c.Add("four clicks/" + column.Label, total);
}

}  // namespace

const std::vector<SortedColumn>& SortedColumns() {
  static const std::vector<SortedColumn> columns = {
      {"KEYINTIME (time order)", "KEYINTIME", false}, {"KEYINTIME (shuffled)", "KEYINTIME", true},
      {"BARCODE (distinct)", "BARCODE", false},       {"PRODUCT (few values)", "PRODUCT", false},
      {"OPERATOR (Big5 names)", "OPERATOR", false},  {"LOT (repeats)", "LOT", false}};
  return columns;
}

Figures RunOrderRounds(const std::string& binary, const std::string& shuffled, const std::string& sqliteFile,
                       int rounds, LocateKeys& keys) {
  const std::string bytes = ReadPacketFile(binary), shuffledBytes = ReadPacketFile(shuffled);
  std::unique_ptr<engine::Table> table = LoadTable(bytes), shuffledTable = LoadTable(shuffledBytes);
  SqliteBaseline memory(":memory:"), file(sqliteFile);
  for (SqliteBaseline* db : {&memory, &file}) {
    db->Fill("t", *table);
    db->Fill("ts", *shuffledTable);
  }

  keys.Field = "LOT";
  int lot = FieldNumber(*table, keys.Field);
  keys.NoMatch = "l991231";
  keys.NearEnd = Lower(std::string(table->GetValue(table->RowAt(table->RecordCount() - 5), lot).Bytes));

  Rounds r;
  int round = 0;
  r.Add([&](Rounds::Clock&) { ++round; });
  for (const SortedColumn& column : SortedColumns()) {
    const std::string& packet = column.Shuffled ? shuffledBytes : bytes;
    engine::Table& source = column.Shuffled ? *shuffledTable : *table;
    const std::string sqlTable = column.Shuffled ? "ts" : "t";
    r.Add([&, column](Rounds::Clock& c) { ClickSequence(c, packet, column, round); });
    r.Add([&, column](Rounds::Clock& c) {
      int field = FieldNumber(source, column.Field);
      std::vector<std::string_view> values;
      values.reserve(size_t(source.RecordCount()));
      for (int recNo = 1; recNo <= source.RecordCount(); ++recNo)
        values.push_back(source.GetValue(source.RowAt(recNo), field).Bytes);
      c.Time("std::sort/" + column.Label, [&] { std::sort(values.begin(), values.end()); });
    });
    r.Add([&, column, sqlTable](Rounds::Clock& c) {
      const std::string& field = column.Field;
      // The file database only for ascending orders: it was never faster by
      // more than the noise, and each query takes a second at 1M records.
      const double ascending =
          TimeWays(c, {{"sqlite mem asc/" + column.Label, [&] { memory.OrderBy(sqlTable, field, false); }},
                       {"sqlite file asc/" + column.Label, [&] { file.OrderBy(sqlTable, field, false); }}});
      const double descending =
          TimeWays(c, {{"sqlite mem desc/" + column.Label, [&] { memory.OrderBy(sqlTable, field, true); }}});
      c.Add("sqlite four/" + column.Label, 2 * (ascending + descending));
    });
    // In memory alone: an index is built there at least as fast as in the file.
    r.Add([&, column, sqlTable](Rounds::Clock& c) {
      c.Time("sqlite index/" + column.Label, [&] { memory.IndexAndScans(sqlTable, column.Field); });
      memory.DropIndex(sqlTable, column.Field);
    });
  }
  const TFormatSettings formats;
  r.Add([&](Rounds::Clock& c) {
    for (auto [key, name] : {std::pair{&keys.NoMatch, "none"}, {&keys.NearEnd, "end"}}) {
      for (bool sorted : {false, true}) {
        if (sorted) table->SetFieldOrder({lot});
        bool found = false;
        c.Time(std::string("locate ") + name + (sorted ? "/sorted" : "/default"), [&] {
          found = table->Locate(lot, *key, engine::loCaseInsensitive | engine::loPartialKey, formats);
        });
        if (found != (key == &keys.NearEnd))
          std::fprintf(stderr, "engine_bench: Locate(%s) went wrong\n", key->c_str());
        table->SetDefaultOrder();
      }
      const std::string like = std::string("sqlite like ") + name;
      TimeWays(c, {{like + "/mem", [&] { memory.FirstLike("t", keys.Field, *key); }},
                   {like + "/file", [&] { file.FirstLike("t", keys.Field, *key); }}});
    }
  });
  r.Run(rounds);
  return r.All();
}

}  // namespace bench
