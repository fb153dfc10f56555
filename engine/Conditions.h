// The rule of a condition: a record satisfies it when its value of the
// condition's field, as the grid shows it (ShownText.h), begins with the
// condition's text, letter case ignored (plain ASCII letters; a double-byte
// character is compared as its two bytes). A null value shows nothing and
// satisfies no condition. Memos, blobs and nested tables take none.
//
// The records are tested in storage order, a bit per record. Text columns
// compare their bytes, a coded column each distinct value once; integers
// compare digits by arithmetic; dates, times and date-times work out the
// text of each day and each second of the day once. Other kinds format
// every value.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/LargeArray.h"
#include "engine/RecordEngine.h"
#include "engine/RecordStore.h"

namespace engine {

bool TakesCondition(FieldType type);

// Sets the bit of each record that satisfies the condition; with `narrow`
// only bits already set are kept, so that several conditions are met
// together. `marks` holds a bit per stored record; without `narrow` it is
// sized here.
void MarkSatisfying(const RecordStore& store, const FieldDesc& field, size_t fieldIndex, std::string_view text,
                    const TFormatSettings& fs, bool narrow, LargeArray<uint64_t>& marks);

// The rule for one shown text, as every kind applies it.
bool ShownTextBegins(std::string_view shown, std::string_view text);

}  // namespace engine
