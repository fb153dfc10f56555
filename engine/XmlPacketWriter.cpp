// Writes XML data packets, on one line as the format's writers do.
#include <algorithm>
#include <memory>

#include "engine/NestedTables.h"
#include "engine/PacketFormat.h"
#include "engine/PacketValueText.h"
#include "engine/PacketWriter.h"
#include "engine/XmlText.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

// Characters a field name may hold that an attribute name may not.
bool NeedsReplacing(char c) {
  static constexpr std::string_view Listed = " ()#*!$%?";
  if (Listed.find(c) != std::string_view::npos) return true;
  unsigned char b = uint8_t(c);
  // Bytes from 0x80 count as name characters, so the multi-byte sequences of a UTF-8 name pass
  // through whole instead of being broken up by underscores.
  bool nameChar = b >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.' || c == ':';
  return !nameChar;
}

std::string AttrNameOf(std::string_view name) {
  std::string attr(name);
  for (char& c : attr)
    if (NeedsReplacing(c)) c = '_';
  // A digit, '-' or '.' may stand inside an XML name but not begin it, and a name may not be
  // empty. So "2nd Qty" becomes "_2nd_Qty", and an empty field name becomes "_".
  if (attr.empty() || (attr[0] >= '0' && attr[0] <= '9') || attr[0] == '-' || attr[0] == '.') attr = "_" + attr;
  return attr;
}

// XML 1.0 has no way to write the character 0, not even as a reference:
// text holding it cannot be written as text. (Base64 values never do.)
bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

class XmlWriter {
 public:
  explicit XmlWriter(bool utf8) : Utf8_(utf8) {}

  void Text(std::string_view ansi) {
    if (Utf8_) AppendEscaped(AnsiToUtf8(ansi), Out_);
    else AppendEscaped(ansi, Out_);
  }
  void Attribute(std::string_view name, std::string_view ansiValue) {
    Out_ += ' ';
    Out_ += name;
    Out_ += "=\"";
    Text(ansiValue);
    Out_ += '"';
  }
  // A value already in the document's encoding.
  void EncodedAttribute(std::string_view name, std::string_view value) {
    Out_ += ' ';
    Out_ += name;
    Out_ += "=\"";
    AppendEscaped(value, Out_);
    Out_ += '"';
  }
  // For text needed in the document's encoding before it is written. It must then go out through
  // EncodedAttribute, since Attribute would convert it a second time.
  std::string Encoded(std::string_view ansi) const { return Utf8_ ? AnsiToUtf8(ansi) : std::string(ansi); }
  std::string& Out() { return Out_; }

 private:
  bool Utf8_;
  std::string Out_;
};

std::string NumberList(const IndexDesc& index) {
  std::string out;
  for (int field : index.Fields) {
    bool desc = std::find(index.DescFields.begin(), index.DescFields.end(), field) != index.DescFields.end();
    if (!out.empty()) out += ' ';
    // Field positions count from 0 in IndexDesc but from 1 in the packet, with the descending flag
    // merged into the same number. Fields 0 and 2, both ascending, give "1 3".
    out += std::to_string(uint32_t(field + 1) | (desc ? packet::IndexDescending : 0));
  }
  return out;
}

// One level of the packet as written: the fields' attribute names, and for
// each nested table field its own level (null for the others).
struct Level {
  std::vector<std::string> AttrNames;
  std::vector<std::unique_ptr<Level>> Nested;
};

void WriteFields(XmlWriter& w, const std::vector<FieldDesc>& fields, Level& level);

void WriteParams(XmlWriter& w, const PacketContents& c) {
  w.Out() += "<PARAMS";
  for (const IndexDesc& index : c.Indexes) w.Attribute(index.Name, NumberList(index));
  if (c.Lcid) w.Attribute("LCID", std::to_string(*c.Lcid));
  w.Out() += "/>";
}

void WriteField(XmlWriter& w, const FieldDesc& f, Level& level) {
  std::string& out = w.Out();
  std::string type = XmlFieldTypeOf(f);
  if (type.empty()) throw EDBClient(Format("Field '%s' cannot be written to an XML packet", {f.Name}));
  if (HoldsNul(f.Name))
    throw EDBClient(Format("Field '%s' cannot be written to an XML packet: its name holds the character 0",
                           {f.Name}));
  std::vector<std::string>& attrNames = level.AttrNames;
  std::string name = w.Encoded(f.Name);
  std::string attr = AttrNameOf(name);
  // Two names may give the same attribute name ("A B", "A_B"): number the later ones.
  for (int n = 2; std::find(attrNames.begin(), attrNames.end(), attr) != attrNames.end(); ++n)
    attr = AttrNameOf(name) + "_" + std::to_string(n);
  attrNames.push_back(attr);
  out += "<FIELD";
  w.EncodedAttribute("attrname", attrNames.back());
  if (attrNames.back() != name) w.EncodedAttribute("fieldname", name);
  w.Attribute("fieldtype", type);
  if (f.ReadOnly()) w.Attribute("readonly", "true");
  if (f.Required()) w.Attribute("required", "true");
  if (f.Hidden()) w.Attribute("hidden", "true");
  if (f.Attributes & faLink) w.Attribute("linkfield", "true");
  std::string subType = f.SubType;
  if (f.Type == FieldType::Currency) subType = "Money";
  if (f.Type == FieldType::Memo && subType.empty()) subType = "Text";
  if (!subType.empty()) w.Attribute("SUBTYPE", subType);
  if (f.Decimals > 0) w.Attribute("DECIMALS", std::to_string(f.Decimals));
  uint32_t width = f.Type == FieldType::WideString ? f.Size * 2 : f.Type == FieldType::BCD ? uint32_t(f.Precision) : f.Size;
  bool hasWidth = width > 0 && (f.Type == FieldType::String || f.Type == FieldType::WideString ||
                                f.Type == FieldType::BCD || f.Type == FieldType::Memo || f.Type == FieldType::Blob);
  if (hasWidth) w.Attribute("WIDTH", std::to_string(width));
  if (f.Type != FieldType::Nested) {
    level.Nested.emplace_back();
    out += "/>";
    return;
  }
  // The nested level's fields and parameters, read from its descriptors.
  const PacketContents nested = ReadNestedTable(f, {});
  level.Nested.push_back(std::make_unique<Level>());
  out += "><FIELDS>";
  WriteFields(w, nested.Fields, *level.Nested.back());
  out += "</FIELDS>";
  WriteParams(w, nested);
  out += "</FIELD>";
}

void WriteFields(XmlWriter& w, const std::vector<FieldDesc>& fields, Level& level) {
  for (const FieldDesc& f : fields) WriteField(w, f, level);
}

// The records of `c` as elements named `element`; a nested table's rows
// inside their record's, in an element named by the table's attribute name,
// each named "ROW" and that name.
void WriteRows(XmlWriter& w, const PacketContents& c, const Level& level, std::string_view element) {
  std::string& out = w.Out();
  std::string text;
  for (uint32_t r = 0; r < c.Store.RowCount(); ++r) {
    out += '<';
    out += element;
    std::vector<size_t> nestedValues;
    for (size_t f = 0; f < c.Fields.size(); ++f) {
      Value v = c.Store.GetValue(r, f);
      if (v.IsNull) continue;
      if (c.Fields[f].Type == FieldType::Nested) {
        nestedValues.push_back(f);
        continue;
      }
      if (!ValueToText(v, c.Fields[f], text))
        throw EDBClient(Format("Record %s: the value of field '%s' cannot be written to an XML packet",
                               {UIntToStr(r + 1), c.Fields[f].Name}));
      if (HoldsNul(text))
        throw EDBClient(Format("Record %s: the value of field '%s' holds the character 0, which an XML packet "
                               "cannot hold",
                               {UIntToStr(r + 1), c.Fields[f].Name}));
      w.Attribute(level.AttrNames[f], text);
    }
    if (nestedValues.empty()) {
      out += "/>";
      continue;
    }
    out += '>';
    for (size_t f : nestedValues) {
      const PacketContents rows = ReadNestedTable(c.Fields[f], c.Store.GetValue(r, f).Bytes);
      out += '<' + level.AttrNames[f] + '>';
      WriteRows(w, rows, *level.Nested[f], "ROW" + level.AttrNames[f]);
      out += "</" + level.AttrNames[f] + '>';
    }
    out += "</";
    out += element;
    out += '>';
  }
}

}  // namespace

std::string WriteXmlPacket(const PacketContents& c, bool utf8) {
  XmlWriter w(utf8);
  std::string& out = w.Out();
  out += utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              : "<?xml version=\"1.0\" standalone=\"yes\"?>";
  out += "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  Level top;
  WriteFields(w, c.Fields, top);
  out += "</FIELDS>";
  WriteParams(w, c);
  out += "</METADATA><ROWDATA>";
  WriteRows(w, c, top, "ROW");
  out += "</ROWDATA></DATAPACKET>";
  return std::move(out);
}

}  // namespace engine
