// Integers, floating point and currency as text, both ways.
#pragma once

#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/FormatSettings.h"

// Currency: a fixed-point value with four decimals, held as value x 10000.
struct TCurrency {
  int64_t Scaled = 0;
  friend bool operator==(TCurrency, TCurrency) = default;
  friend auto operator<=>(TCurrency, TCurrency) = default;
};

AnsiString IntToStr(int64_t value);
AnsiString UIntToStr(uint64_t value);
bool TryStrToInt64(std::string_view s, int64_t& result);   // optional sign, decimal or $hex
bool TryStrToUInt64(std::string_view s, uint64_t& result);
int64_t StrToInt64(std::string_view s);                     // "'%s' is not a valid integer value"
int StrToInt(std::string_view s);

// Shortest form with at most 15 significant digits, the settings' decimal
// separator, an exponent only where the plain form would be too long.
AnsiString FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
bool TryStrToFloat(std::string_view s, double& result, const TFormatSettings& fs = FormatSettings());
double StrToFloat(std::string_view s, const TFormatSettings& fs = FormatSettings());  // "'%s' is not a valid floating point value"

TCurrency CurrFromDouble(double value);
double CurrToDouble(TCurrency value);
AnsiString CurrToStr(TCurrency value, const TFormatSettings& fs = FormatSettings());
bool TryStrToCurr(std::string_view s, TCurrency& result, const TFormatSettings& fs = FormatSettings());
TCurrency StrToCurr(std::string_view s, const TFormatSettings& fs = FormatSettings());

// "True"/"False" and back. Only the whole word reads, as BoolToStr writes
// it, with letter case ignored: no letter of it alone, no number, no blank
// around it.
AnsiString BoolToStr(bool value);
bool TryStrToBool(std::string_view s, bool& result);
