// CSV as a user writes it: date and time forms read and written, and whole
// tables through ExportCsv and ImportCsv and back.
#include <gtest/gtest.h>

#include "engine/DayNumbers.h"
#include "engine/PacketValueText.h"
#include "rtl/Exceptions.h"
#include "support/ErrorMessage.h"
#include "tools/CsvExport.h"
#include "tools/CsvImport.h"
#include "tools/CsvValues.h"
#include "tools/PacketDump.h"

namespace {

using engine::FieldType;

// Checks CSV reading and writing by calling the tools' functions directly, without starting a
// process. Single values go through AppendCsvValue into a one-column store and are compared in the
// packet's XML text, while CsvValueText is checked in the other direction. Whole tables go through
// ImportCsv and ExportCsv, mostly as a round trip that must return the same bytes. The remaining
// tests cover what a CSV file cannot hold and a header that is refused. The field descriptions and
// settings below are shared by the cases.
engine::FieldDesc Field(FieldType type, uint32_t size, const char* subType = "") {
  return engine::MakeField("F", type, size, subType);
}

const engine::FieldDesc Date = Field(FieldType::Date, 4), Time = Field(FieldType::Time, 4),
                        Stamp = Field(FieldType::DateTime, 8), Int = Field(FieldType::Int, 4),
                        Float = Field(FieldType::Float, 8), Memo = Field(FieldType::Memo, 0, "Text"),
                        Blob = Field(FieldType::Blob, 0, "Binary"), Text = Field(FieldType::String, 10);
// The cases keep pointers to these two settings, so they must live as long as the tests run.
const TFormatSettings Invariant = TFormatSettings::Invariant();
const TFormatSettings DayMonthYear = TFormatSettings::FromPatterns("%d.%m.%Y", "%H:%M:%S", ",", ".");

struct CellCase {
  const char* Name;
  engine::FieldDesc Field;
  std::string Text;
  const TFormatSettings* Settings;
  std::string Expected;  // the value in the packet's XML form; "-" null, "refused" no value
};
// GoogleTest finds this by its parameter's type and prints a failing case by name rather than as
// raw bytes.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.Name; }

class CsvCell : public testing::TestWithParam<CellCase> {};
TEST_P(CsvCell, ReadsAsAUserWritesIt) {
  const CellCase& c = GetParam();
  engine::RecordStore store({c.Field});
  // Stays "refused" when AppendCsvValue returns false; the store then has no value to read, so
  // GetValue must not be reached.
  std::string result = "refused";
  if (tools::AppendCsvValue(store.At(0), c.Field, c.Text, *c.Settings)) {
    engine::Value v = store.GetValue(0, 0);
    if (v.IsNull) result = "-";
    else ASSERT_TRUE(engine::ValueToText(v, c.Field, result));
  }
  EXPECT_EQ(result, c.Expected);
}
// Blanks around dates and numbers are ignored, but text keeps them. A fraction is read as a
// decimal, so 15.25 seconds become 15250 in the packet's form, where the last three digits are
// milliseconds. ISO forms need their leading zeros, and a date of blanks only is null rather than
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvCell,
    testing::Values(CellCase{"IsoDate", Date, "2026-01-05", &Invariant, "20260105"},
                    CellCase{"DateAsTheSettingsShowIt", Date, "2026/01/05", &Invariant, "20260105"},
                    CellCase{"DateInOtherSettings", Date, "05.01.2026", &DayMonthYear, "20260105"},
                    CellCase{"DateInThePacketsForm", Date, "20260105", &Invariant, "20260105"},
                    CellCase{"PaddedDate", Date, " 2026-01-05 ", &Invariant, "20260105"},
                    CellCase{"BlankDate", Date, "  ", &Invariant, "-"},
                    CellCase{"ImpossibleIsoDate", Date, "2026-02-30", &Invariant, "refused"},
                    CellCase{"IsoDateWithoutLeadingZeros", Date, "2026-1-5", &Invariant, "refused"},
                    CellCase{"IsoTime", Time, "08:00:15", &Invariant, "08:00:15000"},
                    CellCase{"IsoTimeWithFraction", Time, "08:00:15.25", &Invariant, "08:00:15250"},
                    CellCase{"IsoTimeWithoutSeconds", Time, "08:00", &Invariant, "08:00:00000"},
                    CellCase{"TimeAsTheSettingsShowIt", Time, "8:00:15", &Invariant, "08:00:15000"},
                    CellCase{"TimeInThePacketsForm", Time, "08:00:15250", &Invariant, "08:00:15250"},
                    CellCase{"TimeOfHour24", Time, "24:00", &Invariant, "refused"},
                    CellCase{"IsoDateTime", Stamp, "2026-01-05 08:00:15", &Invariant, "20260105T08:00:15000"},
                    CellCase{"IsoDateTimeWithT", Stamp, "2026-01-05T08:00:15.250", &Invariant,
                             "20260105T08:00:15250"},
                    CellCase{"IsoDateAloneIsMidnight", Stamp, "2026-01-05", &Invariant, "20260105"},
                    CellCase{"DateTimeAsTheSettingsShowIt", Stamp, "2026/01/05 08:00:15", &Invariant,
                             "20260105T08:00:15000"},
                    CellCase{"DateTimeInOtherSettings", Stamp, "05.01.2026 08:00:15", &DayMonthYear,
                             "20260105T08:00:15000"},
                    CellCase{"DateTimeInThePacketsForm", Stamp, "20260105T08:00:15000", &Invariant,
                             "20260105T08:00:15000"},
                    CellCase{"DateTimeOfHour25", Stamp, "2026-01-05 25:00", &Invariant, "refused"},
                    CellCase{"PaddedInteger", Int, " 42 ", &Invariant, "42"},
                    CellCase{"IntegerWithLetters", Int, "42a", &Invariant, "refused"},
                    CellCase{"PaddedFloat", Float, "\t1.5", &Invariant, "1.5"},
                    CellCase{"MemoAsPlainText", Memo, "a\r\nb", &Invariant, "a\r\nb"},
                    CellCase{"BlobInBase64", Blob, "AAE=", &Invariant, "AAE="},
                    CellCase{"TextKeepsItsBlanks", Text, " a ", &Invariant, " a "}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CsvCell, DatesAndTimesAreWrittenInIso8601) {
  // Both number members are filled, and the field's type decides which one counts: dates and times
  // are in Int, a dateTime in Float. The calls below pass 0 for the other.
  auto text = [](const engine::FieldDesc& f, int64_t i, double d) {
    engine::Value v;
    v.IsNull = false;
    v.Int = i;
    v.Float = d;
    std::string out;
    EXPECT_TRUE(tools::CsvValueText(v, f, out));
    return out;
  };
  int64_t day = engine::DayNumberOf(2026, 1, 5);
  EXPECT_EQ(text(Date, day, 0), "2026-01-05");
  // 8 * 3600000 + 15250 is 28815250 milliseconds after midnight: eight hours, 15 seconds and 250
  // milliseconds.
  EXPECT_EQ(text(Time, 8 * 3600000 + 15250, 0), "08:00:15.250");
  EXPECT_EQ(text(Time, 8 * 3600000 + 15000, 0), "08:00:15");
  EXPECT_EQ(text(Stamp, 0, double(day * engine::MSecsPerDay)), "2026-01-05 00:00:00");
  // A dateTime counts milliseconds, with whole days first. 86399999 is one less than the 86400000
  // of a day, so the date must not round up to the next one.
  EXPECT_EQ(text(Stamp, 0, double(day * engine::MSecsPerDay + 86399999)), "2026-01-05 23:59:59.999");
}

// Every kind a CSV file can hold, with nulls, empty texts, quotes, commas,
// line breaks, blanks at either end and Big5 text.
constexpr const char* EveryKind =
    "\xEF\xBB\xBF"
    "KEY:string(19)[required],I1:i1,I8:i8,U2:ui2,U8:ui8,OK:boolean,RATIO:r8,SMALL:r4,PRICE:r8:Money,"
    "\"AMOUNT:fixed(12,2)\",DAY:date,AT:time,STAMP:dateTime,SQL:SQLdateTime,NAME:string.uni(40),"
    "NOTE:bin.hex:Text,WIDE:bin.hex:WideText,BIN:bin.hex:Binary,ID:i4:Autoinc[hidden readonly]\r\n"
    "\"a,\"\"b\"\"\",-128,-9223372036854775808,65535,18446744073709551615,TRUE,0.1,0.25,12.5,-1.50,"
    "2026-01-05,08:00:15.250,2026-01-05 08:00:15,9999-12-31 23:59:59.999,功夫,\"line1\r\nline2\",寬,AAE=,1\r\n"
    ",,,,,,,,,,,,,,,,,,\r\n"
    "\"\",127,0,0,0,FALSE,-1e+300,-3.5,0,0.00,0001-01-01,00:00:00,0001-01-01 00:00:00,2026-12-15 10:11:12,"
    "\" x \",\"\",\"\",\"\",2\r\n";

TEST(CsvTable, CsvReadAndWrittenAgainIsTheSameFile) {
  // EveryKind has to be written exactly as ExportCsv writes: byte order mark, CRLF, quotes only
  // where needed, and decimals in full, such as -1.50. An unquoted empty value is null and "" an
  // empty text, and the difference must survive. A new field kind needs a column here in that same
  // form.
  EXPECT_EQ(tools::ExportCsv(tools::ImportCsv(EveryKind, Invariant)), EveryKind);
}

TEST(CsvTable, AOneFieldFileKeepsItsNullRecords) {
  // With a single field, a null record is an empty line, so the importer may not skip it. The line
  // break after 3 ends that record and does not begin a fourth.
  std::string csv = "\xEF\xBB\xBF" "N:i4\r\n1\r\n\r\n3\r\n";
  engine::PacketContents c = tools::ImportCsv(csv, Invariant);
  EXPECT_EQ(c.Store.RowCount(), 3u);
  EXPECT_EQ(tools::ExportCsv(c), csv);
}

TEST(CsvTable, NestedTablesAreLeftOutAndNamed) {
  engine::PacketContents c;
  c.Fields = {Field(FieldType::Int, 4), Field(FieldType::Nested, 0), Field(FieldType::String, 10)};
  c.Fields[0].Name = "ID";
  c.Fields[1].Name = "LINES";
  c.Fields[2].Name = "NAME";
  // The store's columns come from the fields, so the fields are completed first. Each column then
  // gets one value, the nested one included, to make one whole record.
  c.Store = engine::RecordStore(c.Fields);
  c.Store.At(0).AppendInt(7);
  c.Store.At(1).AppendBytes(std::string(4, '\0'));
  c.Store.At(2).AppendBytes("x");
  std::vector<AnsiString> leftOut;
  EXPECT_EQ(tools::ExportCsv(c, &leftOut), "\xEF\xBB\xBF" "ID:i4,NAME:string(10)\r\n7,x\r\n");
  // The name is reported through the second argument; the CSV text itself carries no trace of the
  // missing field.
  EXPECT_EQ(leftOut, std::vector<AnsiString>{"LINES"});
}

TEST(CsvTable, WhatACsvFileCannotHoldIsRefusedByName) {
  engine::PacketContents nested;
  nested.Fields = {Field(FieldType::Nested, 0)};
  nested.Store = engine::RecordStore(nested.Fields);
  engine::PacketContents colon;
  colon.Fields = {Field(FieldType::Int, 4)};
  colon.Fields[0].Name = "A:B";
  colon.Store = engine::RecordStore(colon.Fields);
  for (const auto& row :
       {std::pair{&nested, "every field of the packet is a nested table, which a CSV file cannot hold"},
        std::pair{&colon, "field 'A:B' has a colon in its name, which a CSV header cannot hold"}}) {
    const engine::PacketContents* contents = row.first;
    // If nothing is raised, MessageOf returns "no error", which matches neither expected text, so
    // an accepted table fails too.
    EXPECT_EQ(MessageOf([&] { tools::ExportCsv(*contents); }), row.second);
  }
}

TEST(CsvTable, UnknownFlagIsRefused) {
  try {
    tools::ImportCsv("N:i4[secret]\n1\n", Invariant);
    // Reached only if the import raises nothing. An error of a type other than EConvertError is
    // not caught below and fails the test as well.
    FAIL() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "CSV line 1: header \"N:i4[secret]\" has an unknown flag \"secret\"");
  }
}

}  // namespace
