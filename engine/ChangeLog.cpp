// Record placement by the change log.
#include "engine/ChangeLog.h"

#include <algorithm>

#include "engine/PacketFormat.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

bool IsVisible(uint8_t status) { return (status & packet::StatusHiddenMask) == 0; }

// An entry naming its own row as the original links nothing. Writers log a
// master row that way when only its nested detail rows changed, with the
// "detail updated" status; without it the entry still names no other row,
// so the row stands where it is stored. (Longer circles are refused: no row
// in them says where the others stood.)
bool IsSelfEntry(const ChangeLogEntry& e) { return e.Original == e.Row; }

}  // namespace

std::vector<int64_t> OriginalLinks(const StoredRows& rows,
                                   const std::function<void(const std::string&)>& fail) {
  size_t n = rows.Status.size();
  std::vector<int64_t> original(n, -1);
  for (size_t k = 0; k < rows.ChangeLog.size(); ++k) {
    const ChangeLogEntry& e = rows.ChangeLog[k];
    // A link to a row that does not exist cannot be followed.
    if (e.Row == 0 || e.Row > n || e.Original > n) {
      fail(Format("CHANGE_LOG entry %s names row %s (original %s) of %s stored rows",
                  {UIntToStr(k + 1), UIntToStr(e.Row), UIntToStr(e.Original), UIntToStr(n)}));
      continue;
    }
    if (e.Original && !IsSelfEntry(e)) original[e.Row - 1] = int64_t(e.Original) - 1;
  }
  return original;
}

bool IsPlainStore(const StoredRows& rows) {
  return rows.ChangeLog.empty() && rows.UnchangedCells.empty() &&
         std::all_of(rows.Status.begin(), rows.Status.end(), IsVisible);
}

std::vector<uint32_t> PlaceRecords(const StoredRows& rows,
                                   const std::function<void(const std::string&)>& fail) {
  size_t n = rows.Status.size();
  std::vector<int64_t> original = OriginalLinks(rows, fail);
  // The root of each row: the first row of its chain of originals.
  enum : uint8_t { Unvisited, Walking, Done };
  std::vector<uint8_t> state(n, Unvisited);
  std::vector<uint32_t> root(n);
  std::vector<uint32_t> path;
  for (size_t start = 0; start < n; ++start) {
    if (state[start] == Done) continue;
    path.clear();
    int64_t r = int64_t(start);
    while (r >= 0 && state[size_t(r)] == Unvisited) {
      state[size_t(r)] = Walking;
      path.push_back(uint32_t(r));
      r = original[size_t(r)];
    }
    if (r >= 0 && state[size_t(r)] == Walking)
      fail(Format("CHANGE_LOG links row %s back to itself", {UIntToStr(uint64_t(r) + 1)}));
    uint32_t top = r >= 0 ? root[size_t(r)] : path.back();
    for (uint32_t p : path) {
      root[p] = top;
      state[p] = Done;
    }
  }
  std::vector<uint32_t> records;
  for (size_t r = 0; r < n; ++r)
    if (IsVisible(rows.Status[r])) records.push_back(uint32_t(r));
  std::stable_sort(records.begin(), records.end(),
                   [&](uint32_t a, uint32_t b) { return root[a] < root[b]; });
  return records;
}

RecordStore SelectRows(const RecordStore& store, const std::vector<FieldDesc>& fields,
                       const std::vector<uint32_t>& rows, const StoredRows& stored) {
  std::vector<int64_t> original = OriginalLinks(stored, [](const std::string&) {});
  auto unchanged = [&](uint32_t row, size_t field) {
    return std::binary_search(stored.UnchangedCells.begin(), stored.UnchangedCells.end(),
                              uint64_t(row) << 16 | field);
  };
  RecordStore result(fields);
  result.Reserve(rows.size());
  // source[r]: the row whose value of the field row r shows, once known. Each
  // link is followed once per field, so long chains cost no more than short ones.
  constexpr uint32_t Unknown = UINT32_MAX;
  std::vector<uint32_t> source(stored.Status.size());
  std::vector<uint32_t> path;
  for (size_t f = 0; f < fields.size(); ++f) {
    std::fill(source.begin(), source.end(), Unknown);
    Column& target = result.At(f);
    for (uint32_t row : rows) {
      // Links are acyclic (PlaceRecords checked), so this walk ends.
      path.clear();
      uint32_t r = row;
      while (source[r] == Unknown && unchanged(r, f) && original[r] >= 0) {
        path.push_back(r);
        r = uint32_t(original[r]);
      }
      uint32_t found = source[r] == Unknown ? r : source[r];
      source[r] = found;
      for (uint32_t p : path) source[p] = found;
      target.AppendFrom(store.At(f), found);
    }
  }
  return result;
}

}  // namespace engine
