// Which records satisfy a condition, for each kind of field, without turning
// every value into text where the kind allows it.
#include "engine/Conditions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AnsiConversion.h"
#include "engine/Locator.h"
#include "engine/ShownText.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

// Sets the bits of the non-null records `test` accepts, a word of 64
// records at a time; narrowing tests only the records whose bit is set
// already. Without narrowing every record is tested, without a branch.
template <typename Test>
void MarkRows(const Column& c, bool narrow, uint64_t* marks, Test test) {
  const uint32_t rows = c.Count();
  const uint32_t words = (rows + 63) / 64;
  for (uint32_t w = 0; w < words; ++w) {
    const uint32_t first = w * 64, end = std::min(rows, first + 64);
    uint64_t bits = 0;
    if (narrow) {
      for (uint64_t candidates = marks[w] & ~c.NullWord(w); candidates; candidates &= candidates - 1) {
        const unsigned i = unsigned(std::countr_zero(candidates));
        if (test(first + i)) bits |= uint64_t(1) << i;
      }
    } else {
      for (uint32_t r = first; r < end; ++r) bits |= uint64_t(test(r) ? 1 : 0) << (r - first);
      bits &= ~c.NullWord(w);
    }
    marks[w] = bits;
  }
}

// Calls `read` with a reader of the column's whole numbers as stored, so
// that a loop over the records asks the width once.
template <typename Value, typename Read>
void WithNumbers(const Column& c, Read read) {
  const char* fixed = c.FixedData();
  auto at = [fixed](auto width) {
    using Stored = decltype(width);
    return [fixed](uint32_t r) {
      Stored v;
      std::memcpy(&v, fixed + size_t(r) * sizeof(Stored), sizeof(Stored));
      return Value(v);
    };
  };
  constexpr bool isSigned = std::is_signed_v<Value>;
  switch (c.Width()) {
    case 1: return isSigned ? read(at(int8_t())) : read(at(uint8_t()));
    case 2: return isSigned ? read(at(int16_t())) : read(at(uint16_t()));
    case 4: return isSigned ? read(at(int32_t())) : read(at(uint32_t()));
    default: return isSigned ? read(at(int64_t())) : read(at(uint64_t()));
  }
}

// Whether a value's text begins with the condition's text, worked out once
// per value: records repeat their values (days, amounts), and the one
// before is the likeliest. Only so many values are remembered.
class HitMemo {
 public:
  template <typename Compute>
  bool Get(uint64_t key, Compute compute) {
    if (HasLast_ && key == LastKey_) return LastHit_;
    bool hit;
    if (auto it = Seen_.find(key); it != Seen_.end()) {
      hit = it->second;
    } else {
      hit = compute();
      if (Seen_.size() < MostRemembered) Seen_.emplace(key, hit);
    }
    HasLast_ = true;
    LastKey_ = key;
    LastHit_ = hit;
    return hit;
  }

 private:
  static constexpr size_t MostRemembered = size_t(1) << 16;
  std::unordered_map<uint64_t, bool> Seen_;
  bool HasLast_ = false;
  uint64_t LastKey_ = 0;
  bool LastHit_ = false;
};

uint64_t BitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

void MarkText(const Column& c, std::string_view text, bool narrow, uint64_t* marks) {
  if (c.IsCoded()) {
    // Code 0 is the null record's.
    std::vector<uint8_t> hit(c.CodeCount(), 0);
    for (uint32_t code = 1; code < c.CodeCount(); ++code) hit[code] = ShownTextBegins(c.CodedValue(code), text);
    if (c.CodeWidth() == 1) {
      const char* codes = c.FixedData();
      MarkRows(c, narrow, marks, [&](uint32_t r) { return hit[uint8_t(codes[r])] != 0; });
    } else {
      MarkRows(c, narrow, marks, [&](uint32_t r) { return hit[c.Code(r)] != 0; });
    }
    return;
  }
  const size_t k = text.size();
  if (IsAsciiText(text)) {
    // ASCII bytes in place match only ASCII bytes, never half of a
    // double-byte character: bytes compared, letters folded.
    std::string folded(text);
    bool letters = false;
    for (char& ch : folded) {
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
      letters |= ch >= 'A' && ch <= 'Z';
    }
    c.WithValues([&](auto values) {
      if (!letters) {
        MarkRows(c, narrow, marks, [&](uint32_t r) {
          std::string_view v = values(r);
          return v.size() >= k && std::memcmp(v.data(), folded.data(), k) == 0;
        });
        return;
      }
      MarkRows(c, narrow, marks, [&](uint32_t r) {
        std::string_view v = values(r);
        if (v.size() < k) return false;
        for (size_t i = 0; i < k; ++i) {
          char ch = v[i];
          if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
          if (ch != folded[i]) return false;
        }
        return true;
      });
    });
    return;
  }
  c.WithValues([&](auto values) {
    MarkRows(c, narrow, marks, [&](uint32_t r) { return ShownTextBegins(values(r), text); });
  });
}

// Integers show as an optional minus and their digits, the first never a
// zero unless the value is zero: the text asks for a sign and for leading
// digits, which a division tells.
struct DigitsCondition {
  bool None = false;          // no integer's text begins with the text
  bool Negative = false;      // the text begins with a minus
  bool AnyDigits = false;     // the text is a minus alone
  bool ZeroAlone = false;     // the text is "0": only zero shows it
  uint64_t Prefix = 0;
  int Digits = 0;
};

DigitsCondition ReadDigitsCondition(std::string_view text) {
  DigitsCondition d;
  if (!text.empty() && text[0] == '-') {
    d.Negative = true;
    text.remove_prefix(1);
    if (text.empty()) {
      d.AnyDigits = true;
      return d;
    }
  }
  constexpr int MostDigits = 20;
  if (text.empty() || text.size() > size_t(MostDigits)) {
    d.None = true;
    return d;
  }
  for (char ch : text) {
    if (ch < '0' || ch > '9') {
      d.None = true;
      return d;
    }
    unsigned digit = unsigned(ch - '0');
    if (d.Prefix > (UINT64_MAX - digit) / 10) {
      d.None = true;
      return d;
    }
    d.Prefix = d.Prefix * 10 + digit;
  }
  d.Digits = int(text.size());
  if (text[0] == '0') {
    d.ZeroAlone = text.size() == 1 && !d.Negative;
    d.None = !d.ZeroAlone;
  }
  return d;
}

bool MagnitudeBegins(uint64_t m, const DigitsCondition& d) {
  static constexpr uint64_t Pow10[20] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};
  if (d.AnyDigits) return true;
  if (d.ZeroAlone) return m == 0;
  int digits = 1;
  while (digits < 20 && m >= Pow10[digits]) ++digits;
  return digits >= d.Digits && m / Pow10[digits - d.Digits] == d.Prefix;
}

template <typename Value>
bool NumberBegins(Value v, const DigitsCondition& d) {
  if constexpr (std::is_signed_v<Value>) {
    if ((v < 0) != d.Negative) return false;
    return MagnitudeBegins(v < 0 ? 0 - uint64_t(v) : uint64_t(v), d);
  } else {
    return !d.Negative && MagnitudeBegins(uint64_t(v), d);
  }
}

template <typename Value>
void MarkNumbers(const Column& c, const DigitsCondition& d, bool narrow, uint64_t* marks) {
  WithNumbers<Value>(c, [&](auto number) {
    // Counts, codes and quantities lie in a narrow range: each value of it
    // is told once, and the records look their value up.
    constexpr uint64_t MostValues = uint64_t(1) << 16;
    Value low = std::numeric_limits<Value>::max(), high = std::numeric_limits<Value>::min();
    for (uint32_t r = 0; r < c.Count(); ++r) {
      const Value v = number(r);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    if (low <= high && uint64_t(high) - uint64_t(low) < MostValues) {
      std::vector<uint8_t> hit(size_t(uint64_t(high) - uint64_t(low)) + 1);
      for (size_t i = 0; i < hit.size(); ++i) hit[i] = NumberBegins(Value(uint64_t(low) + i), d);
      MarkRows(c, narrow, marks, [&](uint32_t r) { return hit[size_t(uint64_t(number(r)) - uint64_t(low))] != 0; });
      return;
    }
    MarkRows(c, narrow, marks, [&](uint32_t r) { return NumberBegins(number(r), d); });
  });
}

void MarkInt(const Column& c, bool isUnsigned, std::string_view text, bool narrow, uint64_t* marks) {
  const DigitsCondition d = ReadDigitsCondition(text);
  if (d.None || (isUnsigned && d.Negative)) {
    MarkRows(c, narrow, marks, [](uint32_t) { return false; });
    return;
  }
  if (isUnsigned) MarkNumbers<uint64_t>(c, d, narrow, marks);
  else MarkNumbers<int64_t>(c, d, narrow, marks);
}

// Letters of a format outside quoted literals, lower-cased.
std::string FormatLetters(std::string_view format) {
  std::string letters;
  char quote = 0;
  for (char ch : format) {
    if (quote) {
      if (ch == quote) quote = 0;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
      letters += char(ch | 0x20);
    }
  }
  return letters;
}

// The short date shows the date alone and the long time the time alone,
// to the second: then a date-time's text is its day's text, a blank and its
// second's text, and each can be worked out once.
bool DateAndTimeApart(const TFormatSettings& fs) {
  for (char ch : FormatLetters(fs.ShortDateFormat))
    if (std::string_view("ymdeg").find(ch) == std::string_view::npos) return false;
  // Without its separators a 12-hour marker reads "ampm" or "ap".
  std::string time = FormatLetters(fs.LongTimeFormat);
  for (std::string_view marker : {"ampm", "ap"})
    for (size_t at; (at = time.find(marker)) != std::string::npos;) time.erase(at, marker.size());
  bool hour = false;
  for (char ch : time) {
    if (ch == 'h') hour = true;
    else if (ch == 'm' && !hour) return false;  // a month, not minutes
    else if (std::string_view("nsapm").find(ch) == std::string_view::npos) return false;
  }
  return true;
}

constexpr int SecondsPerDay = 86400;

// Whether the text of each second of the day begins with `rest`; a second
// is worked out at its first use.
class SecondsMemo {
 public:
  SecondsMemo(std::string_view rest, const TFormatSettings& fs) : Rest_(rest), Fs_(fs), Hits_(SecondsPerDay, 0) {}
  bool Get(int second) {
    uint8_t& hit = Hits_[size_t(second)];
    if (hit == 0) hit = ShownTextBegins(TimeToStr(double(second) * 1000 / MSecsPerDay, Fs_), Rest_) ? 2 : 1;
    return hit == 2;
  }

 private:
  std::string Rest_;
  const TFormatSettings& Fs_;
  std::vector<uint8_t> Hits_;
};

void MarkTime(const Column& c, const FieldDesc& field, std::string_view text, const TFormatSettings& fs, bool narrow,
              uint64_t* marks) {
  SecondsMemo seconds(text, fs);
  HitMemo values;
  const bool apart = DateAndTimeApart(fs);
  MarkRows(c, narrow, marks, [&](uint32_t r) {
    int64_t ms = c.Int(r);
    if (apart && ms >= 0 && ms < MSecsPerDay) return seconds.Get(int(ms / 1000));
    return values.Get(uint64_t(ms), [&] {
      Value v;
      v.IsNull = false;
      v.Int = ms;
      return ShownTextBegins(ShownText(field, v, fs), text);
    });
  });
}

// A date-time's text split where its date ends: a day whose text does not
// agree with the condition's text keeps none of its records, one whose text
// holds all of it keeps all, and otherwise what follows the date and its
// blank is a condition on the time of day.
class DaysMemo {
 public:
  DaysMemo(std::string_view text, const TFormatSettings& fs) : Text_(text), Fs_(fs) {}

  enum class Verdict : uint8_t { None, All, ByTime };
  struct Day {
    Verdict Kind;
    SecondsMemo* Seconds;  // ByTime: the time's condition
  };

  // Days near the first one asked about (some ninety years either way) are
  // kept in place, the others by their number.
  Day Get(int64_t day) {
    // Records in storage order are mostly in key-in order: the day before
    // is the likeliest.
    if (HasLast_ && day == LastDay_) return Last_;
    HasLast_ = true;
    LastDay_ = day;
    Last_ = Find(day);
    return Last_;
  }

 private:
  Day Find(int64_t day) {
    if (Near_.empty()) {
      Near_.resize(NearDays);
      Known_.resize(NearDays);
      First_ = day - int64_t(NearDays / 2);
    }
    const uint64_t at = uint64_t(day - First_);
    if (at < NearDays) {
      if (!Known_[at]) {
        Near_[at] = Work(day);
        Known_[at] = 1;
      }
      return Near_[at];
    }
    auto it = Far_.find(day);
    if (it == Far_.end()) it = Far_.emplace(day, Work(day)).first;
    return it->second;
  }

  Day Work(int64_t day) {
    AnsiString date = DateToStr(DateFromDays(double(day)), Fs_);
    std::string_view text = Text_;
    if (text.size() <= date.size()) return {ShownTextBegins(date, text) ? Verdict::All : Verdict::None, nullptr};
    if (!TextMatches(date, text.substr(0, date.size()), false, true) || text[date.size()] != ' ')
      return {Verdict::None, nullptr};
    std::string rest(text.substr(date.size() + 1));
    auto it = Rests_.find(rest);
    if (it == Rests_.end()) it = Rests_.emplace(rest, std::make_unique<SecondsMemo>(rest, Fs_)).first;
    return {Verdict::ByTime, it->second.get()};
  }

  std::string Text_;
  const TFormatSettings& Fs_;
  static constexpr size_t NearDays = size_t(1) << 16;
  std::vector<Day> Near_;
  std::vector<uint8_t> Known_;
  int64_t First_ = 0;
  std::unordered_map<int64_t, Day> Far_;
  std::unordered_map<std::string, std::unique_ptr<SecondsMemo>> Rests_;  // by the text after the date
  bool HasLast_ = false;
  int64_t LastDay_ = 0;
  Day Last_{Verdict::None, nullptr};
};

void MarkDateTime(const Column& c, const FieldDesc& field, std::string_view text, const TFormatSettings& fs,
                  bool narrow, uint64_t* marks) {
  const bool stamp = field.Type == FieldType::SQLTimeStamp;
  const bool apart = DateAndTimeApart(fs);
  DaysMemo days(text, fs);
  auto formatted = [&](double msecs) {
    Value v;
    v.IsNull = false;
    v.Float = msecs;
    return ShownTextBegins(ShownText(field, v, fs), text);
  };
  // Whole milliseconds within the calendar's reach split exactly.
  constexpr double Reach = 1e15;
  MarkRows(c, narrow, marks, [&](uint32_t r) {
    double msecs = c.Float(r);
    if (!apart || !(std::fabs(msecs) < Reach)) return formatted(msecs);
    const int64_t whole = int64_t(msecs);
    if (double(whole) != msecs) return formatted(msecs);
    // A division by a constant the compiler turns into a multiplication.
    const int64_t day = whole >= 0 ? whole / MSecsPerDay : -((-whole + MSecsPerDay - 1) / MSecsPerDay);
    const int64_t ms = whole - day * MSecsPerDay;
    DaysMemo::Day d = days.Get(day);
    if (d.Kind != DaysMemo::Verdict::ByTime) return d.Kind == DaysMemo::Verdict::All;
    // A date-time shows its time unless hours, minutes and seconds are all
    // zero; a time-stamp always does.
    int second = int(ms / 1000);
    if (!stamp && second == 0) return false;
    return d.Seconds->Get(second);
  });
}

// Every value turned into its text, a value seen before answered at once.
void MarkFormatted(const RecordStore& store, const FieldDesc& field, size_t fieldIndex, std::string_view text,
                   const TFormatSettings& fs, bool narrow, uint64_t* marks) {
  const Column& c = store.At(fieldIndex);
  HitMemo memo;
  const bool byBits = c.Width() == 8;
  MarkRows(c, narrow, marks, [&](uint32_t r) {
    // A null record reads as no value, which must not stand for its bits.
    if (c.IsNull(r)) return false;
    auto compute = [&] { return ShownTextBegins(ShownText(field, store.GetValue(r, fieldIndex), fs), text); };
    if (byBits) return memo.Get(BitsOf(c.Float(r)), compute);
    if (c.Width() != 0) return memo.Get(uint64_t(c.Int(r)), compute);
    return compute();
  });
}

}  // namespace

bool TakesCondition(FieldType type) {
  return type != FieldType::Memo && type != FieldType::Blob && type != FieldType::Nested;
}

bool ShownTextBegins(std::string_view shown, std::string_view text) { return TextMatches(shown, text, true, true); }

void MarkSatisfying(const RecordStore& store, const FieldDesc& field, size_t fieldIndex, std::string_view text,
                    const TFormatSettings& fs, bool narrow, LargeArray<uint64_t>& marks) {
  if (!TakesCondition(field.Type)) throw EDatabaseError(Format(rtlconsts::SFieldUnsupportedType, {field.Name}));
  const Column& c = store.At(fieldIndex);
  if (!narrow) marks.resize_for_overwrite((size_t(c.Count()) + 63) / 64);
  uint64_t* bits = marks.data();
  switch (field.Type) {
    case FieldType::String:
    case FieldType::WideString:
      MarkText(c, text, narrow, bits);
      return;
    case FieldType::Int:
    case FieldType::UInt:
      MarkInt(c, field.Type == FieldType::UInt, text, narrow, bits);
      return;
    case FieldType::Bool: {
      const bool onTrue = ShownTextBegins(BoolToStr(true), text), onFalse = ShownTextBegins(BoolToStr(false), text);
      MarkRows(c, narrow, bits, [&](uint32_t r) { return c.Int(r) != 0 ? onTrue : onFalse; });
      return;
    }
    case FieldType::Time:
      MarkTime(c, field, text, fs, narrow, bits);
      return;
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
      MarkDateTime(c, field, text, fs, narrow, bits);
      return;
    default:
      MarkFormatted(store, field, fieldIndex, text, fs, narrow, bits);
      return;
  }
}

}  // namespace engine
