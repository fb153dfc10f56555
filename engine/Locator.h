// The matching of Locate: which record of an order is the first whose value
// of one field matches a key text.
//
// Text kinds match by value or by prefix (loPartialKey), with or without
// letter case (loCaseInsensitive, plain ASCII letters; a double-byte
// character is compared as its two bytes and never split). An empty key with
// loPartialKey looks for the value "*". Every other orderable kind matches
// only a complete value equal to the key read as a value of that kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/RecordEngine.h"
#include "engine/RecordStore.h"
#include "engine/RowOrder.h"

namespace engine {

// The position in `order` (nullptr: the default order) of the first match.
// `marks` is room for a bit per record, kept by the caller from one search
// to the next. Throws EConvertError for a key that is not a value of the
// field's kind and EDatabaseError for a field of a kind Locate cannot match.
std::optional<uint32_t> FindFirstMatch(const RecordStore& store, const FieldDesc& field, size_t fieldIndex,
                                       std::string_view key, uint8_t options, const TFormatSettings& fs,
                                       const Order* order, LargeArray<uint64_t>& marks);

// Text matching alone, for the rules above.
bool TextMatches(std::string_view value, std::string_view key, bool partial, bool caseInsensitive);

}  // namespace engine
