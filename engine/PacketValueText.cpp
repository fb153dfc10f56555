// Reading and writing values in the XML packet's text forms.
#include "engine/PacketValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/AnsiConversion.h"
#include "engine/Base64.h"
#include "engine/BcdDecimal.h"
#include "engine/DayNumbers.h"

namespace engine {

namespace {

// One row of the two-way mapping between XML fieldtype names and engine field kinds:
// SetFieldTypeFromXml searches by Name, XmlFieldTypeOf by Type and, for integers, Size.
struct XmlType {
  std::string_view Name;
  FieldType Type;
  uint32_t Size;
};

// Order matters where a kind appears twice: the search by kind takes the first match, so a BCD
// field is written as "fixed", while "fixedFMT" is only recognised when read. Currency and Memo
// have no row; they are told from r8 and bin.hex by the field's SubType. A Size of 0 means the
// packet's WIDTH supplies it.
constexpr XmlType XmlTypes[] = {
    {"i1", FieldType::Int, 1},        {"i2", FieldType::Int, 2},
    {"i4", FieldType::Int, 4},        {"i8", FieldType::Int, 8},
    {"ui1", FieldType::UInt, 1},      {"ui2", FieldType::UInt, 2},
    {"ui4", FieldType::UInt, 4},      {"ui8", FieldType::UInt, 8},
    {"boolean", FieldType::Bool, 2},  {"r8", FieldType::Float, 8},
    {"r4", FieldType::Float, 4},      {"fixed", FieldType::BCD, 0},
    {"fixedFMT", FieldType::BCD, 0},  {"date", FieldType::Date, 4},
    {"time", FieldType::Time, 4},     {"dateTime", FieldType::DateTime, 8},
    {"SQLdateTime", FieldType::SQLTimeStamp, 16},
    {"string", FieldType::String, 0}, {"string.uni", FieldType::WideString, 0},
    {"bin.hex", FieldType::Blob, 0},  {"nested", FieldType::Nested, 0},
};

// Succeeds only when the whole text is one number in T's range: trailing characters such as the
// blank in "12 " leave end short of the text, and overflow comes back in ec. With an unsigned T a
// minus sign is refused.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  // from_chars takes no leading plus, so it is skipped here. It stays in place before a minus, so
  // that "+-5" fails instead of being read as -5.
  if (text[0] == '+' && text.size() > 1 && text[1] != '-') ++first;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// A decimal or exponent form, as writers write r8 values; "nan", "inf" and
// "+-1" are no such form. (A binary packet keeps such doubles as stored and
// shows them; the XML writer refuses to write them, so no conversion of
// ours leaves text this refuses.)
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (text[0] == '+' && text.size() > 1 && text[1] != '-') ++first;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

void AppendShortest(double value, bool single, std::string& out) {
  char buf[64];
  auto result = single ? std::to_chars(buf, buf + sizeof buf, float(value))
                       : std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, result.ptr);
}

}  // namespace

// The subtype is compared exactly; a memo with neither this subtype nor WideText is treated as
// plain bytes and goes through Base64.
bool IsPlainTextMemo(const FieldDesc& field) { return field.Type == FieldType::Memo && field.SubType == "Text"; }
bool IsWideTextMemo(const FieldDesc& field) { return field.Type == FieldType::Memo && field.SubType == "WideText"; }

// SubType must be set before the call, since it decides between Float and Currency and between
// Blob and Memo. An unknown name leaves the field untouched.
bool SetFieldTypeFromXml(std::string_view fieldType, uint32_t width, FieldDesc& field) {
  for (const XmlType& t : XmlTypes) {
    if (t.Name != fieldType) continue;
    field.Type = t.Type;
    field.Size = t.Size;
    switch (t.Type) {
      case FieldType::Float:
        // The size test keeps an r4 field with subtype Money a Float.
        if (field.SubType == "Money" && t.Size == 8) field.Type = FieldType::Currency;
        break;
      case FieldType::BCD:
        field.Size = width;
        field.Precision = int(width);
        break;
      case FieldType::String:
        field.Size = width;
        break;
      case FieldType::WideString:
        // WIDTH counts bytes of UTF-16 here while Size counts characters: a width of 40 gives a
        // Size of 20.
        field.Size = width / 2;
        break;
      case FieldType::Blob:
        field.Size = width;
        if (field.SubType == "Text" || field.SubType == "WideText") field.Type = FieldType::Memo;
        break;
      default:
        break;
    }
    return true;
  }
  return false;
}

std::string XmlFieldTypeOf(const FieldDesc& field) {
  switch (field.Type) {
    case FieldType::Currency:
      return "r8";
    case FieldType::Float:
      return field.Size == 4 ? "r4" : "r8";
    case FieldType::Memo:
      return "bin.hex";
    case FieldType::Int:
    case FieldType::UInt:
      // An integer field of unknown size (0) is written as four bytes wide, i4 or ui4; a size with
      // no row, such as 3, yields the empty name.
      for (const XmlType& t : XmlTypes)
        if (t.Type == field.Type && t.Size == (field.Size ? field.Size : 4)) return std::string(t.Name);
      return {};
    case FieldType::Nested:
      return "nested";
    default:
      for (const XmlType& t : XmlTypes)
        if (t.Type == field.Type) return std::string(t.Name);
      return {};
  }
}

// Each refusal returns before anything is appended, so after false the column has no new entry for
// this value.
bool AppendValueFromText(Column& column, const FieldDesc& field, std::string_view text) {
  switch (field.Type) {
    case FieldType::Int: {
      int64_t v;
      if (!ParseWhole(text, v)) return false;
      int bits = int(column.Width()) * 8;
      // For a one-byte column bits is 8 and the range is -128 to 127. At 64 bits the test is
      // skipped, as the limit itself would not fit in int64_t and ParseWhole has already refused
      // anything larger.
      if (bits < 64 && (v < -(int64_t(1) << (bits - 1)) || v >= (int64_t(1) << (bits - 1)))) return false;
      column.AppendInt(v);
      return true;
    }
    case FieldType::UInt: {
      uint64_t v;
      if (!ParseWhole(text, v)) return false;
      int bits = int(column.Width()) * 8;
      // Two bytes give 16 bits, so 65535 passes and 65536 is refused. Shifting by 64 would be
      // undefined, hence the guard.
      if (bits < 64 && v >= (uint64_t(1) << bits)) return false;
      // The bits are kept as signed: 18446744073709551615 is stored as -1, and ValueToText casts
      // it back.
      column.AppendInt(int64_t(v));
      return true;
    }
    case FieldType::Bool:
      if (text.empty()) return false;
      if (text[0] == 'T' || text[0] == 't') column.AppendInt(1);
      else if (text[0] == 'F' || text[0] == 'f') column.AppendInt(0);
      else return false;
      return true;
    case FieldType::Float:
    case FieldType::Currency: {
      double v;
      if (!ParseDouble(text, v)) return false;
      column.AppendFloat(field.Size == 4 ? double(float(v)) : v);
      return true;
    }
    case FieldType::BCD: {
      auto canonical = CanonicalDecimal(text, '.', field.Decimals);
      if (!canonical) return false;
      column.AppendBytes(*canonical);
      return true;
    }
    case FieldType::Date: {
      auto v = ParseXmlDate(text);
      if (!v) return false;
      column.AppendInt(*v);
      return true;
    }
    case FieldType::Time: {
      auto v = ParseXmlTime(text);
      if (!v) return false;
      column.AppendInt(*v);
      return true;
    }
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp: {
      auto v = ParseXmlDateTime(text);
      if (!v) return false;
      column.AppendFloat(*v);
      return true;
    }
    case FieldType::String:
    case FieldType::WideString:
      // Empty text is accepted as a value here, unlike for numbers and booleans.
      column.AppendBytes(text);
      return true;
    case FieldType::Memo:
    case FieldType::Blob: {
      if (IsPlainTextMemo(field)) {
        column.AppendBytes(text);
        return true;
      }
      auto bytes = DecodeBase64(text);
      if (!bytes) return false;
      // The Base64 of a WideText memo holds UTF-16LE, but the column keeps code page 950, so it is
      // converted now and converted back in ValueToText.
      if (IsWideTextMemo(field)) {
        std::string ansi;
        AppendUtf16LeAsAnsi(*bytes, ansi);
        column.AppendBytes(ansi);
      } else {
        column.AppendBytes(*bytes);
      }
      return true;
    }
    case FieldType::Nested:
      column.AppendInt(0);
      return true;
  }
  // Each FieldType has a case that returns, so this is reached only by a value outside the
  // enumeration.
  return false;
}

bool ValueToText(const Value& value, const FieldDesc& field, std::string& out) {
  out.clear();
  switch (field.Type) {
    case FieldType::Int:
      out = std::to_string(value.Int);
      return true;
    case FieldType::UInt:
      out = std::to_string(uint64_t(value.Int));
      return true;
    case FieldType::Bool:
      out = value.Int ? "TRUE" : "FALSE";
      return true;
    case FieldType::Float:
    case FieldType::Currency:
      // ParseDouble refuses infinities and NaN, so writing one would give text that could not be
      // read back.
      if (!std::isfinite(value.Float)) return false;
      AppendShortest(value.Float, field.Size == 4, out);
      return true;
    case FieldType::BCD:
    case FieldType::String:
    case FieldType::WideString:
      // A BCD value is already stored as canonical decimal text with '.', so it is copied like a
      // string.
      out.assign(value.Bytes);
      return true;
    case FieldType::Date:
      out = FormatXmlDate(value.Int);
      // An empty result from the formatter is taken to mean that the value has no text form.
      return !out.empty();
    case FieldType::Time:
      out = FormatXmlTime(value.Int);
      return !out.empty();
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
      out = FormatXmlDateTime(value.Float);
      return !out.empty();
    case FieldType::Memo:
    case FieldType::Blob:
      if (IsPlainTextMemo(field)) {
        out.assign(value.Bytes);
      } else if (IsWideTextMemo(field)) {
        std::u16string wide = AnsiToUtf16(value.Bytes);
        // EncodeBase64 takes bytes, hence twice the number of code units: three units are six
        // bytes and become eight Base64 characters.
        out = EncodeBase64(std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
      } else {
        out = EncodeBase64(value.Bytes);
      }
      return true;
    case FieldType::Nested:
      return false;
  }
  return false;
}

}  // namespace engine
