// Field kinds and values in the XML packet's text forms. cdstool's CSV
// files use the same forms, so one reader and one writer serve both.
//
//   integers   decimal              boolean   TRUE / FALSE (first letter decides)
//   r8, r4     decimal or exponent  date      YYYYMMDD
//   fixed      decimal with '.'     time      HH:MM:SSmmm (last five digits: s*1000+ms)
//   bin.hex    Base64; memos with SUBTYPE Text as plain text
//   dateTime, SQLdateTime  YYYYMMDDTHH:MM:SSmmm, or YYYYMMDD at midnight
#pragma once

#include <string>
#include <string_view>

#include "engine/RecordEngine.h"
#include "engine/RecordStore.h"

namespace engine {

// Sets Type, Size and Precision of `field` from an XML fieldtype, its WIDTH
// and its SUBTYPE (already in `field`); false for an unknown type.
bool SetFieldTypeFromXml(std::string_view fieldType, uint32_t width, FieldDesc& field);
// The XML fieldtype of a field; empty for kinds the text forms cannot write.
std::string XmlFieldTypeOf(const FieldDesc& field);

// Appends the value that `text` (code page 950) spells; false when it is no
// value of the field's kind.
bool AppendValueFromText(Column& column, const FieldDesc& field, std::string_view text);
// The value in its text form (code page 950); false for a value that has none.
bool ValueToText(const Value& value, const FieldDesc& field, std::string& out);

// A memo keeps its text plain in XML; other byte values are Base64.
bool IsPlainTextMemo(const FieldDesc& field);
bool IsWideTextMemo(const FieldDesc& field);

}  // namespace engine
