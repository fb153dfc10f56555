// Reads an XML data packet:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD .../>...</FIELDS>
//   <PARAMS .../></METADATA><ROWDATA><ROW .../>...</ROWDATA></DATAPACKET>
// pugixml parses the document; entities are resolved here, so that text in
// a packet without an encoding declaration stays in the writer's code page.
#include "engine/XmlPacketReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <unordered_map>

#include "engine/AnsiConversion.h"
#include "engine/BcdDecimal.h"
#include "engine/ChangeLog.h"
#include "engine/ChunkThreads.h"
#include "engine/ConcatenateStores.h"
#include "engine/NestedTables.h"
#include "engine/PacketError.h"
#include "engine/PacketFormat.h"
#include "engine/PacketValueText.h"
#include "engine/XmlRowPieces.h"
#include "engine/XmlRowScanner.h"
#include "engine/XmlText.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

constexpr unsigned ParseOptions = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_declaration;

// Kinds whose text is the value itself, blanks and all; an empty text is an
// empty value of them.
bool HoldsText(FieldType type) {
  return type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo ||
         type == FieldType::Blob || type == FieldType::Nested;
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

class XmlPacket {
 public:
  XmlPacket(const char* data, size_t size)
      : Data_(data),
        Size_(size),
        NestedCellsLeft_(std::make_shared<size_t>(std::max(size * 8, size_t(1) << 20))) {
    Bom_ = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
  }

  // Reads the document through the XML parser's tree.
  PacketContents Read() {
    Parse(Data_, Size_);
    pugi::xml_node rowData = ReadHead();
    if (rowData) ReadRows(rowData);
    return Finish();
  }

  // Reads the packet without a tree of its rows, when they have the plain
  // shape XmlRowScanner takes: the parser reads the document with an empty
  // ROWDATA spliced in, and the rows are read from the packet in place.
  // Returns false when the packet is of another shape or holds any fault;
  // the caller then reads it with Read(), which finds the fault and reports
  // it.
  bool ReadInPlace(PacketContents& out, const XmlRowThreads& threads) {
    std::string_view text(Data_, Size_);
    size_t open = text.find("<ROWDATA>");
    size_t close = text.rfind("</ROWDATA>");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 9) return false;
    constexpr std::string_view EmptyRows = "<ROWDATA/>";
    std::string skeleton;
    skeleton.reserve(open + EmptyRows.size() + (Size_ - close));
    skeleton.append(text.substr(0, open)).append(EmptyRows).append(text.substr(close + 10));
    try {
      Parse(skeleton.data(), skeleton.size());
      pugi::xml_node rowData = ReadHead();
      // The spliced element must be the one the document's rows are read from.
      if (!rowData || size_t(rowData.offset_debug()) != open + 1) return false;
      if (!ReadRowsInPlace(Data_ + open + 9, Data_ + close, threads)) return false;
      out = Finish();
      return true;
    } catch (const EDBClient&) {
      return false;
    }
  }

 private:
  void Parse(const char* data, size_t size) {
    pugi::xml_parse_result parsed = Doc_.load_buffer(data, size, ParseOptions, pugi::encoding_utf8);
    // Memory running out is no fault of the packet's.
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
    if (!parsed) Fail(size_t(std::max<ptrdiff_t>(parsed.offset, 0)), parsed.description());
  }

  // The fields and parameters; returns the ROWDATA element, if any.
  pugi::xml_node ReadHead() {
    Utf8_ = Bom_ || DeclaresUtf8();
    pugi::xml_node root = Doc_.document_element();
    if (std::strcmp(root.name(), "DATAPACKET") != 0) Fail(root, "the root element is not DATAPACKET");
    pugi::xml_node metadata = Child(root, "METADATA");
    ReadFields(Child(metadata, "FIELDS"));
    if (Out_.Fields.empty()) Fail(metadata, "the packet describes no fields");
    if (pugi::xml_node params = metadata.child("PARAMS")) ReadParams(params);
    Out_.Store = RecordStore(Out_.Fields);
    return root.child("ROWDATA");
  }

  PacketContents Finish() {
    if (!IsPlainStore(Stored_)) {
      std::vector<uint32_t> records = PlaceRecords(Stored_, [&](const std::string& what) { Fail(ParamsNode_, what); });
      Out_.Store = SelectRows(Out_.Store, Out_.Fields, records, Stored_);
    }
    return std::move(Out_);
  }

  // ------------------------------------------------------------ errors
  [[noreturn]] void Fail(size_t offset, std::string_view what) const {
    offset = std::min(offset, Size_);
    size_t line = 1 + size_t(std::count(Data_, Data_ + offset, '\n'));
    ThrowXmlPacketError(line, what);
  }
  [[noreturn]] void Fail(pugi::xml_node node, std::string_view what) const {
    Fail(size_t(std::max<ptrdiff_t>(node.offset_debug(), 0)), what);
  }

  pugi::xml_node Child(pugi::xml_node parent, const char* name) {
    pugi::xml_node child = parent.child(name);
    if (!child) Fail(parent, Format("element %s has no %s", {parent.name(), name}));
    return child;
  }

  bool DeclaresUtf8() const {
    for (pugi::xml_node n = Doc_.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_declaration) continue;
      std::string_view encoding = n.attribute("encoding").value();
      return SameText(encoding, "UTF-8") || SameText(encoding, "UTF8");
    }
    return false;
  }

  AnsiString Text(pugi::xml_node node, std::string_view raw) {
    AnsiString out;
    switch (AppendAttributeText(raw, Utf8_, out)) {
      case AttributeText::Ok:
        break;
      case AttributeText::BadReference:
        Fail(node, Format("malformed character reference in \"%s\"", {raw}));
      // Bytes that are no UTF-8 in a document that says it is UTF-8 cannot
      // be decoded (XML parsers refuse such a document): a writer that
      // writes its own code page leaves the declaration out.
      case AttributeText::BadUtf8:
        Fail(node, "a FIELD attribute is not well-formed UTF-8");
    }
    return out;
  }

  // ------------------------------------------------------------ fields
  uint32_t Number(pugi::xml_node node, const char* attribute) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return 0;
    std::string_view v = a.value();
    uint32_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
      Fail(node, Format("%s=\"%s\" is not a number", {attribute, v}));
    return n;
  }

  FieldDesc ReadField(pugi::xml_node f) {
    FieldDesc field;
    pugi::xml_attribute attrName = f.attribute("attrname");
    if (!attrName || !*attrName.value()) Fail(f, "FIELD without attrname");
    pugi::xml_attribute fieldName = f.attribute("fieldname");
    // Kept as its bytes (see PacketFormat.h).
    field.Name = Text(f, fieldName ? fieldName.value() : attrName.value());
    field.SubType = Text(f, f.attribute("SUBTYPE").value());
    // No decimal value has more places than a BCD value holds: a larger
    // count is no writer's, and would pad every value's text without bound.
    uint32_t decimals = Number(f, "DECIMALS");
    if (decimals > uint32_t(MaxBcdPlaces)) Fail(f, Format("field %s has %s DECIMALS", {Quoted(field.Name), UIntToStr(decimals)}));
    field.Decimals = int(decimals);
    std::string_view type = f.attribute("fieldtype").value();
    if (!SetFieldTypeFromXml(type, Number(f, "WIDTH"), field))
      Fail(f, Format("field %s has an unknown fieldtype \"%s\"", {Quoted(field.Name), type}));
    static constexpr std::pair<const char*, uint16_t> Flags[] = {
        {"hidden", faHidden}, {"readonly", faReadOnly}, {"required", faRequired}, {"linkfield", faLink}};
    for (auto [name, bit] : Flags)
      if (std::string_view(f.attribute(name).value()) == "true") field.Attributes |= bit;
    return field;
  }

  void ReadFields(pugi::xml_node fields) {
    for (pugi::xml_node f = fields.child("FIELD"); f; f = f.next_sibling("FIELD")) {
      FieldDesc field = ReadField(f);
      std::unique_ptr<XmlPacket> level;
      if (field.Type == FieldType::Nested) {
        level = NestedLevel(f, field.Name);
        const BinaryNestedLayout layout = WriteBinaryNestedLayout(level->Out_);
        field.NestedMetadata = layout.Metadata;
        field.NestedDescriptors = layout.Descriptors;
        field.NestedCells = layout.Cells;
      }
      const char* attrName = f.attribute("attrname").value();
      if (!AttrIndex_.emplace(attrName, Out_.Fields.size()).second)
        Fail(f, Format("two fields have the attrname \"%s\"", {attrName}));
      AttrNames_.push_back(attrName);
      NestedLevels_.push_back(std::move(level));
      Out_.Fields.push_back(std::move(field));
    }
  }

  // ------------------------------------------------------------ nested tables
  // A nested table's level is read as a packet of its own: its fields and
  // parameters, once, from inside its FIELD; each record's rows from the
  // elements named "ROW" and its attribute name, inside an element named by
  // the attribute name (or, as some writers put them, straight) in the
  // record's element. It is carried as a binary packet would carry it
  // (NestedTables.h), so its fields are of the kinds a binary packet holds,
  // and it lies no deeper than the binary reader goes.
  std::unique_ptr<XmlPacket> NestedLevel(pugi::xml_node field, const AnsiString& name) {
    auto level = std::make_unique<XmlPacket>(Data_, Size_);
    level->Utf8_ = Utf8_;
    level->Depth_ = Depth_ + 1;
    level->NestedCellsLeft_ = NestedCellsLeft_;
    if (level->Depth_ > packet::MaxNestingDepth)
      Fail(field, Format("nested table %s lies deeper than %s levels",
                         {Quoted(name), IntToStr(packet::MaxNestingDepth)}));
    level->ReadFields(field.child("FIELDS"));
    if (level->Out_.Fields.empty()) Fail(field, Format("nested table %s has no fields", {Quoted(name)}));
    if (pugi::xml_node params = field.child("PARAMS")) level->ReadParams(params);
    level->Out_.Store = RecordStore(level->Out_.Fields);
    return level;
  }

  // The binary value of the level's rows named `element` among the
  // children of `rows`.
  std::string LevelValue(pugi::xml_node rows, const std::string& element) {
    const StoredRows kept = Stored_;
    Out_.Store = RecordStore(Out_.Fields);
    ReadRows(rows, element);
    PacketContents read = Finish();
    std::string value = WriteBinaryNestedValue(read);
    Out_ = std::move(read);
    Out_.Store = {};
    Stored_ = kept;
    return value;
  }

  // Record `row`'s value of nested field `f`: null where the record has
  // neither the table's element nor its rows, as one without an attribute
  // has no value; rows of the plain shape, read in place, hold no elements.
  void AppendNestedValue(pugi::xml_node row, size_t f, Column& column) {
    const std::string attrName(AttrNames_[f]);
    const std::string element = "ROW" + attrName;
    pugi::xml_node rows = row ? row.child(attrName.c_str()) : pugi::xml_node();
    if (!rows && row && row.child(element.c_str())) rows = row;
    if (!rows) {
      column.AppendNull();
      return;
    }
    if (!rows.child(element.c_str())) {
      column.AppendBytes(std::string_view("\0\0\0\0", 4));  // no rows
      return;
    }
    column.AppendBytes(NestedLevels_[f]->LevelValue(rows, element));
  }

  std::vector<int64_t> Numbers(pugi::xml_attribute a) {
    std::vector<int64_t> values;
    std::string_view v = a.value();
    size_t i = 0;
    while (i < v.size()) {
      if (v[i] == ' ') {
        ++i;
        continue;
      }
      int64_t n = 0;
      auto [end, ec] = std::from_chars(v.data() + i, v.data() + v.size(), n);
      if (ec != std::errc() || (end != v.data() + v.size() && *end != ' '))
        Fail(ParamsNode_, Format("%s=\"%s\" is not a list of numbers", {a.name(), v}));
      values.push_back(n);
      i = size_t(end - v.data());
    }
    return values;
  }

  void ReadParams(pugi::xml_node params) {
    ParamsNode_ = params;
    for (const char* name : {DefaultOrderIndexName, PrimaryKeyIndexName}) {
      pugi::xml_attribute a = params.attribute(name);
      if (!a) continue;
      IndexDesc index;
      index.Name = name;
      for (int64_t v : Numbers(a)) {
        int64_t number = v & 0x3FFF;
        if (v < 0 || number < 1 || size_t(number) > Out_.Fields.size())
          Fail(params, Format("%s names field %s of %s", {name, IntToStr(number), UIntToStr(Out_.Fields.size())}));
        index.Fields.push_back(int(number - 1));
        if (v & packet::IndexDescending) index.DescFields.push_back(int(number - 1));
      }
      Out_.Indexes.push_back(std::move(index));
    }
    if (pugi::xml_attribute lcid = params.attribute("LCID")) {
      std::vector<int64_t> v = Numbers(lcid);
      if (v.size() != 1) Fail(params, "LCID is not one number");
      Out_.Lcid = int32_t(v[0]);
    }
    if (pugi::xml_attribute log = params.attribute("CHANGE_LOG")) {
      std::vector<int64_t> v = Numbers(log);
      if (v.size() % 3) Fail(params, "CHANGE_LOG does not hold whole triples");
      for (size_t i = 0; i < v.size(); i += 3)
        Stored_.ChangeLog.push_back({uint32_t(v[i]), uint32_t(v[i + 1]), uint32_t(v[i + 2])});
    }
  }

  // ------------------------------------------------------------ rows
  // Where a ROW attribute goes: into `field`'s cell, or the row's status.
  // Both row loops place their attributes here; they differ only in what
  // they do with an attribute that names no field or comes twice: the tree
  // reader refuses the packet, the in-place reader hands it to the tree.
  enum class Placed { Cell, RowState, NoField, Twice };
  template <typename Taken>
  Placed PlaceAttribute(std::string_view name, size_t& expected, size_t& field, Taken taken) const {
    // Writers put the attributes in field order: try the next field first.
    field = expected;
    if (field >= AttrNames_.size() || AttrNames_[field] != name) {
      if (name == "RowState") return Placed::RowState;
      auto it = AttrIndex_.find(name);
      if (it == AttrIndex_.end()) return Placed::NoField;
      field = it->second;
    }
    // No writer repeats an attribute (XML forbids it), and which of the
    // two values is the field's cannot be told.
    if (taken(field)) return Placed::Twice;
    expected = field + 1;
    return Placed::Cell;
  }

  // The ROW elements of ROWDATA, every child an element of that name; or a
  // nested level's rows among the children of a row of the level above,
  // which may hold other nested tables' rows too.
  void ReadRows(pugi::xml_node rowData, const std::string& nestedElement = {}) {
    const bool nested = !nestedElement.empty();
    auto isRow = [&](pugi::xml_node row) {
      return row.type() == pugi::node_element && (!nested || nestedElement == row.name());
    };
    size_t n = Out_.Fields.size();
    std::vector<const char*> cells(n);
    size_t rowCount = 0;
    for (pugi::xml_node row = rowData.first_child(); row; row = row.next_sibling()) rowCount += !nested || isRow(row);
    if (nested) {
      // Each record's rows cost their fields once more.
      const size_t cells = (rowCount + 1) * std::max<size_t>(n, 1);
      if (cells > *NestedCellsLeft_)
        Fail(rowData, Format("nested table rows of %s fields would take far more memory than the packet's %s bytes",
                             {UIntToStr(n), UIntToStr(Size_)}));
      *NestedCellsLeft_ -= cells;
    }
    // An empty ROW is six bytes, its record up to eight bytes a field: a
    // million empty rows of thirty fields stay within the limit, which only
    // keeps a packet of thousands of fields and empty rows from taking
    // gigabytes.
    if (!RecordStore::FitsPacket(rowCount, RecordStore::BytesPerRecord(Out_.Fields), Size_))
      Fail(rowData, Format("%s rows of %s fields would take far more memory than the packet's %s bytes",
                           {UIntToStr(rowCount), UIntToStr(n), UIntToStr(Size_)}));
    Out_.Store.Reserve(rowCount);
    Stored_.Status.reserve(rowCount);
    for (pugi::xml_node row = rowData.first_child(); row; row = row.next_sibling()) {
      if (!isRow(row)) continue;
      const char* element = row.name();
      if (!nested && (element[0] != 'R' || element[1] != 'O' || element[2] != 'W' || element[3] != '\0'))
        Fail(row, Format("unexpected element %s in ROWDATA", {element}));
      std::fill(cells.begin(), cells.end(), nullptr);
      uint8_t status = 0;
      size_t expected = 0;
      for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        size_t field;
        switch (PlaceAttribute(name, expected, field, [&](size_t f) { return cells[f] != nullptr; })) {
          case Placed::Cell:
            cells[field] = a.value();
            break;
          case Placed::RowState:
            status = RowState(row, a.value());
            break;
          case Placed::NoField:
            Fail(row, Format("ROW attribute \"%s\" names no field", {name}));
          case Placed::Twice:
            Fail(row, Format("ROW attribute \"%s\" appears twice", {name}));
        }
      }
      Stored_.Status.push_back(status);
      AppendRow(row, cells);
    }
  }

  // Stores one row's values: cells[f] is field f's raw attribute text, or
  // null where the row has none.
  void AppendRow(pugi::xml_node row, const std::vector<const char*>& cells) {
    for (size_t f = 0; f < cells.size(); ++f)
      if (!cells[f]) {
        AppendCell(row, f, {}, false);
      } else {
        std::string_view raw = cells[f];
        AppendCell(row, f, raw, raw.find('&') != std::string_view::npos || !IsAsciiText(raw));
      }
  }

  // `special`: the text holds a reference or bytes from 0x80.
  void AppendCell(pugi::xml_node row, size_t f, std::string_view raw, bool special) {
    Column& column = Out_.Store.At(f);
    if (Out_.Fields[f].Type == FieldType::Nested) AppendNestedValue(row, f, column);
    else AppendValue(row, Out_.Fields[f], raw, special, column, Resolved_);
  }

  // A value of a field that is no nested table; `resolved` is room for its
  // text with the references resolved. Reads nothing but the packet's
  // fields, so that threads may read rows side by side.
  void AppendValue(pugi::xml_node row, const FieldDesc& field, std::string_view raw, bool special, Column& column,
                   AnsiString& resolved) const {
    // A missing attribute is null whatever the row's status: the XML form
    // has no mark for a cell left unchanged.
    if (!raw.data()) {
      column.AppendNull();
      return;
    }
    std::string_view value = raw;
    // Most values need no reference resolved and no conversion: use them in place.
    if (special && (Utf8_ || raw.find('&') != std::string_view::npos)) {
      resolved.clear();
      AttributeText text = AppendAttributeText(raw, Utf8_, resolved);
      if (text == AttributeText::BadReference)
        Fail(row, Format("malformed character reference in field %s", {Quoted(field.Name)}));
      // Cannot be decoded (see Text()).
      if (text == AttributeText::BadUtf8)
        Fail(row, Format("field %s holds text that is not well-formed UTF-8", {Quoted(field.Name)}));
      value = resolved;
    }
    // Other writers pad numbers, dates and times with blanks, and write
    // an empty text for a value they do not have.
    if (!HoldsText(field.Type)) {
      value = TrimBlanks(value);
      if (value.empty()) {
        column.AppendNull();
        return;
      }
    }
    if (!AppendValueFromText(column, field, value))
      Fail(row, Format("\"%s\" is not a value of field %s (%s)", {raw, Quoted(field.Name), XmlFieldTypeOf(field)}));
  }

  // The rows between <ROWDATA> and </ROWDATA>, read in place; false when
  // they are not of the plain shape or a value is refused. Many rows are
  // read in pieces on several threads (XmlRowPieces.h), each into a store
  // of its own, and the stores joined: the same store as one thread reads,
  // byte for byte. Whether it is read in place at all is the same too:
  // every piece holds whole rows exactly when the rows are plain. A fault
  // found on any thread leaves the packet to the tree, which reports the
  // first in the file, as after one thread; running out of memory is
  // reported as one thread would meet it, the pieces taken in file order.
  bool ReadRowsInPlace(const char* begin, const char* end, const XmlRowThreads& threads) {
    const std::vector<const char*> borders =
        threads.Threads > 1 && size_t(end - begin) >= threads.MinBytes
            ? RowPieceBorders(begin, end, threads.PieceBytesFor(size_t(end - begin)))
            : std::vector<const char*>{begin, end};
    const size_t pieces = borders.size() - 1;
    if (pieces == 1) {
      size_t rowCount = CountRows(begin, end);
      return FitsPacket(rowCount) && ReadPieceInPlace(begin, end, rowCount, Out_.Store, Stored_.Status);
    }
    std::vector<size_t> rowCounts(pieces);
    RunOnThreads(threads.Threads, pieces, [&](size_t k) {
      rowCounts[k] = CountRows(borders[k], borders[k + 1]);
      return true;
    });
    size_t rowCount = 0;
    for (size_t n : rowCounts) rowCount += n;
    if (!FitsPacket(rowCount)) return false;

    enum class Outcome : uint8_t { NotRun, Read, Refused, Threw };
    std::vector<Outcome> outcomes(pieces, Outcome::NotRun);
    std::vector<std::exception_ptr> failures(pieces);
    std::vector<RecordStore> stores(pieces);
    std::vector<std::vector<uint8_t>> statuses(pieces);
    RunOnThreads(threads.Threads, pieces, [&](size_t k) {
      try {
        stores[k] = RecordStore(Out_.Fields);
        bool read = ReadPieceInPlace(borders[k], borders[k + 1], rowCounts[k], stores[k], statuses[k]);
        outcomes[k] = read ? Outcome::Read : Outcome::Refused;
      } catch (const EDBClient&) {
        outcomes[k] = Outcome::Refused;
      } catch (...) {
        failures[k] = std::current_exception();
        outcomes[k] = Outcome::Threw;
      }
      // The pieces after one not read are not needed.
      return outcomes[k] == Outcome::Read;
    });
    // Pieces are taken in order: every one before the first not read has run.
    for (size_t k = 0; k < pieces; ++k) {
      if (outcomes[k] == Outcome::Threw) std::rethrow_exception(failures[k]);
      if (outcomes[k] != Outcome::Read) return false;
    }
    Stored_.Status.reserve(rowCount);
    for (const std::vector<uint8_t>& status : statuses)
      Stored_.Status.insert(Stored_.Status.end(), status.begin(), status.end());
    try {
      Out_.Store = ConcatenateStores(Out_.Fields, stores, threads.Threads);
    } catch (const EDBClient&) {
      return false;
    }
    return true;
  }

  // Every plain row holds exactly one '<'.
  static size_t CountRows(const char* begin, const char* end) {
    size_t rows = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))); ++p) ++rows;
    return rows;
  }

  bool FitsPacket(size_t rowCount) const {
    return RecordStore::FitsPacket(rowCount, RecordStore::BytesPerRecord(Out_.Fields), Size_);
  }

  // Runs `run(k)` for pieces 0 up to `pieces` on up to `threads` threads;
  // `run` returns false when the pieces after k are not needed.
  template <typename Run>
  static void RunOnThreads(unsigned threads, size_t pieces, Run run) {
    ChunkThreads pool(threads, run);
    pool.Publish(pieces);
    pool.Finish();
  }

  // The `rowCount` rows in [begin, end), which hold whole rows, read in
  // place into `store` and `status`; false when they are not of the plain
  // shape. Throws EDBClient for a value it refuses. Changes nothing of the
  // reader's own: pieces are read so on several threads at once.
  bool ReadPieceInPlace(const char* begin, const char* end, size_t rowCount, RecordStore& store,
                        std::vector<uint8_t>& status) const {
    const size_t n = Out_.Fields.size();
    store.Reserve(rowCount);
    status.reserve(rowCount);
    std::vector<XmlRowScanner::Attribute> cells(n);
    AnsiString resolved;
    XmlRowScanner rows(begin, end);
    XmlRowScanner::Attribute a;
    for (size_t r = 0;; ++r) {
      if (r == packet::SampleRows && rowCount >= 2 * packet::SampleRows)
        store.ReserveTextLikeSoFar(rowCount, size_t(end - rows.Position()));
      XmlRowScanner::Step step = rows.NextRow();
      if (step == XmlRowScanner::Step::End) break;
      if (step == XmlRowScanner::Step::NotPlain) return false;
      std::fill(cells.begin(), cells.end(), XmlRowScanner::Attribute{});
      uint8_t rowStatus = 0;
      size_t expected = 0;
      while ((step = rows.NextAttribute(a)) == XmlRowScanner::Step::Row) {
        size_t field;
        switch (PlaceAttribute(a.Name, expected, field, [&](size_t f) { return cells[f].Value.data() != nullptr; })) {
          case Placed::Cell:
            cells[field] = a;
            break;
          case Placed::RowState:
            rowStatus = RowState({}, a.Value);
            break;
          case Placed::NoField:
          case Placed::Twice:
            return false;
        }
      }
      if (step == XmlRowScanner::Step::NotPlain) return false;
      status.push_back(rowStatus);
      for (size_t f = 0; f < n; ++f) {
        const FieldDesc& field = Out_.Fields[f];
        Column& column = store.At(f);
        // Rows of the plain shape hold no nested rows: as a record without
        // its table's element, null.
        if (field.Type == FieldType::Nested) column.AppendNull();
        else AppendValue({}, field, cells[f].Value, cells[f].HasReference || cells[f].HasHighBytes, column, resolved);
      }
    }
    return true;
  }

  uint8_t RowState(pugi::xml_node row, std::string_view v) const {
    unsigned state = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), state);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || state > 255)
      Fail(row, Format("RowState=\"%s\" is not a row status", {v}));
    return uint8_t(state);
  }

  const char* Data_;
  size_t Size_;
  bool Bom_ = false;
  bool Utf8_ = false;
  pugi::xml_document Doc_;
  AnsiString Resolved_;  // a value with its references resolved
  pugi::xml_node ParamsNode_;
  PacketContents Out_;
  StoredRows Stored_;
  std::vector<std::string_view> AttrNames_;
  std::unordered_map<std::string_view, size_t> AttrIndex_;
  // Each nested table field's level, null for the other fields.
  std::vector<std::unique_ptr<XmlPacket>> NestedLevels_;
  int Depth_ = 0;  // of nested tables
  // The cells of nested rows the packet may still hold, shared by all its
  // levels however its tables are nested: eight a byte of the packet (as
  // many as its own records may take), or a million, which real tables stay
  // far within and a packet of a few elements for each of thousands of
  // fields' records does not.
  std::shared_ptr<size_t> NestedCellsLeft_;
};

}  // namespace

std::optional<PacketContents> ReadXmlPacketInPlace(const void* data, size_t size, const XmlRowThreads& threads) {
  PacketContents contents;
  if (!XmlPacket(static_cast<const char*>(data), size).ReadInPlace(contents, threads)) return std::nullopt;
  return contents;
}

PacketContents ReadXmlPacketThroughTree(const void* data, size_t size) {
  return XmlPacket(static_cast<const char*>(data), size).Read();
}

// In place it takes no copy of the packet and no tree of its rows: less
// than a third of the memory and time.
PacketContents ReadXmlPacket(const void* data, size_t size, const XmlRowThreads& threads) {
  if (std::optional<PacketContents> contents = ReadXmlPacketInPlace(data, size, threads)) return std::move(*contents);
  return ReadXmlPacketThroughTree(data, size);
}

}  // namespace engine
