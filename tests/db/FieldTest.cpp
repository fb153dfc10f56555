// TField: the display properties a grid reads and the value as text for
// each kind of field; and Locate's errors.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "support/ErrorMessage.h"

namespace {

// Loads small packets, often of a single field, and checks what the fields report: label, width,
// alignment, class name and the value as text, both plain and for display. Formatting depends on
// the shared FormatSettings(), so the fixture copies it, puts the invariant settings in its place,
// and restores the copy when destroyed; a test may therefore change separators freely. Field looks
// a name up in the table opened by the latest Load. The closing tests check which errors of
// lookup, Locate and navigation carry the dataset's name.
class FieldTest : public DbTest {
 public:
  FieldTest() : Saved(FormatSettings()) {
    // Pinned: year/month/day, a 24-hour clock, '.' and ','.
    FormatSettings() = TFormatSettings::Invariant();
  }
  ~FieldTest() override { FormatSettings() = Saved; }
  // FieldByName throws on an unknown name, so the tests use the result without a null check.
  TField* Field(const char* name) { return ClientDataSet1->FieldByName(name); }
  TFormatSettings Saved;
};

TEST_F(FieldTest, TheDisplayLabelIsTheNameUntilSetAndWritingTheNameClearsIt) {
  Load(Packet("KEYINTIME:s", {"x"}));
  TField* f = Field("KEYINTIME");
  // The stored label stays empty while DisplayName falls back on the field name.
  EXPECT_EQ(f->DisplayLabel(), "");
  EXPECT_EQ(f->DisplayName(), "KEYINTIME");
  f->SetDisplayLabel("\xA1\xB6KEYINTIME");
  EXPECT_EQ(f->DisplayName(), "\xA1\xB6KEYINTIME");
  // Writing the name itself counts as having no label.
  f->SetDisplayLabel("KEYINTIME");
  EXPECT_EQ(f->DisplayLabel(), "");
  // That comparison is case-sensitive, so the lower-case form is kept as a label of its own.
  f->SetDisplayLabel("keyintime");
  EXPECT_EQ(f->DisplayLabel(), "keyintime");
}

// A field spec and a raw cell as the packet holds them, with what the field must report. Text and
// displayText are separate because currency and memo fields show something other than their plain
// text.
struct KindCase {
  const char* spec;
  const char* cell;
  const char* text;
  const char* displayText;
  int displayWidth;
  TAlignment alignment;
  const char* className;
};

TEST_F(FieldTest, EachKindHasItsTextWidthAndAlignment) {
  int day = DayNumberFromDate(EncodeDate(2024, 3, 5));
  std::string date = std::to_string(day);
  // 13:04:05 is 47045 seconds, so the cell holds 47045000 milliseconds.
  std::string time = std::to_string((13 * 3600 + 4 * 60 + 5) * 1000);
  // Widened before multiplying: at 86400000 milliseconds a day, day 25 is already too much for 32
  // bits.
  std::string dateTime = std::to_string(int64_t{day} * MSecsPerDay + std::stoll(time));
  // The rows keep c_str() pointers into date, time and dateTime, so those strings must stay
  // unchanged until the loop ends. A string's width is its declared size, 12 here. Currency keeps
  // two decimals, with -1234567.125 going to -1234567.13, and shows thousand separators only in
  // the display text. A memo displays a marker in place of its content, spelled differently when
  // it is null.
  const KindCase cases[] = {
      {"F:s:12", "Abc", "Abc", "Abc", 12, TAlignment::taLeftJustify, "TStringField"},
      {"F:i", "-42", "-42", "-42", 11, TAlignment::taRightJustify, "TIntegerField"},
      {"F:f", "2.5", "2.5", "2.5", 10, TAlignment::taRightJustify, "TFloatField"},
      {"F:c", "1234.5", "1234.50", "1,234.50", 10, TAlignment::taRightJustify, "TCurrencyField"},
      {"F:c", "-1234567.125", "-1234567.13", "-1,234,567.13", 10, TAlignment::taRightJustify,
       "TCurrencyField"},
      {"F:d", date.c_str(), "2024/03/05", "2024/03/05", 10, TAlignment::taLeftJustify,
       "TDateField"},
      {"F:t", time.c_str(), "13:04:05", "13:04:05", 10, TAlignment::taLeftJustify, "TTimeField"},
      {"F:D", dateTime.c_str(), "2024/03/05 13:04:05", "2024/03/05 13:04:05", 18,
       TAlignment::taLeftJustify, "TDateTimeField"},
      {"F:m", "long text", "long text", "(MEMO)", 10, TAlignment::taLeftJustify, "TMemoField"},
      {"F:m", "~", "", "(Memo)", 10, TAlignment::taLeftJustify, "TMemoField"},
      {"F:i", "~", "", "", 11, TAlignment::taRightJustify, "TIntegerField"},
  };
  for (const KindCase& c : cases) {
    Load(Packet(c.spec, {c.cell}));
    // Fetched again after each Load, as the fields belong to the table just opened.
    TField* f = Field("F");
    EXPECT_EQ(f->Text(), c.text) << c.spec << " " << c.cell;
    EXPECT_EQ(f->DisplayText(), c.displayText) << c.spec << " " << c.cell;
    EXPECT_EQ(f->DisplayWidth(), c.displayWidth) << c.spec;
    EXPECT_EQ(f->Alignment(), c.alignment) << c.spec;
    // Compares characters; EXPECT_EQ on two C strings would compare addresses.
    EXPECT_STREQ(f->ClassName(), c.className) << c.spec;
  }
}

// Values only a damaged packet holds: no calendar day, no number, no money
// amount. Each still shows as text. (The day number beyond what an int less
// the calendar's offset takes once overflowed; a sanitizer build sees that.)
TEST_F(FieldTest, ValuesWithoutAFormOfTheirKindStillShow) {
  struct Case {
    const char* spec;
    const char* cell;
    const char* text;
  };
  // The fake engine reads these kinds with std::stod, which accepts "nan", "-inf" and 1e308, so
  // such values do reach the field. A date without a calendar day shows zeros, and an amount too
  // large for money form shows as a general number.
  const Case cases[] = {
      {"F:d", "-2147483648", "0000/00/00"},
      {"F:D", "nan", "0000/00/00"},
      {"F:D", "-1e308", "0000/00/00"},
      {"F:c", "1e308", "1E308"},
      {"F:c", "-inf", "-INF"},
      {"F:c", "nan", "NAN"},
  };
  for (const Case& c : cases) {
    Load(Packet(c.spec, {c.cell}));
    EXPECT_EQ(Field("F")->Text(), c.text) << c.spec << " " << c.cell;
    EXPECT_EQ(Field("F")->DisplayText(), c.text) << c.spec << " " << c.cell;
  }
}

TEST_F(FieldTest, TextFollowsTheFormatSettings) {
  Load(Packet("D:d,C:c", {std::to_string(DayNumberFromDate(EncodeDate(2024, 12, 31))) + "|9.5"}));
  // The settings change after the load and still take effect, because the text is made when asked
  // for. The slash in the pattern stands for DateSeparator, hence 31-12-2024.
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '-';
  FormatSettings().DecimalSeparator = ',';
  // Set to show that Text does not group thousands with it; only the decimal comma appears in
  // "9,50".
  FormatSettings().ThousandSeparator = '.';
  EXPECT_EQ(Field("D")->Text(), "31-12-2024");
  EXPECT_EQ(Field("C")->Text(), "9,50");
}

TEST_F(FieldTest, PacketAttributesGiveVisibilityAndReadOnly) {
  Load(Packet("SHOWN:s,SECRET:s:hidden,FIXED:s:readonly", {"a|b|c"}));
  EXPECT_TRUE(Field("SHOWN")->Visible());
  EXPECT_FALSE(Field("SECRET")->Visible());
  EXPECT_TRUE(Field("SHOWN")->CanModify());
  EXPECT_TRUE(Field("FIXED")->ReadOnly());
  EXPECT_FALSE(Field("FIXED")->CanModify());
  // Numbered from 1 in packet order, with hidden fields counted.
  EXPECT_EQ(Field("SECRET")->FieldNo(), 2);
}

TEST_F(FieldTest, DisplayWidthTakesTheKindsDefaultUntilWritten) {
  Load(Packet("S:s:7", {"x"}));
  TField* f = Field("S");
  // Until a width is written, a string field takes the size from its spec.
  EXPECT_EQ(f->DisplayWidth(), 7);
  f->SetDisplayWidth(3);
  EXPECT_EQ(f->DisplayWidth(), 3);
}

TEST_F(FieldTest, FieldByNameIgnoresCaseAndNamesTheTableWhenMissing) {
  Load(Packet("KEYINTIME:s", {"x"}));
  // The same object, not just an equal name.
  EXPECT_EQ(ClientDataSet1->FieldByName("keyInTime"), ClientDataSet1->Fields()[0]);
  try {
    ClientDataSet1->FieldByName("Nope");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "ClientDataSet1: Field 'Nope' not found");
  }
}

// Uses both options, as a search box would. MessageOf gives "no error" when nothing is thrown,
// which the last check below relies on.
std::string LocateError(TClientDataSet& table, const char* field, const char* key) {
  return MessageOf([&] { table.Locate(field, key, {loCaseInsensitive, loPartialKey}); });
}

TEST_F(FieldTest, LocateErrorsNameTheTableWhereTheyConcernIt) {
  // Asked before anything is loaded: the closed table is reported even though the field could not
  // be found either.
  EXPECT_EQ(LocateError(*ClientDataSet1, "KEYINTIME", "a"),
            "ClientDataSet1: Cannot perform this operation on a closed dataset");
  Load(Packet("KEYINTIME:s,N:i,M:m", {"a|1|x"}));
  EXPECT_EQ(LocateError(*ClientDataSet1, "", "a"), "ClientDataSet1: Field '' not found");
  EXPECT_EQ(LocateError(*ClientDataSet1, "Nope", "a"), "ClientDataSet1: Field 'Nope' not found");
  // The message has the field's own upper-case name although "m" was asked for, so the field was
  // found and then refused for its kind.
  EXPECT_EQ(LocateError(*ClientDataSet1, "m", "a"), "Field 'M' is of an unsupported type");
  // The integer key is rejected as a whole, not cut to 1, and the conversion error carries no
  // dataset name.
  EXPECT_EQ(LocateError(*ClientDataSet1, "N", "1x"), "'1x' is not a valid integer value");
  EXPECT_EQ(LocateError(*ClientDataSet1, "n", "1"), "no error");
}

TEST_F(FieldTest, NavigationOnAClosedTableNamesTheTable) {
  try {
    ClientDataSet1->Next();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "ClientDataSet1: Cannot perform this operation on a closed dataset");
  }
}

}  // namespace
