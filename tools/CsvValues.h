// Values in CSV cells as a user writes them. Dates and times are read in
// ISO 8601 (2026-01-05, 08:00:15.250, 2026-01-05 08:00:15 or with a "T"), as
// the format settings show them, or in the packet's XML forms, and written
// in ISO 8601. Memos are plain text, other byte values Base64; numbers,
// booleans and decimals as in the packet's text forms. Blanks around a
// number, a date or a time are ignored.
#pragma once

#include <string>
#include <string_view>

#include "engine/RecordStore.h"
#include "rtl/FormatSettings.h"

namespace tools {

// Appends the value the cell's text (code page 950) spells; a text of blanks
// only is null for kinds that have no empty value. False when the text is
// no value of the field's kind.
bool AppendCsvValue(engine::Column& column, const engine::FieldDesc& field, std::string_view text,
                    const TFormatSettings& fs);

// The value as a cell shows it, in code page 950; false for a value with no
// text form (a nested table, a number that is not finite).
bool CsvValueText(const engine::Value& value, const engine::FieldDesc& field, std::string& out);

}  // namespace tools
