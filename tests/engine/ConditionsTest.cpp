// Conditions: the records kept are those whose value, as the grid shows it,
// begins with the text, letter case ignored, for every kind of field; they
// stay in the order in force through sorts, searches and clearing.
#include <algorithm>
#include <cctype>
#include <functional>
#include <random>

#include "EngineTestSupport.h"
#include "engine/Conditions.h"
#include "engine/PacketValueText.h"
#include "engine/ShownText.h"
#include "support/ErrorMessage.h"

namespace enginetest {
namespace {

// A field of each kind, as packets describe them.
FieldDesc FieldOfKind(const char* kind) {
  // A std::string makes each == below compare characters; on the bare pointers it would compare
  // addresses.
  std::string k = kind;
  if (k == "text") return MakeField("F", FieldType::String, 20);
  if (k == "fixed text") return MakeField("F", FieldType::String, 8, "FixedChar");
  if (k == "wide text") return MakeField("F", FieldType::WideString, 20);
  if (k == "int16") return MakeField("F", FieldType::Int, 2);
  if (k == "int32") return MakeField("F", FieldType::Int, 4);
  if (k == "int64") return MakeField("F", FieldType::Int, 8);
  if (k == "uint32") return MakeField("F", FieldType::UInt, 4);
  if (k == "uint64") return MakeField("F", FieldType::UInt, 8);
  if (k == "float") return MakeField("F", FieldType::Float, 8);
  if (k == "money") return MakeField("F", FieldType::Currency, 8, "Money");
  if (k == "bool") return MakeField("F", FieldType::Bool, 2);
  if (k == "date") return MakeField("F", FieldType::Date, 4);
  if (k == "time") return MakeField("F", FieldType::Time, 4);
  if (k == "datetime") return MakeField("F", FieldType::DateTime, 8);
  if (k == "timestamp") return MakeField("F", FieldType::SQLTimeStamp, 8);
  // The decimals are set by hand, as they decide the text shown: with two of them 12.50 begins
  // with 12.5 but not with 12.500.
  if (k == "bcd") {
    FieldDesc f = MakeField("F", FieldType::BCD, 10);
    f.Precision = 10;
    f.Decimals = 2;
    return f;
  }
  // A misspelt kind fails the test here, and the empty description returned lets the run go on to
  // report it.
  ADD_FAILURE() << "no kind " << k;
  return {};
}

// A table of one column: the value (its packet text form; nullptr: null)
// between two records of other values, so that a kept record is told apart.
std::unique_ptr<engine::Table> OneValue(const FieldDesc& field, const char* value) {
  engine::PacketContents c = MakeContents({field});
  // The value goes through the packet's own text reading, so a case whose value cannot be read is
  // reported with that value instead of passing as a condition that kept nothing.
  if (value) EXPECT_TRUE(engine::AppendValueFromText(c.Store.At(0), field, value)) << value;
  else c.Store.At(0).AppendNull();
  return std::make_unique<engine::Table>(std::move(c));
}

// Value and Text are in different notations: Value is what a packet would carry, such as
// 20260105T14:03:22000, and Text is what a user sees and types, such as 2026/01/05 14.
struct RuleCase {
  const char* Name;
  const char* Kind;
  const char* Value;  // packet text form; nullptr: null
  const char* Text;
  bool Kept;
};

class ConditionRule : public testing::TestWithParam<RuleCase> {};
TEST_P(ConditionRule, KeepsTheValueWhoseShownTextBeginsWithTheText) {
  const RuleCase& c = GetParam();
  FieldDesc field = FieldOfKind(c.Kind);
  auto t = OneValue(field, c.Value);
  // Field 0 is the table's one column. The format settings are the same defaults that the failure
  // message below uses, so the text it prints is the one the condition was held against.
  t->SetConditions({{0, c.Text}}, TFormatSettings());
  EXPECT_EQ(t->RecordCount(), c.Kept ? 1 : 0)
      << "shown as \"" << engine::ShownText(field, t->GetValue(0, 0), TFormatSettings()) << "\"";
  // The count of all records ignores conditions, so it stays 1 also where the condition keeps
  // nothing.
  EXPECT_EQ(t->AllRecordCount(), 1);
}
// Numbers are matched as text, so 12 keeps 120 and 1234 but not 312 or -12, and 05 does not keep
// 5. Text of twenty digits, more than an int64 can hold, must simply match nothing. In Big5 the
// bytes A4 61 are one character: folding 61 to 41 would make it another character, and A4 alone is
// half of one, so neither may match. A date time at midnight shows its day alone, so even a blank
// after the day is too much; a time stamp shows its time at midnight too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionRule,
    testing::Values(
        RuleCase{"TextPrefixOtherCase", "text", "Barcode-47139", "bARC", true},
        RuleCase{"TextWholeValue", "text", "Barcode", "BARCODE", true},
        RuleCase{"TextLongerThanValue", "text", "Barcode", "Barcodes", false},
        RuleCase{"TextInsideIsNoPrefix", "text", "Barcode", "code", false},
        RuleCase{"TextQuoteLiterally", "text", "O'Neil", "o'n", true},
        RuleCase{"FixedTextPrefix", "fixed text", "AB12", "ab1", true},
        RuleCase{"WideTextPrefix", "wide text", "Label", "LA", true},
        RuleCase{"Big5LatinPartCaseIgnored", "text", "\xA4\x61" "Abc", "\xA4\x61" "aB", true},
        RuleCase{"Big5TrailByteNeverFolded", "text", "\xA4\x61" "Abc", "\xA4\x41", false},
        RuleCase{"Big5HalfACharacterIsNoPrefix", "text", "\xA4\x61" "Abc", "\xA4", false},
        RuleCase{"IntegerItself", "int32", "12", "12", true},
        RuleCase{"IntegerTenTimes", "int32", "120", "12", true},
        RuleCase{"IntegerLonger", "int32", "1234", "12", true},
        RuleCase{"IntegerShorter", "int32", "1", "12", false},
        RuleCase{"IntegerDigitsInside", "int32", "312", "12", false},
        RuleCase{"IntegerNegativeWithoutMinus", "int32", "-12", "12", false},
        RuleCase{"IntegerNegativeWithMinus", "int32", "-12", "-1", true},
        RuleCase{"IntegerMinusAlone", "int16", "-5", "-", true},
        RuleCase{"IntegerPositiveMinusAlone", "int16", "5", "-", false},
        RuleCase{"IntegerZero", "int32", "0", "0", true},
        RuleCase{"IntegerLeadingZero", "int32", "5", "05", false},
        RuleCase{"IntegerDoubleZero", "int32", "0", "00", false},
        RuleCase{"IntegerNotDigits", "int32", "12", "12x", false},
        RuleCase{"IntegerBlankFirst", "int32", "12", " 12", false},
        RuleCase{"Int64Largest", "int64", "9223372036854775807", "922337", true},
        RuleCase{"Int64Smallest", "int64", "-9223372036854775808", "-9223372036854775808", true},
        RuleCase{"Int64TooManyDigits", "int64", "9223372036854775807", "92233720368547758070", false},
        RuleCase{"UnsignedLargest", "uint64", "18446744073709551615", "1844674", true},
        RuleCase{"UnsignedMinus", "uint32", "5", "-", false},
        RuleCase{"FloatWithSeparator", "float", "12.5", "12.", true},
        RuleCase{"FloatOtherSeparator", "float", "12.5", "12,5", false},
        RuleCase{"FloatNegative", "float", "-3.25", "-3.2", true},
        RuleCase{"FloatExponentAnyCase", "float", "1.5E20", "1.5e2", true},
        RuleCase{"MoneyGrouped", "money", "1234.5", "1,234.5", true},
        RuleCase{"MoneyUngroupedIsNotShown", "money", "1234.5", "1234", false},
        RuleCase{"MoneyTwoDecimals", "money", "7", "7.00", true},
        RuleCase{"BcdDecimals", "bcd", "12.50", "12.5", true},
        RuleCase{"BcdLongerThanShown", "bcd", "12.50", "12.500", false},
        RuleCase{"DateYearAndMonth", "date", "20260105", "2026/01", true},
        RuleCase{"DateMonthWithoutZero", "date", "20260105", "2026/1/", false},
        RuleCase{"TimeHour", "time", "14:03:22000", "14", true},
        RuleCase{"TimeToTheTensOfSeconds", "time", "14:03:22000", "14:03:2", true},
        RuleCase{"TimeOtherHour", "time", "14:03:22000", "4", false},
        RuleCase{"DateTimeWholeHour", "datetime", "20260105T14:03:22000", "2026/01/05 14", true},
        RuleCase{"DateTimeOtherHour", "datetime", "20260105T14:03:22000", "2026/01/05 15", false},
        RuleCase{"DateTimeDayAlone", "datetime", "20260105T14:03:22000", "2026/01/05", true},
        RuleCase{"DateTimeDayAndBlank", "datetime", "20260105T14:03:22000", "2026/01/05 ", true},
        RuleCase{"DateTimeMidnightShowsNoTime", "datetime", "20260105", "2026/01/05 ", false},
        RuleCase{"DateTimeMidnightDay", "datetime", "20260105", "2026/01/05", true},
        RuleCase{"DateTimeMillisecondsShowNoTime", "datetime", "20260105T00:00:00500", "2026/01/05 0", false},
        RuleCase{"TimeStampMidnightShowsItsTime", "timestamp", "20260105", "2026/01/05 00", true},
        RuleCase{"TruthTrueAnyCase", "bool", "TRUE", "tR", true},
        RuleCase{"TruthTrueWhole", "bool", "TRUE", "true", true},
        RuleCase{"TruthTrueIsNotFalse", "bool", "TRUE", "f", false},
        RuleCase{"TruthFalse", "bool", "FALSE", "fa", true},
        RuleCase{"NullText", "text", nullptr, "a", false},
        RuleCase{"NullInteger", "int32", nullptr, "1", false},
        RuleCase{"NullDateTime", "datetime", nullptr, "2", false},
        RuleCase{"NullTruth", "bool", nullptr, "f", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Conditions, MemosAndBlobsTakeNoConditionAndNothingChanges) {
  engine::PacketContents c = MakeContents({MakeField("NOTE", FieldType::Memo, 0, "Text")});
  c.Store.At(0).AppendBytes("note");
  engine::Table t(std::move(c));
  // The refusal comes as an exception that names the field. The count below then shows that the
  // refused condition left the one record in place.
  EXPECT_EQ(MessageOf([&] { t.SetConditions({{0, "n"}}, TFormatSettings()); }),
            "Field 'NOTE' is of an unsupported type");
  EXPECT_EQ(t.RecordCount(), 1);
}

// ASCII letters folded, the plain reading of the rule.
bool PlainBegins(std::string_view shown, std::string_view text) {
  // A shown text shorter than the condition cannot begin with it, and leaving here also keeps
  // shown[i] below within its bounds.
  if (shown.size() < text.size()) return false;
  // The casts keep bytes above 127 from reaching toupper as negative numbers, for which it is
  // undefined. Every byte is folded by itself, a Big5 trail byte too, so this rule suits the
  // columns of numbers, dates and ASCII texts it is used on, not Big5 values.
  for (size_t i = 0; i < text.size(); ++i)
    if (std::toupper(uint8_t(shown[i])) != std::toupper(uint8_t(text[i]))) return false;
  return true;
}

// Random values of one kind, many of them repeated, as real columns hold.
engine::PacketContents RandomColumn(const FieldDesc& field, uint32_t rows, std::mt19937& random) {
  engine::PacketContents c = MakeContents({field});
  engine::Column& col = c.Store.At(0);
  std::uniform_int_distribution<int> pick(0, 99);
  const int64_t day = 739621;  // 2026-01-05
  for (uint32_t r = 0; r < rows; ++r) {
    // About one record in twenty is null. The continue matters: each row must append exactly one
    // value, or the row numbers would no longer match.
    if (pick(random) < 5) {
      col.AppendNull();
      continue;
    }
    // The range reaches below zero and up to seven digits, so one text can be a prefix of numbers
    // of several lengths and of either sign.
    int64_t n = std::uniform_int_distribution<int64_t>(-200000, 2000000)(random);
    int64_t ms = std::uniform_int_distribution<int64_t>(0, 86399999)(random);
    // About a tenth of the times lose their milliseconds, 50602999 becoming 50602000, and after
    // that about one in twenty is set to midnight, where a date time shows no time at all.
    if (pick(random) < 10) ms = ms / 1000 * 1000;
    if (pick(random) < 5) ms = 0;
    switch (field.Type) {
      case FieldType::Int: col.AppendInt(n); break;
      // The remainder takes the sign of n, so the days run from 799 before to 799 after the base
      // day: at most 1599 different ones, which 3000 records must repeat.
      case FieldType::Date: col.AppendInt(day + n % 800); break;
      case FieldType::Time: col.AppendInt(ms); break;
      case FieldType::DateTime:
      // Milliseconds counted from the same origin as the days. The sum is near 6.4e13, well within
      // what a double holds exactly, so no time shifts by rounding. The days span 39 either side
      // of the base day.
      case FieldType::SQLTimeStamp: col.AppendFloat(double((day + n % 40) * 86400000 + ms)); break;
      // Eighths are exact in binary, so the decimals shown are the value's own: a remainder of 101
      // gives 12.625.
      case FieldType::Float: col.AppendFloat(double(n % 5000) / 8); break;
      case FieldType::Currency: col.AppendFloat(double(n) / 100); break;
      default: ADD_FAILURE(); break;
    }
  }
  return c;
}

// Settings that differ from the defaults wherever a shortcut might assume them: day and month
// without leading zeros, so that texts vary in length, a twelve hour clock, and comma and point
// with their roles exchanged.
TFormatSettings DayFirstTwelveHours() {
  TFormatSettings fs;
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "d/m/yyyy";
  fs.LongTimeFormat = "h:nn:ss AMPM";
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  return fs;
}

struct AgreementCase {
  const char* Name;
  const char* Kind;
  bool DayFirst;
};

// The shortcuts each kind takes (digits by arithmetic, a day's text or a
// second's worked out once) keep exactly the records the plain rule keeps:
// texts taken from values shown, cut at every length, in other case too.
class ConditionShortcuts : public testing::TestWithParam<AgreementCase> {};
TEST_P(ConditionShortcuts, KeepWhatThePlainRuleKeeps) {
  // A fixed seed, so that a failing text and record turn up again on the next run.
  std::mt19937 random(7);
  const FieldDesc field = FieldOfKind(GetParam().Kind);
  const TFormatSettings fs = GetParam().DayFirst ? DayFirstTwelveHours() : TFormatSettings();
  engine::PacketContents contents = RandomColumn(field, 3000, random);
  std::vector<AnsiString> shown;
  // Element r is the text of row r; the check below relies on that to pair each text with its
  // mark.
  for (uint32_t r = 0; r < contents.Store.RowCount(); ++r)
    shown.push_back(engine::ShownText(field, contents.Store.GetValue(r, 0), fs));
  std::vector<std::string> texts = {"-", "0", "1", "x", "12", " "};
  // From a value shown as 120 come the texts 1, 12 and 120, then its lower case form, and 1200,
  // which is one character too long for it. The lower case form matters for exponents and for AM
  // and PM.
  for (int i = 0; i < 12; ++i) {
    const AnsiString& s = shown[size_t(random()) % shown.size()];
    for (size_t n = 1; n <= s.size(); ++n) texts.push_back(s.substr(0, n));
    AnsiString lower = s;
    for (char& ch : lower) ch = char(std::tolower(uint8_t(ch)));
    texts.push_back(lower);
    texts.push_back(s + "0");
  }
  for (const std::string& text : texts) {
    engine::LargeArray<uint64_t> marks;
    engine::MarkSatisfying(contents.Store, field, 0, text, fs, false, marks);
    for (uint32_t r = 0; r < shown.size(); ++r) {
      // The marks hold one bit a row, 64 to a word: row 70 is bit 6 of word 1.
      bool kept = (marks[r >> 6] >> (r & 63)) & 1;
      // ASSERT ends the test at the first difference; each text is checked on 3000 rows, and one
      // broken shortcut could otherwise report thousands of them.
      ASSERT_EQ(kept, PlainBegins(shown[r], text)) << "\"" << text << "\" on \"" << shown[r] << "\"";
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, ConditionShortcuts,
                         testing::Values(AgreementCase{"Integers", "int32", false},
                                         AgreementCase{"Floats", "float", false},
                                         AgreementCase{"FloatsDecimalComma", "float", true},
                                         AgreementCase{"Money", "money", false},
                                         AgreementCase{"MoneyDayFirst", "money", true},
                                         AgreementCase{"Dates", "date", false},
                                         AgreementCase{"DatesDayFirst", "date", true},
                                         AgreementCase{"Times", "time", false},
                                         AgreementCase{"TimesTwelveHours", "time", true},
                                         AgreementCase{"DateTimes", "datetime", false},
                                         AgreementCase{"DateTimesDayFirst", "datetime", true},
                                         AgreementCase{"TimeStamps", "timestamp", false},
                                         AgreementCase{"TimeStampsDayFirst", "timestamp", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A table of barcodes, products and key-in times with repeats and nulls.
engine::PacketContents Prints(uint32_t rows) {
  engine::PacketContents c = MakeContents({MakeField("BARCODE", FieldType::String, 13),
                                           MakeField("PRODUCT", FieldType::String, 10),
                                           MakeField("QTY", FieldType::Int, 4),
                                           MakeField("KEYINTIME", FieldType::DateTime, 8),
                                           MakeField("LOT", FieldType::String, 20)});
  // The seed is fixed, so two calls with the same number of rows give equal tables. The tests
  // below depend on it: they compare row numbers of one table with those of another.
  std::mt19937 random(11);
  for (uint32_t r = 0; r < rows; ++r) {
    // Seven barcodes, 471390 to 471396, so a condition on one of them keeps about a seventh of the
    // records.
    c.Store.At(0).AppendBytes("47139" + std::to_string(random() % 7));
    // Twenty products, A-0 to E-3, with capital letters, so that conditions and keys in small
    // letters need the folding. About one record in thirteen has none.
    if (random() % 13 == 0) c.Store.At(1).AppendNull();
    else c.Store.At(1).AppendBytes(std::string(1, char('A' + random() % 5)) + "-" + std::to_string(random() % 4));
    c.Store.At(2).AppendInt(int64_t(random() % 300));
    // Whole seconds on three successive days.
    c.Store.At(3).AppendFloat(double((int64_t(739621) + random() % 3) * 86400000 + int64_t(random() % 86400) * 1000));
    // Lots of as many values as records, too many to be kept once each,
    // all beginning alike and then alike for more than eight bytes.
    if (random() % 17 == 0) c.Store.At(4).AppendNull();
    else c.Store.At(4).AppendBytes("L2601-" + std::string(1, char('a' + random() % 3)) + "-batch-of-day-" +
                                   std::to_string(r));
  }
  return c;
}

using Conditions = std::vector<engine::Condition>;

// The rows a plain filter of the whole order in force keeps, in its order.
std::vector<uint32_t> PlainFilter(engine::Table& whole, const Conditions& conditions) {
  // The expected result is worked out from a table without conditions: its positions are walked in
  // the order in force and each row is tested by the plain rule. Positions count from 1, and RowAt
  // turns one into the row as stored, the number by which the two tables can be compared.
  std::vector<uint32_t> rows;
  for (int n = 1; n <= whole.RecordCount(); ++n) {
    uint32_t row = whole.RowAt(n);
    // A record has to satisfy every condition; one that fails is enough to drop it.
    bool kept = true;
    for (const engine::Condition& c : conditions)
      kept = kept && PlainBegins(engine::ShownText(whole.Fields()[size_t(c.Field)],
                                                   whole.GetValue(row, c.Field), TFormatSettings()),
                                 c.Text);
    if (kept) rows.push_back(row);
  }
  return rows;
}

std::vector<uint32_t> KeptRows(engine::Table& t) {
  std::vector<uint32_t> rows;
  for (int n = 1; n <= t.RecordCount(); ++n) rows.push_back(t.RowAt(n));
  return rows;
}

struct OrderStep {
  const char* Name;
  std::function<void(engine::ITable&)> Apply;
};

// Positions of the columns made by Prints. At namespace scope the lambdas of the steps can use
// them without a capture.
const std::vector<int> BarcodeFields{0}, ProductFields{1}, QtyFields{2}, KeyInTimeFields{3}, LotFields{4};

// Each step, applied to the kept records and to the whole table, leaves
// the kept records in the order of a plain filter of the whole table.
class KeptOrder : public testing::TestWithParam<OrderStep> {};
TEST_P(KeptOrder, IsThePlainFilterOfTheWholeOrder) {
  // The barcode is given whole, the product by its first letter in the other case, so 471393 with
  // B-0 to B-3 is kept.
  const Conditions conditions{{0, "471393"}, {1, "b"}};
  engine::Table kept(Prints(5000)), whole(Prints(5000));
  // The conditions are in force before the step is applied, so the step has to order a table that
  // is already filtered, while the other table goes through it with all its records.
  kept.SetConditions(conditions, TFormatSettings());
  GetParam().Apply(kept);
  GetParam().Apply(whole);
  std::vector<uint32_t> expected = PlainFilter(whole, conditions);
  // Without this, two empty lists would agree and the case would prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(KeptRows(kept), expected);
  EXPECT_EQ(kept.AllRecordCount(), 5000);
}
INSTANTIATE_TEST_SUITE_P(
    Steps, KeptOrder,
    testing::Values(
        OrderStep{"DefaultOrder", [](engine::ITable&) {}},
        OrderStep{"AscendingText", [](engine::ITable& t) { t.SetFieldOrder(ProductFields); }},
        OrderStep{"AscendingNumber", [](engine::ITable& t) { t.SetFieldOrder(QtyFields); }},
        OrderStep{"AscendingDateTime", [](engine::ITable& t) { t.SetFieldOrder(KeyInTimeFields); }},
        OrderStep{"DescendingIndex", [](engine::ITable& t) { t.SelectIndex("iQTY", QtyFields, QtyFields); }},
        OrderStep{"DescendingTextIndex", [](engine::ITable& t) { t.SelectIndex("iPRODUCT", ProductFields, ProductFields); }},
        OrderStep{"TwoFields", [](engine::ITable& t) { t.SetFieldOrder({1, 2}); }},
        OrderStep{"AscendingManyTexts", [](engine::ITable& t) { t.SetFieldOrder(LotFields); }},
        OrderStep{"DescendingManyTexts", [](engine::ITable& t) { t.SelectIndex("iLOT", LotFields, LotFields); }},
        OrderStep{"SortedThenDefault",
                  [](engine::ITable& t) {
                    // An order is put in force and then given up, so the kept records must go back
                    // to the default order and not stay sorted by quantity.
                    t.SetFieldOrder(QtyFields);
                    t.SetDefaultOrder();
                  }},
        OrderStep{"IndexThenAscending", [](engine::ITable& t) {
                    t.SelectIndex("iQTY", QtyFields, QtyFields);
                    t.SetFieldOrder(KeyInTimeFields);
                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KeptOrder, ConditionsSetOnASortedTableKeepItsOrder) {
  // Quantities run from 0 to 299, and 111 of them begin with 1: 1 itself, 10 to 19 and 100 to 199.
  const Conditions conditions{{2, "1"}};
  engine::Table kept(Prints(5000)), whole(Prints(5000));
  kept.SelectIndex("iKEYINTIME", KeyInTimeFields, KeyInTimeFields);
  whole.SelectIndex("iKEYINTIME", KeyInTimeFields, KeyInTimeFields);
  // Here the order comes first and the conditions after it, the reverse of the steps above.
  kept.SetConditions(conditions, TFormatSettings());
  EXPECT_EQ(KeptRows(kept), PlainFilter(whole, conditions));
}

TEST(KeptOrder, ClearingBringsEveryRecordBackInTheOrderInForceOnTheSameRecord) {
  engine::Table kept(Prints(5000)), whole(Prints(5000));
  kept.SetConditions({{0, "471392"}}, TFormatSettings());
  // Two orders follow each other while the table is filtered. The other table gets the last one
  // alone, and after clearing the two must still agree.
  kept.SetFieldOrder(ProductFields);
  kept.SelectIndex("iQTY", QtyFields, QtyFields);
  kept.SetRecNo(3);
  // The row is remembered, not the position, as the third kept record stands elsewhere once all
  // records are back.
  uint32_t current = kept.RowAt(kept.RecNo());
  // An empty list of conditions clears those in force.
  kept.SetConditions({}, TFormatSettings());
  whole.SelectIndex("iQTY", QtyFields, QtyFields);
  EXPECT_EQ(KeptRows(kept), KeptRows(whole));
  EXPECT_EQ(kept.RowAt(kept.RecNo()), current);
  EXPECT_EQ(kept.RecordCount(), 5000);
}

TEST(KeptOrder, TheCurrentRecordStaysWhenKeptElseTheFirstKeptOne) {
  engine::Table t(Prints(200));
  t.SetFieldOrder(QtyFields);
  // Positions start at 1, so 0 means not found yet. The loop ends once it has one record that the
  // condition will keep and one that it will drop.
  int keptOne = 0, droppedOne = 0;
  for (int n = 1; n <= t.RecordCount() && (!keptOne || !droppedOne); ++n) {
    bool kept = t.GetValue(t.RowAt(n), 0).Bytes == "471394";
    if (kept && !keptOne) keptOne = n;
    if (!kept && !droppedOne) droppedOne = n;
  }
  ASSERT_TRUE(keptOne && droppedOne);
  t.SetRecNo(keptOne);
  uint32_t current = t.RowAt(keptOne);
  t.SetConditions({{0, "471394"}}, TFormatSettings());
  EXPECT_EQ(t.RowAt(t.RecNo()), current);
  // Clearing first makes droppedOne a position among all records again; with the condition in
  // force it would point to some kept record.
  t.SetConditions({}, TFormatSettings());
  t.SetRecNo(droppedOne);
  t.SetConditions({{0, "471394"}}, TFormatSettings());
  EXPECT_EQ(t.RecNo(), 1);
}

TEST(KeptOrder, LocateSearchesTheKeptRecordsOnly) {
  engine::Table t(Prints(5000));
  t.SetConditions({{0, "471395"}}, TFormatSettings());
  t.SetFieldOrder(ProductFields);
  ASSERT_TRUE(t.Locate(1, "c", engine::loCaseInsensitive | engine::loPartialKey, TFormatSettings()));
  uint32_t found = t.RowAt(t.RecNo());
  EXPECT_EQ(t.GetValue(found, 0).Bytes, "471395");
  // The first kept record, in the order in force, whose product begins with C.
  for (int n = 1; n < t.RecNo(); ++n) EXPECT_NE(t.GetValue(t.RowAt(n), 1).Bytes.substr(0, 1), "C");
  // The barcode 471396 is one of those Prints deals out, but its records are not kept, so Locate
  // must miss it, and the miss must leave the current record where it was.
  EXPECT_FALSE(t.Locate(0, "471396", engine::loPartialKey, TFormatSettings()));
  EXPECT_EQ(t.RowAt(t.RecNo()), found);
}

TEST(KeptOrder, ATextNoValueBeginsWithKeepsNothing) {
  engine::Table t(Prints(100));
  t.SetConditions({{0, "zzz"}}, TFormatSettings());
  EXPECT_EQ(t.RecordCount(), 0);
  // With nothing kept there is no current record, which RecNo tells by 0.
  EXPECT_EQ(t.RecNo(), 0);
  // Ordering a table that keeps no record must work and bring none back; the records return when
  // the conditions are cleared.
  t.SetFieldOrder(QtyFields);
  EXPECT_EQ(t.RecordCount(), 0);
  t.SetConditions({}, TFormatSettings());
  EXPECT_EQ(t.RecordCount(), 100);
}

}  // namespace
}  // namespace enginetest
