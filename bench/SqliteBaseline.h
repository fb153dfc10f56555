// SQLite as the baseline for orders and matching: a database (in memory or
// in a file) at its fastest settings, filled with the records of loaded
// tables in one transaction before anything is timed.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/RecordEngine.h"
#include "rtl/FormatSettings.h"

namespace bench {

class SqliteBaseline {
 public:
  // ":memory:" or a file name; an existing file is replaced.
  explicit SqliteBaseline(const std::string& path);
  ~SqliteBaseline();
  SqliteBaseline(const SqliteBaseline&) = delete;
  SqliteBaseline& operator=(const SqliteBaseline&) = delete;

  // A table named `name` with the table's fields and every record, in its
  // order in force.
  void Fill(const std::string& name, const engine::ITable& table);

  // A table named `name` of the named fields with every record, each value
  // as the grid shows it: text, but for whole numbers, which are integers
  // as a database keeps them (LIKE reads their digits).
  void FillShown(const std::string& name, const engine::ITable& table, const std::vector<std::string>& fields,
                 const TFormatSettings& fs);
  // An index LIKE can use: its letter case ignored, as LIKE ignores it.
  void CreateIndex(const std::string& table, const std::string& field);
  // SELECT rowid FROM table [NOT INDEXED] WHERE field LIKE 'prefix%' ORDER
  // BY sortField, every row stepped through; the number of rows.
  size_t LikeOrderBy(const std::string& table, const std::string& field, const std::string& prefix,
                     const std::string& sortField, bool indexed);

  // SELECT rowid FROM table ORDER BY field [DESC], every row stepped through.
  size_t OrderBy(const std::string& table, const std::string& field, bool descending);
  // CREATE INDEX on the field, then the two orders it serves switched
  // twice (ascending, descending, ascending, descending, every row stepped
  // through), as a database switches a view's order: what a click on a
  // title costs where the order is kept as an index. The index is dropped
  // again by DropIndex, untimed.
  size_t IndexAndScans(const std::string& table, const std::string& field);
  void DropIndex(const std::string& table, const std::string& field);
  // SELECT rowid FROM table WHERE field LIKE 'prefix%' LIMIT 1: the rowid or 0.
  int64_t FirstLike(const std::string& table, const std::string& field, const std::string& prefix);

 private:
  void Exec(const std::string& sql);
  sqlite3_stmt* Prepare(const std::string& sql);

  sqlite3* Db_ = nullptr;
  std::string Path_;
};

}  // namespace bench
