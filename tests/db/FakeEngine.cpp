// The in-memory record engine of the db tests.
#include "FakeEngine.h"

#include <algorithm>
#include <sstream>

#include "engine/ShownText.h"
#include "rtl/AnsiString.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

using engine::FieldType;

namespace {

// std::getline reports no empty last part, so the trailing separator is handled by hand: "x|"
// gives "x" and "", while an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

bool IsText(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

}  // namespace

// A RowId is a row's place in Cells_ and stays the same whatever order is in force. Current_
// counts from 1 within Order_, with 0 standing for no current record.
FakeTable::FakeTable(std::vector<engine::FieldDesc> fields,
                     std::vector<std::vector<std::string>> cells,
                     std::vector<engine::IndexDesc> indexes)
    : Fields_(std::move(fields)), Indexes_(std::move(indexes)), Cells_(std::move(cells)) {
  for (RowId r = 0; r < Cells_.size(); ++r) Order_.push_back(r);
  Full_ = Order_;
  Current_ = Order_.empty() ? 0 : 1;
}

// Orders and conditions both take effect here. The current row is remembered by its id, the new
// order is filtered into Order_, and the row is looked up again. With Order_ 0,1,2 and Current_ 2,
// a new order 2,0,1 finds row 1 at the third place, so Current_ becomes 3.
void FakeTable::UseOrder(std::vector<RowId> order) {
  // Row 0 is a real row, so a separate flag has to say whether there was a current one. Both
  // values must be read before Order_ is cleared.
  bool hadCurrent = Current_ > 0;
  RowId current = hadCurrent ? Order_[Current_ - 1] : 0;
  Full_ = std::move(order);
  Order_.clear();
  for (RowId row : Full_) {
    bool kept = true;
    for (const engine::Condition& c : Conditions_) {
      // The condition is held against the text as shown, not the raw cell, using the settings
      // saved by SetConditions. A later change of order therefore filters in the same way.
      AnsiString shown = engine::ShownText(Fields_[c.Field], GetValue(row, c.Field), ConditionSettings_);
      // Searching backwards from position 0 can match at the start alone, which makes this a
      // prefix test. One failed condition drops the row.
      kept = kept && AnsiUpperCase(shown).rfind(AnsiUpperCase(c.Text), 0) == 0;
    }
    if (kept) Order_.push_back(row);
  }
  auto at = std::find(Order_.begin(), Order_.end(), current);
  // A current row that was filtered out, or an earlier empty result, leads to the first kept
  // record; an empty result leads to 0.
  Current_ = Order_.empty() ? 0 : hadCurrent && at != Order_.end() ? static_cast<int>(at - Order_.begin()) + 1 : 1;
}

void FakeTable::SetConditions(const std::vector<engine::Condition>& conditions, const TFormatSettings& fs) {
  Conditions_ = conditions;
  ConditionSettings_ = fs;
  // UseOrder takes its argument by value, so passing Full_ hands it a copy and the order in force
  // is kept while the rows are filtered anew.
  UseOrder(Full_);
}

// Text compares byte by byte, so "10" comes before "9"; other kinds compare as numbers, so 9 comes
// before 10.
int FakeTable::Compare(RowId a, RowId b, int field) const {
  const std::string& x = Cells_[a][field];
  const std::string& y = Cells_[b][field];
  if (IsText(Fields_[field].Type)) return x.compare(y);
  double dx = std::stod(x), dy = std::stod(y);
  return dx < dy ? -1 : dx > dy ? 1 : 0;
}

// Sorts the whole of Cells_, kept or not, because UseOrder does the filtering afterwards. A memo
// field is refused before the order in force is touched.
std::vector<engine::ITable::RowId> FakeTable::Sorted(const std::vector<int>& fields,
                                                     const std::vector<int>& desc) const {
  for (int f : fields)
    if (Fields_[f].Type == FieldType::Memo) throw EDBClient("Cannot order on a memo field");
  std::vector<RowId> order(Cells_.size());
  for (RowId r = 0; r < order.size(); ++r) order[r] = r;
  // The ids start in file order and the sort is stable, so rows equal in the given fields stay in
  // file order, under descending fields too.
  std::stable_sort(order.begin(), order.end(), [&](RowId a, RowId b) {
    for (int f : fields) {
      int c = Compare(a, b, f);
      if (std::find(desc.begin(), desc.end(), f) != desc.end()) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

void FakeTable::SetDefaultOrder() {
  std::vector<RowId> order(Cells_.size());
  for (RowId r = 0; r < order.size(); ++r) order[r] = r;
  UseOrder(std::move(order));
}

// With no fields the comparison finds no difference, so the result is the file order.
void FakeTable::SetFieldOrder(const std::vector<int>& fields) { UseOrder(Sorted(fields, {})); }

bool FakeTable::HasIndex(std::string_view name) const {
  return Built_.count(AnsiUpperCase(name)) > 0;
}

// The first use of a name sorts and stores the order; later uses take the stored one and do not
// look at the fields again. Selecting "iName" and then "INAME" builds once. This holds because the
// cells do not change after construction.
void FakeTable::SelectIndex(std::string_view name, const std::vector<int>& fields,
                            const std::vector<int>& descFields) {
  std::string key = AnsiUpperCase(name);
  auto it = Built_.find(key);
  if (it == Built_.end()) {
    // Thrown before anything is stored, so HasIndex still answers false for the name.
    if (fields.empty()) throw EDBClient("Index has no fields");
    it = Built_.emplace(key, Sorted(fields, descFields)).first;
    ++Builds[std::string(name)];
  }
  UseOrder(it->second);
}

void FakeTable::First() { Current_ = Order_.empty() ? 0 : 1; }
void FakeTable::Last() { Current_ = static_cast<int>(Order_.size()); }

// Returns the distance really moved: from record 2 of 3, MoveBy(5) stops at 3 and returns 1. The
// empty case must leave first, since std::clamp needs a lower bound no greater than the upper one.
int FakeTable::MoveBy(int n) {
  if (Order_.empty()) return 0;
  int target = std::clamp(Current_ + n, 1, static_cast<int>(Order_.size()));
  int moved = target - Current_;
  Current_ = target;
  return moved;
}

void FakeTable::SetRecNo(int recNo) {
  if (!Order_.empty()) Current_ = std::clamp(recNo, 1, static_cast<int>(Order_.size()));
}

// Takes a row id, not a record number; RowAt turns the one into the other.
engine::Value FakeTable::GetValue(RowId row, int field) const {
  engine::Value v;
  const std::string& cell = Cells_.at(row).at(field);
  if (cell == "~") return v;
  v.IsNull = false;
  switch (Fields_[field].Type) {
    case FieldType::String:
    case FieldType::Memo:
      v.Bytes = cell;
      break;
    // Date-times travel in Float like the fractional kinds, while dates and times fall to the
    // default and travel as whole numbers.
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
      v.Float = std::stod(cell);
      break;
    default:
      v.Int = std::stoll(cell);
      break;
  }
  return v;
}

// Searches the kept rows from the first, in the order in force, and moves Current_ on a match
// alone. For a field that is not a String, a key that is no whole number raises an error before a
// row is looked at.
bool FakeTable::Locate(int field, std::string_view key, uint8_t options, const TFormatSettings&) {
  bool text = Fields_[field].Type == FieldType::String;
  int64_t number = 0;
  if (!text && !TryStrToInt64(key, number))
    throw EConvertError(Format(rtlconsts::SInvalidInteger, {key}));
  for (size_t i = 0; i < Order_.size(); ++i) {
    const std::string& cell = Cells_[Order_[i]][field];
    // A null matches no key, and its mark could not be parsed as a number below.
    if (cell == "~") continue;
    bool match;
    if (text) {
      std::string value = cell, wanted(key);
      if (options & engine::loCaseInsensitive) {
        value = AnsiUpperCase(value);
        wanted = AnsiUpperCase(wanted);
      }
      match = (options & engine::loPartialKey) ? value.compare(0, wanted.size(), wanted) == 0 &&
                                                     value.size() >= wanted.size()
                                               : value == wanted;
    } else {
      match = std::stoll(cell) == number;
    }
    if (match) {
      Current_ = static_cast<int>(i) + 1;
      return true;
    }
  }
  return false;
}

// Counts the call before judging the bytes, so a refused packet still shows that the engine was
// asked.
void FakeEngine::CheckPacketStart(const void* data, size_t size) {
  ++Looked;
  const std::string_view text(static_cast<const char*>(data), size);
  if (text.substr(0, 5) != "FAKE\n") throw EDBClient("Not a data packet");
}

std::unique_ptr<engine::ITable> FakeEngine::OpenPacket(const void* data, size_t size) {
  ++Opened;
  std::string text(static_cast<const char*>(data), size);
  std::vector<std::string> lines = Split(text, '\n');
  if (lines.size() < 2 || lines[0] != "FAKE") throw EDBClient("Not a data packet");
  std::vector<engine::FieldDesc> fields;
  for (const std::string& spec : Split(lines[1], ',')) {
    std::vector<std::string> parts = Split(spec, ':');
    engine::FieldDesc desc;
    desc.Name = parts.at(0);
    switch (parts.at(1).at(0)) {
      case 's': desc.Type = FieldType::String; desc.Size = 20; break;
      case 'i': desc.Type = FieldType::Int; desc.Size = 4; break;
      case 'd': desc.Type = FieldType::Date; break;
      case 'D': desc.Type = FieldType::DateTime; break;
      case 't': desc.Type = FieldType::Time; break;
      case 'c': desc.Type = FieldType::Currency; desc.Size = 8; break;
      case 'f': desc.Type = FieldType::Float; desc.Size = 8; break;
      case 'm': desc.Type = FieldType::Memo; break;
      default: throw EDBClient("Unknown field kind");
    }
    // Words after the kind adjust the defaults set above: "NAME:s:40:hidden" is a hidden text
    // field of size 40 instead of 20.
    for (size_t i = 2; i < parts.size(); ++i) {
      if (parts[i] == "hidden") desc.Attributes |= engine::faHidden;
      else if (parts[i] == "readonly") desc.Attributes |= engine::faReadOnly;
      else desc.Size = static_cast<uint32_t>(std::stoul(parts[i]));
    }
    fields.push_back(desc);
  }
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 2; i < lines.size(); ++i) {
    // A packet ending in a newline yields an empty last line, which is not a record.
    if (lines[i].empty()) continue;
    cells.push_back(Split(lines[i], '|'));
    // Short rows are filled with nulls and long ones cut, so each row has a cell for each field.
    // With two fields "x" becomes "x" and null, but "x|" becomes "x" and an empty text.
    cells.back().resize(fields.size(), "~");
  }
  auto table = std::make_unique<FakeTable>(std::move(fields), std::move(cells));
  // Taken before ownership passes to the caller; the pointer is good for as long as the caller
  // keeps the table.
  LastTable = table.get();
  return table;
}
