// Integers, floating point values and currency as text.
#include "rtl/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace {

// Converts integers, doubles and fixed-point currency to text and back. The TryStrTo functions
// report bad text by returning false, and the StrTo functions wrap them and throw EConvertError
// with the offending text instead. Float and currency text passes the same gate first: blanks are
// trimmed, the settings' decimal separator becomes a point, and the shape is checked, so that the
// later parsing meets only signs, digits, a point and an exponent. Currency is read digit by digit
// in integers, and goes through a double only when the text has an exponent.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Replaces the decimal separator of the settings by '.', refusing text that
// holds a '.' of its own when the settings use another separator.
bool ToInvariantDecimal(std::string_view s, char separator, std::string& out) {
  out.assign(s);
  if (separator == '.') return true;
  for (char& c : out) {
    // With a comma as separator "1,5" becomes "1.5" while "1.5" itself is refused. "1,2,3" becomes
    // "1.2.3", which IsPlainDecimal then turns down.
    if (c == '.') return false;
    if (c == separator) c = '.';
  }
  return true;
}

// Sign, digits, at most one decimal point, optional exponent; nothing else.
bool IsPlainDecimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" pass but "." alone does
  // not.
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

AnsiString IntToStr(int64_t value) { return std::to_string(value); }
AnsiString UIntToStr(uint64_t value) { return std::to_string(value); }

bool TryStrToInt64(std::string_view s, int64_t& result) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // The prefix follows the sign, so "-$10" reads as -16. A bare "$" or "0x" leaves nothing and
  // fails at the empty check below.
  if (!s.empty() && s[0] == '$') { base = 16; s.remove_prefix(1); }
  else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) { base = 16; s.remove_prefix(2); }
  if (s.empty()) return false;
  uint64_t magnitude = 0;
  // Parsing into an unsigned type makes from_chars refuse a second sign, as in "--5", and leaves
  // room for the magnitude of the lowest int64_t, which is one more than the highest.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (negative) {
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
    // Negated while still unsigned, because the magnitude 9223372036854775808 has no positive
    // int64_t to negate.
    result = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    result = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool TryStrToUInt64(std::string_view s, uint64_t& result) {
  s = TrimBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), result, 10);
  return ec == std::errc() && end == s.data() + s.size();
}

int64_t StrToInt64(std::string_view s) {
  int64_t r;
  if (!TryStrToInt64(s, r)) throw EConvertError(Format(rtlconsts::SInvalidInteger, {s}));
  return r;
}

int StrToInt(std::string_view s) {
  int64_t r;
  // The range is tested on the 64-bit value, before the cast could cut it. When parsing fails, the
  // short circuit keeps the unset r from being read.
  if (!TryStrToInt64(s, r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
    throw EConvertError(Format(rtlconsts::SInvalidInteger, {s}));
  return static_cast<int>(r);
}

AnsiString FloatToStr(double value, const TFormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[40];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3".
  std::snprintf(buf, sizeof buf, "%.15G", value);
  AnsiString text = buf;
  // "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5"
  size_t e = text.find('E');
  if (e != AnsiString::npos) {
    AnsiString mantissa = text.substr(0, e);
    AnsiString exponent = text.substr(e + 1);
    // The sign is noted first, since the search below skips it along with the leading zeros: "-05"
    // leaves "5".
    bool negative = !exponent.empty() && exponent[0] == '-';
    size_t digits = exponent.find_first_not_of("+-0");
    exponent = digits == AnsiString::npos ? "0" : exponent.substr(digits);
    text = mantissa + "E" + (negative ? "-" : "") + exponent;
  }
  for (char& c : text)
    if (c == '.') c = fs.DecimalSeparator;
  if (text == "-0") text = "0";
  return text;
}

bool TryStrToFloat(std::string_view s, double& result, const TFormatSettings& fs) {
  std::string text;
  if (!ToInvariantDecimal(TrimBlanks(s), fs.DecimalSeparator, text) || !IsPlainDecimal(text)) return false;
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over. text[0] exists
  // because IsPlainDecimal demands a digit.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), result);
  return ec == std::errc() && end == text.data() + text.size();
}

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double r;
  if (!TryStrToFloat(s, r, fs)) throw EConvertError(Format(rtlconsts::SInvalidFloat, {s}));
  return r;
}

// llround takes halves away from zero: 1.23456 becomes 12346. The scaled value must fit int64_t,
// and the caller has to see to that.
TCurrency CurrFromDouble(double value) { return TCurrency{std::llround(value * 10000.0)}; }
double CurrToDouble(TCurrency value) { return static_cast<double>(value.Scaled) / 10000.0; }

AnsiString CurrToStr(TCurrency value, const TFormatSettings& fs) {
  // Negating in unsigned arithmetic also holds for the lowest Scaled value.
  uint64_t magnitude = value.Scaled < 0 ? 0 - static_cast<uint64_t>(value.Scaled) : value.Scaled;
  AnsiString text = value.Scaled < 0 ? "-" : "";
  text += std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction) {
    char buf[8];
    // Padding to four places keeps leading zeros: Scaled 10500 has fraction 500, printed "0500"
    // and trimmed to "05", giving "1.05". The trimming loop ends because the fraction is not zero.
    std::snprintf(buf, sizeof buf, "%04u", fraction);
    AnsiString digits = buf;
    while (digits.back() == '0') digits.pop_back();
    text += fs.DecimalSeparator;
    text += digits;
  }
  return text;
}

bool TryStrToCurr(std::string_view s, TCurrency& result, const TFormatSettings& fs) {
  std::string text;
  if (!ToInvariantDecimal(TrimBlanks(s), fs.DecimalSeparator, text) || !IsPlainDecimal(text)) return false;
  if (text.find_first_of("eE") != std::string::npos) {
    double d;
    // Passes the original s, not text, because TryStrToFloat converts the separator itself and
    // would refuse the point already put in. The bound keeps the value times 10000 within int64_t.
    if (!TryStrToFloat(s, d, fs) || std::fabs(d) >= 922337203685477.0) return false;
    result = CurrFromDouble(d);
    return true;
  }
  // Exact decimal reading, rounded half away from zero at the fourth place.
  bool negative = text[0] == '-';
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  unsigned __int128 scaled = 0;
  // Stays -1 until the point is met, then counts the decimals taken into scaled.
  int places = -1;
  int roundDigit = -1;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') { places = 0; continue; }
    int digit = text[i] - '0';
    if (places >= 4) {
      // Only the first digit beyond the fourth place decides the rounding: "1.23456" gives scaled
      // 12345 and roundDigit 6, hence 12346.
      if (roundDigit < 0) roundDigit = digit;
      continue;
    }
    scaled = scaled * 10 + digit;
    if (places >= 0) ++places;
    // Stops long input before the 128-bit value can wrap, and leaves room for the scaling by up to
    // 10000 below.
    if (scaled > (unsigned __int128)1 << 64) return false;
  }
  // Fills up the missing places: "12.5" arrives as 125 with one place and is multiplied by ten
  // three times, to 125000.
  for (int p = places < 0 ? 0 : places; p < 4; ++p) scaled *= 10;
  if (roundDigit >= 5) ++scaled;
  // The negative side reaches one further: -922337203685477.5808.
  const unsigned __int128 limit = (unsigned __int128)std::numeric_limits<int64_t>::max() + (negative ? 1 : 0);
  if (scaled > limit) return false;
  result.Scaled = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(scaled)) : static_cast<int64_t>(scaled);
  return true;
}

TCurrency StrToCurr(std::string_view s, const TFormatSettings& fs) {
  TCurrency r;
  if (!TryStrToCurr(s, r, fs)) throw EConvertError(Format(rtlconsts::SInvalidFloat, {s}));
  return r;
}

AnsiString BoolToStr(bool value) { return value ? "True" : "False"; }

bool TryStrToBool(std::string_view s, bool& result) {
  // Compares against BoolToStr's own words, so that reading and writing cannot drift apart; result
  // is left alone when neither matches.
  for (bool value : {true, false}) {
    if (!SameText(s, BoolToStr(value))) continue;
    result = value;
    return true;
  }
  return false;
}
