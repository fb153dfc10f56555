// Rounds of conditions and of sorts of the kept records; see FilterFigures.h.
#include "bench/FilterFigures.h"

#include <memory>

#include "bench/PacketTable.h"
#include "bench/SqliteBaseline.h"
#include "bench/SqliteTiming.h"
#include "engine/ShownText.h"
#include "engine/Table.h"

namespace bench {

namespace {

// The shortest beginning of a value in the middle of the table that no
// more than about one record in a hundred begins with.
void ChooseText(engine::ITable& t, KeptColumn& c, const TFormatSettings& fs) {
  const int field = FieldNumber(t, c.Field);
  const int n = t.RecordCount();
  const AnsiString shown = engine::ShownText(t.Fields()[size_t(field)], t.GetValue(t.RowAt(n / 2), field), fs);
  for (size_t length = 1; length <= shown.size(); ++length) {
    c.Text = shown.substr(0, length);
    t.SetConditions({{field, c.Text}}, fs);
    c.Kept = double(t.RecordCount()) / n;
    if (c.Kept <= 0.0125) break;
  }
  t.SetConditions({}, fs);
}

}  // namespace

std::vector<KeptColumn> KeptColumns() {
  return {{"BARCODE (text)", "BARCODE", {}, 0}, {"QTY (number)", "QTY", {}, 0}, {"PRINTED (date-time)", "PRINTED", {}, 0}};
}

Figures RunFilterRounds(const std::string& binary, int rounds, std::vector<KeptColumn>& columns) {
  const std::string bytes = ReadPacketFile(binary);
  std::unique_ptr<engine::Table> table = LoadTable(bytes);
  const TFormatSettings fs;
  const int product = FieldNumber(*table, "PRODUCT"), barcode = FieldNumber(*table, "BARCODE");

  SqliteBaseline db(":memory:");
  std::vector<std::string> fields{"PRODUCT"};
  for (const KeptColumn& c : columns) fields.push_back(c.Field);
  db.FillShown("s", *table, fields, fs);
  for (const KeptColumn& c : columns) db.CreateIndex("s", c.Field);

  table->SetFieldOrder({product});
  for (KeptColumn& c : columns) ChooseText(*table, c, fs);

  Rounds r;
  for (const KeptColumn& column : columns) {
    const int field = FieldNumber(*table, column.Field);
    r.Add([&, column, field](Rounds::Clock& c) {
      c.Time("keep/" + column.Label, [&] { table->SetConditions({{field, column.Text}}, fs); });
      table->SetConditions({}, fs);
    });
    r.Add([&, column](Rounds::Clock& c) {
      TimeWays(c, {{"sqlite keep/" + column.Label,
                    [&] { db.LikeOrderBy("s", column.Field, column.Text, "PRODUCT", false); }},
                   {"sqlite keep indexed/" + column.Label,
                    [&] { db.LikeOrderBy("s", column.Field, column.Text, "PRODUCT", true); }}});
    });
  }
  // A title click on the barcodes, of the first column's kept records and
  // of all of them; the order by PRODUCT comes back untimed.
  const int first = FieldNumber(*table, columns[0].Field);
  r.Add([&](Rounds::Clock& c) {
    table->SetConditions({{first, columns[0].Text}}, fs);
    c.Time("click kept", [&] { table->SetFieldOrder({barcode}); });
    table->SetFieldOrder({product});
    table->SetConditions({}, fs);
  });
  r.Add([&](Rounds::Clock& c) {
    c.Time("click all", [&] { table->SetFieldOrder({barcode}); });
    table->SetFieldOrder({product});
  });
  r.Run(rounds);
  return r.All();
}

}  // namespace bench
