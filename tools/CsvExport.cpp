// Packet contents to CSV.
#include "tools/CsvExport.h"

#include "engine/PacketValueText.h"
#include "rtl/Exceptions.h"
#include "tools/CsvImport.h"
#include "tools/CsvValues.h"

namespace tools {

namespace {

using engine::FieldType;

// NAME:TYPE[(WIDTH[,DECIMALS])][:SUBTYPE][[FLAGS]]
std::string HeaderCell(const engine::FieldDesc& f) {
  if (f.Name.find(':') != AnsiString::npos)
    throw Exception(Format("field '%s' has a colon in its name, which a CSV header cannot hold", {f.Name}));
  std::string cell = f.Name + ":" + engine::XmlFieldTypeOf(f);
  switch (f.Type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
      // A size of 0 writes no width at all.
      if (f.Size) cell += "(" + std::to_string(f.Size) + ")";
      break;
    case FieldType::WideString:
      // The header's width is twice the field's Size: a Size of 20 is written as "(40)".
      if (f.Size) cell += "(" + std::to_string(f.Size * 2) + ")";
      break;
    case FieldType::BCD:
      // Precision 10 with 2 decimals gives "(10,2)"; the comma makes AppendCell quote the whole
      // header cell.
      cell += "(" + std::to_string(f.Precision) + "," + std::to_string(f.Decimals) + ")";
      break;
    default:
      break;
  }
  if (!f.SubType.empty()) cell += ":" + f.SubType;
  std::string flags;
  // Words come in the order of the CsvFlags table, which the importer's header declares, so a new
  // flag there is written here too.
  for (const CsvFlag& flag : CsvFlags)
    if (f.Attributes & flag.Bit) flags += (flags.empty() ? "" : " ") + std::string(flag.Word);
  if (!flags.empty()) cell += "[" + flags + "]";
  return cell;
}

// Quoted when it would otherwise read back differently: an empty text (an
// unquoted empty cell is null), separators, quotes, line breaks, blanks at
// either end.
void AppendCell(std::string_view utf8, bool null, std::string& out) {
  // A null adds nothing between the commas, while an empty text goes on to be written as "".
  if (null) return;
  // The empty test must stay first: front() and back() are undefined on an empty text.
  bool quote = utf8.empty() || utf8.find_first_of(",\"\r\n") != std::string_view::npos || utf8.front() == ' ' ||
               utf8.back() == ' ' || utf8.front() == '\t' || utf8.back() == '\t';
  if (!quote) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    // A quote inside is doubled: 5" pipe becomes "5"" pipe".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string ExportCsv(const engine::PacketContents& c, std::vector<AnsiString>* leftOut) {
  // Indexes into Fields, which are also the store's column numbers; header and records both walk
  // this list, so their cells stay aligned.
  std::vector<size_t> written;
  for (size_t f = 0; f < c.Fields.size(); ++f) {
    if (c.Fields[f].Type != FieldType::Nested) written.push_back(f);
    else if (leftOut) leftOut->push_back(c.Fields[f].Name);
  }
  // A packet with no fields at all passes and gets an empty header line.
  if (written.empty() && !c.Fields.empty())
    throw Exception("every field of the packet is a nested table, which a CSV file cannot hold");
  std::string out = "\xEF\xBB\xBF";
  for (size_t f : written) {
    if (f != written.front()) out += ',';
    AppendCell(AnsiToUtf8(HeaderCell(c.Fields[f])), false, out);
  }
  out += "\r\n";
  std::string text;
  for (uint32_t r = 0; r < c.Store.RowCount(); ++r) {
    for (size_t f : written) {
      if (f != written.front()) out += ',';
      engine::Value v = c.Store.GetValue(r, f);
      // Nulls skip the conversion, so a false result means a real value without a text form.
      // Record numbers in the message count from 1.
      if (!v.IsNull && !CsvValueText(v, c.Fields[f], text))
        throw Exception(Format("record %s: the value of field '%s' has no text form",
                               {std::to_string(r + 1), c.Fields[f].Name}));
      AppendCell(v.IsNull ? std::string() : AnsiToUtf8(text), v.IsNull, out);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tools
