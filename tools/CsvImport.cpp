// CSV to packet contents.
#include "tools/CsvImport.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

#include "engine/BcdDecimal.h"
#include "engine/PacketValueText.h"
#include "tools/CsvValues.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace tools {

namespace {

// Quoted is what tells an empty text from a null, as Text is empty for both.
struct Cell {
  std::string Text;
  bool Quoted = false;
};

// Splits the text into records, one per call of Record. It keeps only a view, so the text must
// outlive the reader.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : Text_(text) {}

  size_t Line() const { return Line_; }
  bool AtEnd() const { return Pos_ >= Text_.size(); }

  // The cells of the next record.
  std::vector<Cell> Record() {
    // Line breaks inside quotes move Line_ on, so the starting line is kept for messages about
    // this record.
    RecordLine_ = Line_;
    // There is one cell from the start and one more per comma: a blank line gives one empty cell,
    // and "a,b," gives three.
    std::vector<Cell> cells(1);
    while (Pos_ < Text_.size()) {
      char c = Text_[Pos_++];
      // Fetched anew for each character, because emplace_back may move the cells and leave an
      // older reference dangling.
      Cell& cell = cells.back();
      // A quote opens a quoted value only at the start of a cell; in 5"x it is an ordinary
      // character.
      if (c == '"' && cell.Text.empty() && !cell.Quoted) {
        cell.Quoted = true;
        QuotedText(cell);
      } else if (c == ',') {
        cells.emplace_back();
      } else if (c == '\n') {
        ++Line_;
        break;
      } else if (c == '\r' && Pos_ < Text_.size() && Text_[Pos_] == '\n') {
        // The CR is dropped and the LF ends the record on the next turn. A CR without an LF after
        // it is not a line end.
        continue;
      } else if (cell.Quoted) {
        Fail(RecordLine_, "text after a closing quote");
      } else {
        cell.Text += c;
      }
    }
    return cells;
  }
  size_t RecordLine() const { return RecordLine_; }

  [[noreturn]] static void Fail(size_t line, std::string_view what) {
    throw EConvertError(Format("CSV line %s: %s", {UIntToStr(line), what}));
  }

 private:
  // Entered just after the opening quote and left just after the closing one. Commas and line
  // breaks in between are part of the value.
  void QuotedText(Cell& cell) {
    while (Pos_ < Text_.size()) {
      char c = Text_[Pos_++];
      if (c == '"') {
        // Two quotes in a row stand for one, so "a""b" gives a"b. The next character has to be
        // looked at before the value can be ended.
        if (Pos_ < Text_.size() && Text_[Pos_] == '"') {
          cell.Text += '"';
          ++Pos_;
          continue;
        }
        return;
      }
      if (c == '\n') ++Line_;
      cell.Text += c;
    }
    // Names the line where the record began, since an unclosed quote has swallowed everything up
    // to the end of the text.
    Fail(RecordLine_, "a quoted value is not closed");
  }

  std::string_view Text_;
  size_t Pos_ = 0;
  size_t Line_ = 1;
  size_t RecordLine_ = 1;
};

uint32_t Number(std::string_view s, size_t line, std::string_view header) {
  uint32_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The whole text must be digits: from_chars takes no plus sign or leading blank, reports a value
  // beyond 32 bits through ec, and leaves end short of the text's end for "10x".
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    CsvReader::Fail(line, Format("\"%s\" is not a field of the form NAME:TYPE[(WIDTH[,DECIMALS])][:SUBTYPE]", {header}));
  return n;
}

// "hidden readonly" as attribute bits.
uint16_t ParseFlags(std::string_view flags, size_t line, std::string_view header) {
  uint16_t bits = 0;
  while (!flags.empty()) {
    // Without a blank, npos makes the word the whole rest. Two blanks in a row yield an empty
    // word, which is refused as unknown.
    size_t blank = flags.find(' ');
    std::string_view word = flags.substr(0, blank);
    const CsvFlag* flag = std::find_if(std::begin(CsvFlags), std::end(CsvFlags),
                                       [&](const CsvFlag& f) { return word == f.Word; });
    if (flag == std::end(CsvFlags))
      CsvReader::Fail(line, Format("header \"%s\" has an unknown flag \"%s\"", {header, word}));
    bits |= flag->Bit;
    flags = blank == std::string_view::npos ? std::string_view() : flags.substr(blank + 1);
  }
  return bits;
}

// Takes the cell apart from the outside in: name, flags, subtype, then width and decimals, until
// only the type is left. ID:i4:Autoinc[hidden readonly] gives ID, the two flags, Autoinc and i4.
engine::FieldDesc ParseHeaderCell(const std::string& header, size_t line) {
  size_t colon = header.find(':');
  if (colon == std::string::npos || colon == 0)
    CsvReader::Fail(line, Format("header \"%s\" does not name a field as NAME:TYPE", {header}));
  engine::FieldDesc field;
  field.Name = Utf8ToAnsi(std::string_view(header).substr(0, colon));
  std::string_view rest = std::string_view(header).substr(colon + 1);
  if (!rest.empty() && rest.back() == ']') {
    size_t open = rest.rfind('[');
    if (open == std::string_view::npos)
      CsvReader::Fail(line, Format("header \"%s\" lacks the opening bracket of its flags", {header}));
    // The length leaves out both brackets: in "i4[link]" the size is 8 and open is 2, which leaves
    // the 4 characters of "link".
    field.Attributes = ParseFlags(rest.substr(open + 1, rest.size() - open - 2), line, header);
    rest = rest.substr(0, open);
  }
  // The subtype must go before the width is read, or the closing parenthesis would not be the last
  // character.
  size_t subColon = rest.find(':');
  if (subColon != std::string_view::npos) {
    field.SubType.assign(rest.substr(subColon + 1));
    rest = rest.substr(0, subColon);
  }
  uint32_t width = 0;
  size_t paren = rest.find('(');
  if (paren != std::string_view::npos) {
    if (rest.back() != ')') CsvReader::Fail(line, Format("header \"%s\" lacks its closing parenthesis", {header}));
    std::string_view args = rest.substr(paren + 1, rest.size() - paren - 2);
    size_t comma = args.find(',');
    width = Number(args.substr(0, comma), line, header);
    if (comma != std::string_view::npos) {
      uint32_t decimals = Number(args.substr(comma + 1), line, header);
      // Values are padded to this many places: no more than a BCD value can hold.
      if (decimals > uint32_t(engine::MaxBcdPlaces))
        CsvReader::Fail(line, Format("field '%s' has %s DECIMALS", {field.Name, UIntToStr(decimals)}));
      field.Decimals = int(decimals);
    }
    rest = rest.substr(0, paren);
  }
  if (!engine::SetFieldTypeFromXml(rest, width, field) || field.Type == engine::FieldType::Nested)
    CsvReader::Fail(line, Format("header \"%s\" names an unknown field type \"%s\"", {header, rest}));
  return field;
}

}  // namespace

engine::PacketContents ImportCsv(std::string_view csv, const TFormatSettings& fs) {
  // Left in place, the mark would become part of the first field's name.
  if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);  // a byte-order mark
  CsvReader reader(csv);
  if (reader.AtEnd()) CsvReader::Fail(1, "the file is empty");
  engine::PacketContents c;
  for (const Cell& header : reader.Record()) c.Fields.push_back(ParseHeaderCell(header.Text, 1));
  // The store is built from the field list, so the whole header has to be parsed first.
  c.Store = engine::RecordStore(c.Fields);
  while (!reader.AtEnd()) {
    std::vector<Cell> cells = reader.Record();
    size_t line = reader.RecordLine();
    // A blank line; with one field it is a record whose value is null.
    if (cells.size() == 1 && cells[0].Text.empty() && !cells[0].Quoted && c.Fields.size() > 1) continue;
    // Checked before anything is appended, because the loop below uses one index for cells, fields
    // and columns.
    if (cells.size() != c.Fields.size())
      CsvReader::Fail(line, Format("%s values for %s fields", {UIntToStr(cells.size()), UIntToStr(c.Fields.size())}));
    for (size_t f = 0; f < cells.size(); ++f) {
      engine::Column& column = c.Store.At(f);
      // Looks at the raw text, so an unquoted cell of blanks goes on to AppendCsvValue, which
      // makes it null or keeps the blanks, depending on the kind.
      if (cells[f].Text.empty() && !cells[f].Quoted) {
        column.AppendNull();
        continue;
      }
      if (!AppendCsvValue(column, c.Fields[f], Utf8ToAnsi(cells[f].Text), fs))
        CsvReader::Fail(line, Format("\"%s\" is not a value of field '%s' (%s)",
                                     {Utf8ToAnsi(cells[f].Text), c.Fields[f].Name, engine::XmlFieldTypeOf(c.Fields[f])}));
    }
  }
  return c;
}

}  // namespace tools
