// Locate: text by prefix and letter case as the options say, other kinds
// by complete equal value, from the first record of the order in force.
#include "EngineTestSupport.h"
#include "engine/DayNumbers.h"
#include "engine/Locator.h"
#include "support/ErrorMessage.h"

namespace enginetest {
namespace {

// Checks how Locate picks a record, first on text tables and then on a fixture with twelve fields
// of different kinds. Text cases go through Found, which gives back the text of the record now
// current, so a wrong match shows as a wrong string. LocateValues fills a three-row table before
// each test, and its helpers turn a field name and a key into a record number or an error text.
// The cursor is shared state: Locate moves it on a match, and some cases place it away from the
// first record to show that the search does not start there.
constexpr uint8_t Both = engine::loCaseInsensitive | engine::loPartialKey;
constexpr uint8_t Partial = engine::loPartialKey;
constexpr uint8_t CaseIns = engine::loCaseInsensitive;

// The value of the record Locate made current, or "none" (current record unchanged).
std::string Found(engine::ITable& t, std::string_view key, uint8_t options) {
  // Taken before the search, so that a failed one can be shown to leave the same row current.
  engine::ITable::RowId before = t.RowAt(t.RecNo());
  if (!t.Locate(0, key, options, TFormatSettings())) {
    EXPECT_EQ(t.RowAt(t.RecNo()), before) << "a failed locate moved the cursor";
    return "none";
  }
  return std::string(t.GetValue(t.RowAt(t.RecNo()), 0).Bytes);
}

TEST(LocateText, TypingNarrowsToTheFirstMatchingRecord) {
  auto t = TextTable({"Abc12", "abd"});
  EXPECT_EQ(Found(*t, "a", Both), "Abc12");
  EXPECT_EQ(Found(*t, "ab", Both), "Abc12");
  // The key has grown past the current record "Abc12", so the cursor moves on to the second one.
  EXPECT_EQ(Found(*t, "abd", Both), "abd");
  EXPECT_EQ(Found(*t, "abx", Both), "none");
}

struct OptionCase {
  const char* Name;
  uint8_t Options;
  const char* Key;
  const char* Expected;
};

class LocateOptions : public testing::TestWithParam<OptionCase> {};
TEST_P(LocateOptions, MatchAsTheOptionsSay) {
  auto t = TextTable({"apple pie", "Apple", "APPLE", "apple", "*"});
  // Starts on the last record, "*". "Apple" can then be found only by a search that begins again
  // at the top, and a failed one must leave the cursor here.
  t->Last();
  EXPECT_EQ(Found(*t, GetParam().Key, GetParam().Options), GetParam().Expected);
}
// "Apple" is record 2. Without loPartialKey the earlier "apple pie" does not match "aPPLE", as it
// is longer than the key. With loPartialKey and case kept, "APP" passes over "apple pie" and
// "Apple" and stops at "APPLE". An empty partial key finds the value "*", not the first record,
// though an empty text is a prefix of that one too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateOptions,
    testing::Values(OptionCase{"NoOptionsWholeValueSameCase", 0, "Apple", "Apple"},
                    OptionCase{"NoOptionsPrefixIsNoMatch", 0, "App", "none"},
                    OptionCase{"NoOptionsOtherCaseIsNoMatch", 0, "aPPLE", "none"},
                    OptionCase{"PartialPrefixSameCase", Partial, "APP", "APPLE"},
                    OptionCase{"PartialOtherCaseIsNoMatch", Partial, "aPP", "none"},
                    OptionCase{"CaseInsensitiveWholeValue", CaseIns, "aPPLE", "Apple"},
                    OptionCase{"CaseInsensitivePrefixIsNoMatch", CaseIns, "aPP", "none"},
                    OptionCase{"BothPrefixAnyCase", Both, "APPLE P", "apple pie"},
                    OptionCase{"EmptyKeyPartialLooksForAStar", Both, "", "*"},
                    OptionCase{"EmptyKeyWholeValueLooksForEmpty", 0, "", "none"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LocateText, EmptyKeyWithPartialFindsNothingWithoutAStarValue) {
  auto t = TextTable({"a", "", "b"});
  // Starts on "b", so finding the empty second record below means going back.
  t->SetRecNo(3);
  EXPECT_EQ(Found(*t, "", Both), "none");
  EXPECT_EQ(Found(*t, "", 0), "");  // without loPartialKey it is an equal value
}

TEST(LocateText, DoubleByteCharactersAreComparedWholeAndNeverFolded) {
  // 0xA4 0x61 and 0xA4 0x41 are two different characters whose trail bytes
  // look like 'a' and 'A'.
  auto t = TextTable({"\xA4\x61xyz", "\xA5\x5C\xA4\xD2", "\xA4\x41"});
  // Folding byte by byte would turn 0x61 into 0x41 and stop at the first record; the third must be
  // found.
  EXPECT_EQ(Found(*t, "\xA4\x41", Both), "\xA4\x41");
  // The single-byte X after the double-byte character is still folded, so it matches x.
  EXPECT_EQ(Found(*t, "\xA4\x61X", Both), "\xA4\x61xyz");
  EXPECT_EQ(Found(*t, "\xA5\x5C", Both), "\xA5\x5C\xA4\xD2");  // trail byte 0x5C ('\')
  t->First();
  EXPECT_EQ(Found(*t, "\xA5", Both), "none");  // half a character matches nothing
  EXPECT_EQ(Found(*t, "\xA5", Partial), "none");
}

TEST(LocateText, QuotesAndLongKeysAreComparedWholeAndLiterally) {
  // Gives two values of 301 characters that differ in the last one alone.
  std::string common(300, 'a');
  auto t = TextTable({"O'Brien", (common + "X").c_str(), (common + "Y").c_str()});
  EXPECT_EQ(Found(*t, "o'b", Both), "O'Brien");
  // Beyond 255 characters the key still decides: a cut key would find the X record.
  EXPECT_EQ(Found(*t, common + "Y", Both), common + "Y");
  EXPECT_EQ(Found(*t, common + "Z", Both), "none");
}

TEST(LocateText, SearchesFromTheFirstRecordOfTheOrderInForce) {
  auto t = TextTable({"ab3", "ab1", nullptr, "ab2"});
  EXPECT_EQ(Found(*t, "AB", Both), "ab3");
  // Ascending by field 0 puts "ab1" before "ab2" and "ab3"; the null record matches no key
  // wherever it stands.
  t->SetFieldOrder({0});
  EXPECT_EQ(Found(*t, "AB", Both), "ab1");
  // The second list makes field 0 descending, so "ab3" becomes record 1 and "ab2" record 2.
  t->SelectIndex("iNAME", {0}, {0});
  EXPECT_EQ(Found(*t, "AB", Both), "ab3");
  EXPECT_EQ(t->RecNo(), 1);
  EXPECT_EQ(Found(*t, "ab2", 0), "ab2");
  EXPECT_EQ(t->RecNo(), 2);
}

// Checks the comparison directly, without a table or cursor. A value shorter than the key does not
// match even with both options on, and the double-byte pair stays distinct.
TEST(LocateText, MatchesTextMatchesTheLocateRules) {
  EXPECT_TRUE(engine::TextMatches("Hello", "hE", true, true));
  EXPECT_FALSE(engine::TextMatches("Hello", "hE", true, false));
  EXPECT_FALSE(engine::TextMatches("He", "Hello", true, true));
  EXPECT_FALSE(engine::TextMatches("\xA4\x61", "\xA4\x41", false, true));
}

// A table of one value of each kind in row 1 and null in row 0; row 2 has other values.
class LocateValues : public testing::Test {
 protected:
  // Columns are filled one by one, so the order of the fields here and the column numbers used
  // below must agree, and each column must get three values.
  void SetUp() override {
    FieldDesc bcd = MakeField("AMOUNT", FieldType::BCD, 10);
    bcd.Decimals = 2;
    engine::PacketContents c = MakeContents(
        {MakeField("N", FieldType::Int, 4), MakeField("U", FieldType::UInt, 4), MakeField("F", FieldType::Float, 8),
         MakeField("C", FieldType::Currency, 8), bcd, MakeField("B", FieldType::Bool, 2),
         MakeField("D", FieldType::Date, 4), MakeField("T", FieldType::Time, 4), MakeField("DT", FieldType::DateTime, 8),
         MakeField("TS", FieldType::SQLTimeStamp, 16), MakeField("NOTE", FieldType::Memo, 0, "Text"),
         MakeField("PIC", FieldType::Blob, 0, "Binary")});
    for (size_t f = 0; f < c.Fields.size(); ++f) c.Store.At(f).AppendNull();
    int64_t day = engine::DayNumberOf(2026, 12, 15);
    // 10:11:12 as milliseconds since midnight: 36000000 + 660000 + 12000 = 36672000.
    int64_t time = 10 * 3600000 + 11 * 60000 + 12000;
    auto& s = c.Store;
    s.At(0).AppendInt(42); s.At(1).AppendInt(7); s.At(2).AppendFloat(1.5); s.At(3).AppendFloat(12.25);
    s.At(4).AppendBytes("123.45"); s.At(5).AppendInt(1); s.At(6).AppendInt(day); s.At(7).AppendInt(time);
    // A date and time is stored as one float of milliseconds: the day number times MSecsPerDay,
    // plus the time.
    s.At(8).AppendFloat(double(day * engine::MSecsPerDay + time)); s.At(9).AppendFloat(double(day * engine::MSecsPerDay + time));
    s.At(10).AppendBytes("memo"); s.At(11).AppendBytes("pic");
    s.At(0).AppendInt(420); s.At(1).AppendInt(8); s.At(2).AppendFloat(2.5); s.At(3).AppendFloat(1);
    s.At(4).AppendBytes("1.00"); s.At(5).AppendInt(0); s.At(6).AppendInt(day + 1); s.At(7).AppendInt(time + 1000);
    // Midnight of the same day, which is what a date-and-time key without a time finds.
    s.At(8).AppendFloat(double(day * engine::MSecsPerDay)); s.At(9).AppendFloat(0);
    s.At(10).AppendBytes("x"); s.At(11).AppendBytes("y");
    // The reference s points into c, so it must not be used after this move.
    Table = std::make_unique<engine::Table>(std::move(c));
    // The comma makes "1,5" the key for 1.5, while the stored BCD texts keep their point.
    Fs.DecimalSeparator = ',';
  }

  int Field(const std::string& name) {
    for (size_t f = 0; f < Table->Fields().size(); ++f)
      if (Table->Fields()[f].Name == name) return int(f);
    return -1;
  }
  // The record number found, 0 for none.
  int Find(const std::string& field, std::string_view key, uint8_t options = Both) {
    // Record numbers count from 1, so row 1 of the store is found as 2 and row 2 as 3, which
    // leaves 0 free for no match.
    Table->First();
    return Table->Locate(Field(field), key, options, Fs) ? Table->RecNo() : 0;
  }
  std::string Error(const std::string& field, std::string_view key) {
    return MessageOf([&] { Find(field, key); });
  }

  std::unique_ptr<engine::Table> Table;
  TFormatSettings Fs;
};

TEST_F(LocateValues, CompleteEqualValuesMatchWhateverTheOptions) {
  EXPECT_EQ(Find("N", "42"), 2);
  EXPECT_EQ(Find("N", "4"), 0);  // no prefix matching for numbers
  EXPECT_EQ(Find("N", "420", 0), 3);
  EXPECT_EQ(Find("U", "8"), 3);
  // A negative key for an unsigned field is no error; it equals nothing.
  EXPECT_EQ(Find("U", "-8"), 0);
  EXPECT_EQ(Find("F", "1,5"), 2);  // the settings' decimal separator
  EXPECT_EQ(Find("C", "12,25"), 2);
  // Equal as numbers although written with other decimals: 123,450 is 123.45, and 1 below is 1.00.
  EXPECT_EQ(Find("AMOUNT", "123,450"), 2);
  EXPECT_EQ(Find("AMOUNT", "1"), 3);
  EXPECT_EQ(Find("B", "true"), 2);
  EXPECT_EQ(Find("B", "False"), 3);
  EXPECT_EQ(Find("D", "2026/12/16"), 3);
  EXPECT_EQ(Find("T", "10:11:12"), 2);
  EXPECT_EQ(Find("DT", "2026/12/15 10:11:12"), 2);
  EXPECT_EQ(Find("DT", "2026/12/15"), 3);
  EXPECT_EQ(Find("TS", "2026/12/15 10:11:12"), 2);
}

TEST_F(LocateValues, KeysThatAreNoValueOfTheKindRaiseConversionErrors) {
  EXPECT_EQ(Error("N", "4x"), "'4x' is not a valid integer value");
  EXPECT_EQ(Error("N", ""), "'' is not a valid integer value");
  EXPECT_EQ(Error("F", "1.5.5"), "'1.5.5' is not a valid floating point value");
  EXPECT_EQ(Error("C", "12x"), "'12x' is not a valid currency value");
  EXPECT_EQ(Error("AMOUNT", "1,2,3"), "'1,2,3' is not a valid BCD value");
  EXPECT_EQ(Error("B", "maybe"), "'maybe' is not a valid boolean value");
  EXPECT_EQ(Error("D", "2026/12"), "'2026/12' is not a valid date");
  EXPECT_EQ(Error("T", "10:1x"), "'10:1x' is not a valid time");
  EXPECT_EQ(Error("DT", "2"), "'2' is not a valid date and time");
  EXPECT_EQ(Error("TS", "2"), "Could not parse SQL TimeStamp string");
  EXPECT_THROW(Find("D", "2026/12"), EConvertError);
}

// The keys equal the values stored in row 1, so the error comes from the field's kind and not from
// a missing match. It is an EDatabaseError, where a bad date key gives an EConvertError.
TEST_F(LocateValues, MemoAndBlobFieldsCannotBeSearched) {
  EXPECT_EQ(Error("NOTE", "memo"), "Field 'NOTE' is of an unsupported type");
  EXPECT_EQ(Error("PIC", "pic"), "Field 'PIC' is of an unsupported type");
  EXPECT_THROW(Find("NOTE", "memo"), EDatabaseError);
}

}  // namespace
}  // namespace enginetest
