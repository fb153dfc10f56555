// The messages of the system's errors, in one place.
#pragma once

namespace rtlconsts {
// Gives each error text one shared definition, so that the same wording appears wherever it is
// raised. Texts with %s are patterns for Format, which replaces the placeholders in order; the
// others are complete as they stand. The first three are filled by StrToDate, StrToTime and
// StrToDateTime with the whole text that was refused.
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidCurrency = "'%s' is not a valid currency value";
inline constexpr const char* SInvalidBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* SInvalidBcd = "'%s' is not a valid BCD value";
inline constexpr const char* SCouldNotParseTimeStamp = "Could not parse SQL TimeStamp string";
// Needs two arguments: the first lands between the quotes, the second after the full stop. With
// one argument Format leaves the second place empty.
inline constexpr const char* SFOpenErrorEx = "Cannot open file \"%s\". %s";
inline constexpr const char* SFieldNotFound = "Field '%s' not found";
inline constexpr const char* SFieldIndexError = "Field index out of range";
inline constexpr const char* SIndexNotFound = "Index '%s' not found";
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SFieldUnsupportedType = "Field '%s' is of an unsupported type";
inline constexpr const char* SMissingDataPacket = "Missing data provider or data packet";
inline constexpr const char* SOutOfMemory = "Out of memory";
inline constexpr const char* SVarArrayCreate = "Error creating variant or safe array";
inline constexpr const char* SErrorLoadingEngine = "Error loading MIDAS.DLL";
// The name stands here without quotes, unlike in the field and index messages.
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SCannotFocus = "Cannot focus a disabled or invisible window";
}  // namespace rtlconsts
