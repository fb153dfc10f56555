// Dumping packets as text.
#include "tools/PacketDump.h"

#include "engine/NestedTables.h"
#include "rtl/DateTime.h"
#include "rtl/Numbers.h"

namespace tools {

using engine::FieldType;

std::string KindName(FieldType type) {
  switch (type) {
    case FieldType::Int: return "Int";
    case FieldType::UInt: return "UInt";
    case FieldType::Bool: return "Bool";
    case FieldType::Float: return "Float";
    case FieldType::Currency: return "Currency";
    case FieldType::BCD: return "BCD";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::DateTime: return "DateTime";
    case FieldType::SQLTimeStamp: return "SQLTimeStamp";
    case FieldType::String: return "String";
    case FieldType::WideString: return "WideString";
    case FieldType::Memo: return "Memo";
    case FieldType::Blob: return "Blob";
    case FieldType::Nested: return "Nested";
  }
  // Reached only by a value that no case names.
  return "?";
}

AnsiString DisplayText(const engine::Value& v, const engine::FieldDesc& field) {
  if (v.IsNull) return {};
  // Fixed settings, so that the same packet dumps alike whatever the user's date and number
  // formats.
  const TFormatSettings fs = TFormatSettings::Invariant();
  switch (field.Type) {
    case FieldType::Int: return IntToStr(v.Int);
    // The value sits in the signed Int member; the cast shows its bits as unsigned, so a stored -1
    // prints as 18446744073709551615.
    case FieldType::UInt: return UIntToStr(uint64_t(v.Int));
    case FieldType::Bool: return BoolToStr(v.Int != 0);
    case FieldType::Float:
    case FieldType::Currency: return FloatToStr(v.Float, fs);
    case FieldType::BCD:
    case FieldType::String:
    case FieldType::WideString: return AnsiString(v.Bytes);
    case FieldType::Date: return DateToStr(DateFromDayNumber(int(v.Int)), fs);
    // The value is milliseconds since midnight, wanted as a fraction of a day: 21600000 / 86400000
    // = 0.25, which is 06:00.
    case FieldType::Time: return TimeToStr(double(v.Int) / MSecsPerDay, fs);
    case FieldType::DateTime:
    // Milliseconds become days, and subtracting DateDelta moves the count to the day zero that
    // DateTimeToStr expects.
    case FieldType::SQLTimeStamp: return DateTimeToStr(v.Float / MSecsPerDay - DateDelta, fs);
    case FieldType::Memo: return "(MEMO)";
    case FieldType::Blob: return "(BLOB)";
    case FieldType::Nested: return "(DATASET)";
  }
  return {};
}

namespace {

// Keeps one record on one line.
void AppendVisible(std::string_view utf8, std::string& out) {
  // Going byte by byte is sound in UTF-8, where the bytes of a multibyte character are never ASCII
  // ones.
  for (char c : utf8) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // The backslash is escaped too, so that a typed \t, shown as \\t, differs from a real tab.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

std::string Attributes(const engine::FieldDesc& f) {
  std::string out;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!out.empty()) out += ',';
    out += name;
  };
  add(f.Hidden(), "hidden");
  add(f.ReadOnly(), "readonly");
  add(f.Required(), "required");
  add(f.Attributes & engine::faLink, "link");
  // The dash keeps the column from being empty when no flag is set.
  return out.empty() ? "-" : out;
}

}  // namespace

namespace {

void AppendFields(const std::vector<engine::FieldDesc>& fields, const std::string& path, std::string& out) {
  for (const engine::FieldDesc& f : fields) {
    AppendVisible(path + AnsiToUtf8(f.Name), out);
    out += '\t' + KindName(f.Type) + '\t' + std::to_string(f.Size) + '\t' + Attributes(f);
    if (f.Type == FieldType::BCD) out += "\tprecision " + std::to_string(f.Precision) + " decimals " + std::to_string(f.Decimals);
    if (!f.SubType.empty()) out += "\tsubtype " + f.SubType;
    out += '\n';
    // Read with no row bytes, since only the layout is wanted. The path grows with each level: a
    // field Qty inside the nested table Items is listed as Items/Qty.
    if (f.Type == FieldType::Nested) AppendFields(engine::ReadNestedTable(f, {}).Fields, path + AnsiToUtf8(f.Name) + "/", out);
  }
}

// Declared ahead because AppendRecord and AppendCell call each other, once per level of nesting.
void AppendCell(const engine::Value& v, const engine::FieldDesc& field, std::string& out);

// A nested table's rows follow its "(DATASET)", each in braces.
void AppendRecord(const engine::PacketContents& c, uint32_t r, const char* separator, std::string& out) {
  for (size_t f = 0; f < c.Fields.size(); ++f) {
    if (f) out += separator;
    AppendCell(c.Store.GetValue(r, f), c.Fields[f], out);
  }
}

void AppendCell(const engine::Value& v, const engine::FieldDesc& field, std::string& out) {
  AppendVisible(AnsiToUtf8(DisplayText(v, field)), out);
  // A null nested table prints nothing, while one that is present but has no rows prints
  // "(DATASET)" without braces. Two rows of two fields look like (DATASET){1,A}{2,B}.
  if (field.Type != FieldType::Nested || v.IsNull) return;
  const engine::PacketContents rows = engine::ReadNestedTable(field, v.Bytes);
  for (uint32_t r = 0; r < rows.Store.RowCount(); ++r) {
    out += '{';
    AppendRecord(rows, r, ",", out);
    out += '}';
  }
}

}  // namespace

std::string DumpPacket(const engine::PacketContents& c) {
  std::string out;
  // Counts the top level only; the fields of nested tables add lines beyond this number.
  out += "fields " + std::to_string(c.Fields.size()) + "\n";
  AppendFields(c.Fields, {}, out);
  uint32_t rows = c.Store.RowCount();
  out += "records " + std::to_string(rows) + "\n";
  for (uint32_t r = 0; r < rows; ++r) {
    // Tabs and line breaks inside values are escaped by AppendVisible, so a raw tab separates
    // top-level fields and a raw line break ends the record.
    AppendRecord(c, r, "\t", out);
    out += '\n';
  }
  return out;
}

}  // namespace tools
