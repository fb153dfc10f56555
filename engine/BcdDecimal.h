// Packed decimal (BCD) values. The engine keeps them as canonical decimal
// text: optional '-', the integer digits without leading zeros ("0" when
// none), then '.' and exactly the value's decimal places, if any.
//
// Binary form, 18 bytes: byte 0 precision (digit count), byte 1 bit 7
// negative, bit 6 blank, bits 0-5 decimal places; bytes 2-17 the digits
// packed high nibble first, left-aligned, the last `places` being the fraction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int MaxBcdDigits = 32;
// Decimal places take six bits of the binary form.
inline constexpr int MaxBcdPlaces = 63;

enum class BcdStatus { Ok, Blank, Invalid };
BcdStatus DecodeBcd(const uint8_t* bytes, std::string& canonical);
// Encodes canonical text; false when it holds more than MaxBcdDigits digits.
bool EncodeBcd(std::string_view canonical, int precision, uint8_t* bytes);

// Reads "[+|-]digits[<separator>digits]" and pads the fraction to at least
// minPlaces digits; nullopt when it is not such a text.
std::optional<std::string> CanonicalDecimal(std::string_view text, char separator, int minPlaces);

// Compares two canonical texts by value: -1, 0 or 1.
int CompareDecimal(std::string_view a, std::string_view b);

}  // namespace engine
