// SQLite baseline: schema from the engine's fields, rows bound one by one
// inside a single transaction, and the queries the benchmark compares with.
#include "bench/SqliteBaseline.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/ShownText.h"

namespace bench {

namespace {

const char* ColumnType(engine::FieldType t) {
  switch (t) {
    case engine::FieldType::Int:
    case engine::FieldType::UInt:
    case engine::FieldType::Bool:
    case engine::FieldType::Date:
    case engine::FieldType::Time:
      return "INTEGER";
    case engine::FieldType::Float:
    case engine::FieldType::Currency:
    case engine::FieldType::DateTime:
    case engine::FieldType::SQLTimeStamp:
      return "REAL";
    case engine::FieldType::Blob:
    case engine::FieldType::Nested:
      return "BLOB";
    default:
      return "TEXT";
  }
}

}  // namespace

SqliteBaseline::SqliteBaseline(const std::string& path) : Path_(path) {
  // A leftover file would bring its old tables along and make CREATE TABLE fail. The result is
  // ignored because the file may not exist; ":memory:" is SQLite's own name for a database without
  // a file.
  if (path != ":memory:") std::remove(path.c_str());
  if (sqlite3_open(path.c_str(), &Db_) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open " + path);
  // No journal, no syncing, temporary sort runs in memory, and a page cache
  // large enough for the whole database: its fastest settings.
  Exec("PRAGMA journal_mode=OFF");
  Exec("PRAGMA synchronous=OFF");
  Exec("PRAGMA temp_store=MEMORY");
  // A negative size counts KiB instead of pages, so this allows about 4 GB whatever the page size.
  Exec("PRAGMA cache_size=-4000000");
  Exec("PRAGMA locking_mode=EXCLUSIVE");
  if (path != ":memory:") Exec("PRAGMA mmap_size=8000000000");
}

SqliteBaseline::~SqliteBaseline() {
  sqlite3_close(Db_);
  if (Path_ != ":memory:") std::remove(Path_.c_str());
}

// Rows a statement returns are dropped, as no callback is passed. SQLite allocates the message, so
// it is copied before being freed and only then thrown.
void SqliteBaseline::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(Db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + text + " in " + sql);
  }
}

// The caller owns the statement and has to finalize it. Tables it names must exist by now, so the
// fill methods create theirs first. The v2 call also lets SQLite plan a LIKE by the value bound to
// its parameter.
sqlite3_stmt* SqliteBaseline::Prepare(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(Db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(Db_) + " in " + sql);
  return statement;
}

// Names go into the SQL unquoted, so they must be plain identifiers. The new table numbers its
// rows from 1 in insertion order, so a rowid equals the number of the record it came from.
void SqliteBaseline::Fill(const std::string& name, const engine::ITable& table) {
  const auto& fields = table.Fields();
  std::string create = "CREATE TABLE " + name + "(", insert = "INSERT INTO " + name + " VALUES(";
  for (size_t f = 0; f < fields.size(); ++f) {
    create += (f ? ", " : "") + std::string(fields[f].Name) + " " + ColumnType(fields[f].Type);
    insert += f ? ", ?" : "?";
  }
  Exec(create + ")");
  Exec("BEGIN");
  sqlite3_stmt* statement = Prepare(insert + ")");
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    engine::ITable::RowId row = table.RowAt(recNo);
    for (size_t f = 0; f < fields.size(); ++f) {
      engine::Value v = table.GetValue(row, int(f));
      int column = int(f) + 1;
      if (v.IsNull) {
        sqlite3_bind_null(statement, column);
        continue;
      }
      const char* type = ColumnType(fields[f].Type);
      if (type[0] == 'I') sqlite3_bind_int64(statement, column, v.Int);
      else if (type[0] == 'R') sqlite3_bind_double(statement, column, v.Float);
      else sqlite3_bind_text(statement, column, v.Bytes.data(), int(v.Bytes.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(Db_));
    // Makes the statement ready to run again. Bindings survive a reset, but the loop above binds
    // each column anew, nulls included, so no value carries over to the next row.
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  Exec("COMMIT");
}

void SqliteBaseline::FillShown(const std::string& name, const engine::ITable& table,
                               const std::vector<std::string>& fields, const TFormatSettings& fs) {
  const auto& descs = table.Fields();
  // Position i holds the table's index of the i-th requested field: asking for only the fourth
  // field gives {3}, read from field 3 and bound to column 1.
  std::vector<int> numbers;
  std::string create = "CREATE TABLE " + name + "(", insert = "INSERT INTO " + name + " VALUES(";
  for (const std::string& field : fields) {
    auto at = std::find_if(descs.begin(), descs.end(), [&](const engine::FieldDesc& d) { return d.Name == field; });
    if (at == descs.end()) throw std::runtime_error("sqlite: no field " + field);
    numbers.push_back(int(at - descs.begin()));
    // Narrower than in Fill: Bool, Date and Time are integers there but shown text here.
    const bool whole = at->Type == engine::FieldType::Int || at->Type == engine::FieldType::UInt;
    create += (numbers.size() > 1 ? ", " : "") + field + (whole ? " INTEGER" : " TEXT");
    insert += numbers.size() > 1 ? ", ?" : "?";
  }
  Exec(create + ")");
  Exec("BEGIN");
  sqlite3_stmt* statement = Prepare(insert + ")");
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    engine::ITable::RowId row = table.RowAt(recNo);
    for (size_t i = 0; i < numbers.size(); ++i) {
      const engine::FieldDesc& d = descs[size_t(numbers[i])];
      engine::Value v = table.GetValue(row, numbers[i]);
      int column = int(i) + 1;
      if (v.IsNull) {
        sqlite3_bind_null(statement, column);
      } else if (d.Type == engine::FieldType::Int || d.Type == engine::FieldType::UInt) {
        sqlite3_bind_int64(statement, column, v.Int);
      } else {
        AnsiString shown = engine::ShownText(d, v, fs);
        // SQLite must copy the bytes here, because shown is gone at the end of this branch, before
        // the step that inserts the row.
        sqlite3_bind_text(statement, column, shown.data(), int(shown.size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(Db_));
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  Exec("COMMIT");
}

// IndexAndScans builds the same index name for the same table and field, so one has to be dropped
// before the other is made.
void SqliteBaseline::CreateIndex(const std::string& table, const std::string& field) {
  Exec("CREATE INDEX i_" + table + "_" + field + " ON " + table + "(" + field + " COLLATE NOCASE)");
}

size_t SqliteBaseline::LikeOrderBy(const std::string& table, const std::string& field, const std::string& prefix,
                                   const std::string& sortField, bool indexed) {
  // NOT INDEXED keeps the planner off any index on the field; without it the planner may use one
  // but is not forced to.
  sqlite3_stmt* statement = Prepare("SELECT rowid FROM " + table + (indexed ? "" : " NOT INDEXED") + " WHERE " +
                                    field + " LIKE ? ORDER BY " + sortField);
  const std::string pattern = prefix + "%";
  sqlite3_bind_text(statement, 1, pattern.data(), int(pattern.size()), SQLITE_STATIC);
  size_t rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) rows += sqlite3_column_int64(statement, 0) != 0;
  sqlite3_finalize(statement);
  return rows;
}

// Text sorts by the default binary collation, so the NOCASE index from CreateIndex cannot supply
// this order, while the plain one from IndexAndScans can.
size_t SqliteBaseline::OrderBy(const std::string& table, const std::string& field, bool descending) {
  sqlite3_stmt* statement =
      Prepare("SELECT rowid FROM " + table + " ORDER BY " + field + (descending ? " DESC" : ""));
  size_t rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) rows += sqlite3_column_int64(statement, 0) != 0;
  sqlite3_finalize(statement);
  return rows;
}

size_t SqliteBaseline::IndexAndScans(const std::string& table, const std::string& field) {
  Exec("CREATE INDEX i_" + table + "_" + field + " ON " + table + "(" + field + ")");
  size_t rows = 0;
  // Odd passes descend. The sum covers all four, so a filled table of 1000 records gives 4000.
  for (int i = 0; i < 4; ++i) rows += OrderBy(table, field, i % 2 == 1);
  return rows;
}

void SqliteBaseline::DropIndex(const std::string& table, const std::string& field) {
  Exec("DROP INDEX IF EXISTS i_" + table + "_" + field);
}

int64_t SqliteBaseline::FirstLike(const std::string& table, const std::string& field, const std::string& prefix) {
  sqlite3_stmt* statement = Prepare("SELECT rowid FROM " + table + " WHERE " + field + " LIKE ?1 LIMIT 1");
  std::string pattern = prefix + "%";
  sqlite3_bind_text(statement, 1, pattern.data(), int(pattern.size()), SQLITE_STATIC);
  // Without ORDER BY this is whichever match the plan reaches first. 0 can stand for no match
  // because rowids from the fill methods start at 1.
  int64_t rowid = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
  sqlite3_finalize(statement);
  return rowid;
}

}  // namespace bench
