// Packed decimal values and their canonical text.
#include "engine/BcdDecimal.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Converts decimal values between the 18-byte packed form, typed text and one canonical text, and
// compares canonical texts. Decoding and parsing both finish in this helper, so zero never carries
// a minus sign and the integer part has no spare leading zeros, while the fraction keeps every
// place it came with. Encoding and comparison rely on that form and do not check it again.
std::string Canonical(bool negative, std::string_view intDigits, std::string_view fraction) {
  while (intDigits.size() > 1 && intDigits.front() == '0') intDigits.remove_prefix(1);
  std::string out;
  bool zero = std::all_of(intDigits.begin(), intDigits.end(), [](char c) { return c == '0'; }) &&
              std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
  if (negative && !zero) out += '-';
  out += intDigits.empty() ? std::string_view("0") : intDigits;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

}  // namespace

// The blank flag is tested before the digits are looked at, and `canonical` is written only when
// the result is Ok. Precision 5, places 2 and the digits 01234 give "12.34".
BcdStatus DecodeBcd(const uint8_t* bytes, std::string& canonical) {
  int precision = bytes[0];
  int places = bytes[1] & 0x3F;
  if (bytes[1] & 0x40) return BcdStatus::Blank;
  // The precision bound keeps the loop inside `digits`; the places bound keeps both substr calls
  // in range.
  if (precision > MaxBcdDigits || places > precision) return BcdStatus::Invalid;
  char digits[MaxBcdDigits];
  for (int i = 0; i < precision; ++i) {
    uint8_t b = bytes[2 + i / 2];
    uint8_t nibble = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
    if (nibble > 9) return BcdStatus::Invalid;
    digits[i] = char('0' + nibble);
  }
  std::string_view all(digits, size_t(precision));
  canonical = Canonical(bytes[1] & 0x80, all.substr(0, precision - places), all.substr(precision - places));
  return BcdStatus::Ok;
}

// Widens the integer part with zeros up to `precision`, but never cuts digits: "-12.3" with
// precision 5 is stored as 00123, giving the bytes 05 81 00 12 30.
bool EncodeBcd(std::string_view canonical, int precision, uint8_t* bytes) {
  // The digits are OR-ed in below, so the buffer must start as zeros.
  std::memset(bytes, 0, 18);
  bool negative = !canonical.empty() && canonical[0] == '-';
  if (negative) canonical.remove_prefix(1);
  size_t dot = canonical.find('.');
  std::string_view intPart = canonical.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : canonical.substr(dot + 1);
  int places = int(fraction.size());
  int intDigits = std::max(int(intPart.size()), precision - places);
  if (intDigits + places > MaxBcdDigits || places > MaxBcdPlaces) return false;
  std::string digits(size_t(intDigits) - intPart.size(), '0');
  digits += intPart;
  digits += fraction;
  bytes[0] = uint8_t(digits.size());
  bytes[1] = uint8_t(places | (negative ? 0x80 : 0));
  for (size_t i = 0; i < digits.size(); ++i) {
    uint8_t nibble = uint8_t(digits[i] - '0');
    bytes[2 + i / 2] |= (i % 2 == 0) ? uint8_t(nibble << 4) : nibble;
  }
  return true;
}

std::optional<std::string> CanonicalDecimal(std::string_view text, char separator, int minPlaces) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string_view intPart = text.substr(0, i);
  std::string fraction;
  if (i < text.size() && text[i] == separator) {
    size_t start = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    fraction.assign(text.substr(start, i - start));
  }
  // Either side of the separator may be empty, but not both: with '.' and two places, ".5" becomes
  // "0.50", while "-" is refused.
  if (i != text.size() || (intPart.empty() && fraction.empty())) return std::nullopt;
  if (int(fraction.size()) < minPlaces) fraction.append(size_t(minPlaces) - fraction.size(), '0');
  return Canonical(negative, intPart, fraction);
}

int CompareDecimal(std::string_view a, std::string_view b) {
  bool negA = !a.empty() && a[0] == '-';
  bool negB = !b.empty() && b[0] == '-';
  // Canonical text has no "-0", so differing signs settle the order.
  if (negA != negB) return negA ? -1 : 1;
  if (negA) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  size_t dotA = std::min(a.find('.'), a.size());
  size_t dotB = std::min(b.find('.'), b.size());
  int magnitude = 0;
  // Without leading zeros, the longer integer part is the larger; equal lengths compare as text.
  if (dotA != dotB) {
    magnitude = dotA < dotB ? -1 : 1;
  } else {
    int c = a.substr(0, dotA).compare(b.substr(0, dotB));
    if (c == 0) {
      std::string_view fa = dotA < a.size() ? a.substr(dotA + 1) : std::string_view();
      std::string_view fb = dotB < b.size() ? b.substr(dotB + 1) : std::string_view();
      for (size_t i = 0; i < std::max(fa.size(), fb.size()) && c == 0; ++i) {
        // Missing places count as zeros, so 1.5 equals 1.50.
        char da = i < fa.size() ? fa[i] : '0';
        char db = i < fb.size() ? fb[i] : '0';
        c = da < db ? -1 : da > db ? 1 : 0;
      }
    }
    magnitude = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return negA ? -magnitude : magnitude;
}

}  // namespace engine
