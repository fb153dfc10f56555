// cdstool as a user runs it: generated and converted packets in every form
// dump identically, conversions go every way and back, generation is
// deterministic, bad input exits with 1 and a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ToolProcess.h"
#include "engine/PacketBytes.h"
#include "rtl/FileNames.h"

namespace {

// Runs the built cdstool as a child process and judges it by its exit code, its printed output and
// the bytes of the files it writes. The fixture gives a test its own folder, in which tests write
// input files, have the tool generate or convert packets, and read the results back. Packets in
// different forms are compared through their dumps, since the same records give the same dump
// whether they are stored as binary, XML or CSV. Byte comparisons are kept for files that should
// come out identical. Two parameterised suites at the end cover requests that exit with 0 and
// input that exits with 1.
class CdsTool : public testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps simultaneous runs apart, and the test's name keeps the tests of one
    // run apart.
    Dir = std::filesystem::temp_directory_path() /
          ("cdstool-test-" + std::to_string(ProcessNumber()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterised test's name contains a "/", so the path may be two new levels deep;
    // create_directories makes both.
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string Path(const std::string& name) const { return (Dir / name).string(); }

  ToolResult Run(const std::string& arguments) const {
    // The tool is looked for beside the test program, so both must be built into the same folder.
    // The name is appended directly, which relies on ExtractFilePath keeping the final separator.
    std::string tool = std::string(ExtractFilePath(GetExecutablePath())) + "cdstool";
    return RunTool(tool, arguments);
  }
  // Takes a full path, as Run's arguments do, while Write and Read take a name inside Dir. A
  // failed dump is reported but still returns its output, so the caller's comparison goes on with
  // the error text.
  std::string Dump(const std::string& file) const {
    ToolResult r = Run("dump " + file);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    return r.Output;
  }
  void Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps line ends and bytes as given. The stream is a temporary, closed at the end
    // of this statement, so the text is on disk before a tool is started.
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    // A file that does not exist reads as an empty string, with no failure of its own; the
    // comparison in the test has to show it.
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path Dir;
};

TEST_F(CdsTool, GeneratedTwinsDumpIdenticallyInEveryForm) {
  // No seed is given, so the three runs produce the same records and differ just in form and
  // encoding.
  ASSERT_EQ(Run("gen 300 " + Path("a.cds")).ExitCode, 0);
  ASSERT_EQ(Run("gen 300 " + Path("a.xml") + " --xml").ExitCode, 0);
  ASSERT_EQ(Run("gen 300 " + Path("u.xml") + " --xml --utf8").ExitCode, 0);
  std::string dump = Dump(Path("a.cds"));
  EXPECT_EQ(Dump(Path("a.xml")), dump);
  EXPECT_EQ(Dump(Path("u.xml")), dump);
  // rfind with position 0 can match at the start only, so a result of 0 means that the dump begins
  // with this text.
  EXPECT_EQ(dump.rfind("fields 9\nKEYINTIME\tString\t19\t-\n", 0), 0u) << dump.substr(0, 200);
  EXPECT_NE(dump.find("records 300\n"), std::string::npos);
  EXPECT_EQ(Read("a.cds").compare(0, 4, "\x96\x19\xE0\xBD"), 0);
}

TEST_F(CdsTool, GenerationIsDeterministicFromItsSeed) {
  Run("gen 50 " + Path("1.cds"));
  Run("gen 50 " + Path("2.cds"));
  Run("gen 50 " + Path("3.cds") + " --seed 7");
  EXPECT_EQ(Read("1.cds"), Read("2.cds"));
  // This also guards the check above: had none of the runs written a file, all three reads would
  // be empty and equal, and this line would fail.
  EXPECT_NE(Read("1.cds"), Read("3.cds"));
}

// The record lines of a dump (after "records N"), in the order dumped.
std::vector<std::string> RecordLines(const std::string& dump) {
  std::vector<std::string> lines;
  // The leading line break ties the match to the start of a line, so a field description
  // containing "records " is not taken for the count line.
  size_t at = dump.find("\nrecords ");
  if (at == std::string::npos) return lines;
  // Starts one past the line break just found, and so finds the end of the count line. From
  // "fields 1\n...\nrecords 2\nx\ny\n" the lines returned are "x" and "y".
  at = dump.find('\n', at + 1);
  std::istringstream in(dump.substr(at + 1));
  // getline gives no extra empty line after the final line break, so 400 records make 400 lines; a
  // record of one null field still counts, as an empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> KeyInTimes(const std::vector<std::string>& records) {
  std::vector<std::string> times;
  // KEYINTIME is the first field of a generated packet, so its text is what stands before the
  // first tab.
  for (const std::string& r : records) times.push_back(r.substr(0, r.find('\t')));
  return times;
}

TEST_F(CdsTool, ShuffledGenerationHoldsTheSameRecordsOutOfTimeOrder) {
  ASSERT_EQ(Run("gen 400 " + Path("ordered.cds")).ExitCode, 0);
  ASSERT_EQ(Run("gen 400 " + Path("s.cds") + " --shuffled").ExitCode, 0);
  ASSERT_EQ(Run("gen 400 " + Path("again.cds") + " --shuffled").ExitCode, 0);
  ASSERT_EQ(Run("gen 400 " + Path("s.xml") + " --xml --shuffled").ExitCode, 0);
  std::vector<std::string> ordered = RecordLines(Dump(Path("ordered.cds")));
  std::vector<std::string> shuffled = RecordLines(Dump(Path("s.cds")));
  ASSERT_EQ(ordered.size(), 400u);
  std::vector<std::string> times = KeyInTimes(ordered);
  // Comparing as text is enough: the times run from year to second with leading zeros, as in
  // "2026/01/05 08:00:15", so text order is time order.
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  // About half the neighbours rise, as in any random order; a shuffle of
  // a few places only, or none, would leave nearly all rising.
  times = KeyInTimes(shuffled);
  size_t rises = 0;
  // Each comparison adds 0 or 1. 400 records make 399 neighbouring pairs, so a random order gives
  // about 200 rises; the bounds leave 50 either way. The same shuffle comes out on each run, so
  // the count does not vary between runs.
  for (size_t i = 1; i < times.size(); ++i) rises += times[i - 1] < times[i];
  EXPECT_GT(rises, 150u);
  EXPECT_LT(rises, 250u);
  // Whole lines are sorted, not just their times, so a record lost, doubled or given another
  // record's values shows up as a difference.
  std::sort(ordered.begin(), ordered.end());
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, ordered);
  EXPECT_EQ(Read("again.cds"), Read("s.cds"));
  EXPECT_EQ(Dump(Path("s.xml")), Dump(Path("s.cds")));
}

TEST_F(CdsTool, ConvertsCsvOfEveryKindToTwinsThatDumpAlike) {
  // The second record tells null from empty: an unquoted empty value is null, while the quoted ""
  // of NOTE is a memo that exists and has no text. The header of AMOUNT is quoted because its type
  // contains a comma.
  Write("in.csv",
        "KEYINTIME:string(19),QTY:i4,PRICE:r8:Money,\"AMOUNT:fixed(8,2)\",OK:boolean,DAY:date,AT:time,"
        "STAMP:dateTime,NAME:string.uni(20),NOTE:bin.hex:Text,RATIO:r8\n"
        "2026/12/15 10:11:12,3,12.5,-1.5,TRUE,20261215,10:11:12345,20261215T10:11:12000,功夫,\"a,\"\"b\"\"\",0.1\n"
        ",,,,,,,,,\"\",\n");
  ASSERT_EQ(Run("convert " + Path("in.csv") + " " + Path("out.cds")).ExitCode, 0);
  ASSERT_EQ(Run("convert " + Path("in.csv") + " " + Path("out.xml") + " --xml --utf8").ExitCode, 0);
  // The dump shows what the fields hold, not what was typed: -1.5 becomes -1.50 for two decimals,
  // and the milliseconds of 10:11:12345 are not displayed.
  std::string dump = Dump(Path("out.cds"));
  EXPECT_EQ(Dump(Path("out.xml")), dump);
  EXPECT_NE(dump.find("records 2\n2026/12/15 10:11:12\t3\t12.5\t-1.50\tTrue\t2026/12/15\t10:11:12\t"
                      "2026/12/15 10:11:12\t功夫\t(MEMO)\t0.1\n"),
            std::string::npos)
      << dump;
  // Nine tabs stand for nine null fields before NOTE, whose empty memo still shows as (MEMO); the
  // null RATIO follows the last tab.
  EXPECT_NE(dump.find("\n\t\t\t\t\t\t\t\t\t(MEMO)\t\n"), std::string::npos) << dump;
}

TEST_F(CdsTool, ConvertsEveryFormToEveryOtherAndBack) {
  ASSERT_EQ(Run("gen 200 " + Path("a.cds")).ExitCode, 0);
  std::string dump = Dump(Path("a.cds"));
  // Each step takes the file the one before wrote.
  const char* steps[][2] = {{"a.cds", "b.csv"}, {"b.csv", "c.xml"}, {"c.xml", "d.csv"},
                            {"d.csv", "e.cds"}, {"e.cds", "f.xml"}, {"f.xml", "g.cds"}};
  for (auto [in, out] : steps) {
    ToolResult r = Run("convert " + Path(in) + " " + Path(out));
    // ASSERT ends the test at the first failed step, since later steps would have no input file.
    ASSERT_EQ(r.ExitCode, 0) << in << " to " << out << ": " << r.Output;
    EXPECT_EQ(Dump(Path(out)), dump) << out;
  }
  // Both files of each pair were written by convert, with other forms in between, so they must
  // agree byte for byte. The generated a.cds is compared through its dump only.
  EXPECT_EQ(Read("d.csv"), Read("b.csv"));
  EXPECT_EQ(Read("g.cds"), Read("e.cds"));
  EXPECT_EQ(Read("c.xml").compare(0, 5, "<?xml"), 0);
  // Dates and times as a user reads them.
  const std::string head =
      "\xEF\xBB\xBFKEYINTIME:string(19),BARCODE:string(13),PRODUCT:string(40),QTY:i4,OPERATOR:string(10),"
      "PRINTED:dateTime,PRICE:r8:Money,LOT:string(12),COPIES:i2\r\n2026/01/05 08:00:";
  // KEYINTIME is a string and keeps its slashes, while PRINTED is a dateTime and is written with
  // dashes. The head stops after the minute, so it does not depend on the generated second.
  EXPECT_EQ(Read("b.csv").substr(0, head.size()), head);
  EXPECT_NE(Read("b.csv").find(",2026-01-05 08:00:"), std::string::npos);
}

// A packet as other programs write it: an object field (Name, of Last and
// First) and records appended without values, their cells marked unchanged
// with no original row. The blanks dump as nulls do, in every form.
TEST_F(CdsTool, DumpsUnchangedCellsWithoutAnOriginalAsNullsAfterXmlAndBack) {
  using namespace enginetest;
  // A string value is one length byte followed by its characters: "Lee" is stored as 3, 'L', 'e',
  // 'e'.
  auto text = [](const std::string& s) { return char(s.size()) + s; };
  BinaryFixture p;
  p.Descriptors = {Desc("ID", TwInt32), Desc("Name", 0x010C0002), Desc("Last", TwString1), Desc("First", TwString1)};
  // Each row is a status, one null code per descriptor (ID, Name, Last, First), then values for
  // just the fields whose code is 0. The third row has codes 0, 2, 2, 0, so 3 and "Bo" are ID and
  // First, and Last dumps as blank.
  p.Rows = {Status(0) + NullBits({0, 2, 0, 0}) + Le32(1) + text("Lee") + text("Ann"),
            Status(4) + NullBits({2, 2, 2, 2}), Status(4) + NullBits({0, 2, 2, 0}) + Le32(3) + text("Bo"),
            Status(0) + NullBits({1, 3, 1, 1})};
  Write("a.cds", p.Build());
  std::string dump = Dump(Path("a.cds"));
  // Name has no column of its own, so a record shows three values. The second record, of unchanged
  // cells, and the fourth, of ordinary nulls, give the same line of two tabs.
  EXPECT_NE(dump.find("records 4\n1\tLee\tAnn\n\t\t\n3\t\tBo\n\t\t\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\nName.Last\tString"), std::string::npos) << dump;
  const char* steps[][2] = {{"a.cds", "b.xml"}, {"b.xml", "c.cds"}};
  for (auto [in, out] : steps) {
    ToolResult r = Run("convert " + Path(in) + " " + Path(out));
    ASSERT_EQ(r.ExitCode, 0) << in << " to " << out << ": " << r.Output;
    EXPECT_EQ(Dump(Path(out)), dump) << out;
  }
}

TEST_F(CdsTool, OptionsChooseTheXmlFormWhateverTheExtension) {
  ASSERT_EQ(Run("gen 20 " + Path("a.cds")).ExitCode, 0);
  // The file is XML under a .cds name, and the dump below still reads it, so a packet's form is
  // told from its content.
  ASSERT_EQ(Run("convert " + Path("a.cds") + " " + Path("x.cds") + " --xml --utf8").ExitCode, 0);
  ASSERT_EQ(Run("convert " + Path("a.cds") + " " + Path("u.xml") + " --utf8").ExitCode, 0);
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"";
  EXPECT_EQ(Read("x.cds").substr(0, declaration.size()), declaration);
  // For u.xml the extension alone chooses XML, so --utf8 is accepted there without --xml.
  EXPECT_EQ(Read("u.xml"), Read("x.cds"));
  EXPECT_EQ(Dump(Path("x.cds")), Dump(Path("a.cds")));
}

TEST_F(CdsTool, ReadsCsvWrittenAsAUserWritesIt) {
  // The three records give one moment in three styles: as the settings show it, in ISO with a
  // fraction, and in the packet's own form, where 15000 means 15 seconds and 000 milliseconds. The
  // last quantity is empty and stays null.
  Write("in.csv",
        "AT:dateTime,DAY:date,CLOCK:time,QTY:i4\n"
        "2026/01/05 08:00:15,2026/01/05,08:00:15,1\n"
        "2026-01-05T08:00:15.250,2026-01-05,08:00:15.250, 2 \n"
        "20260105T08:00:15000,20260105,08:00:15000,\n");
  ToolResult r = Run("convert " + Path("in.csv") + " " + Path("out.csv"));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  // The byte order mark is a literal of its own because in "\xBFAT" the A would be read as another
  // hex digit of the escape. A fraction is written only where the milliseconds are not zero.
  EXPECT_EQ(Read("out.csv"),
            "\xEF\xBB\xBF" "AT:dateTime,DAY:date,CLOCK:time,QTY:i4\r\n"
            "2026-01-05 08:00:15,2026-01-05,08:00:15,1\r\n"
            "2026-01-05 08:00:15.250,2026-01-05,08:00:15.250,2\r\n"
            "2026-01-05 08:00:15,2026-01-05,08:00:15,\r\n");
}

// The XML form of a packet with a nested table: ID, the table LINES of Q
// (with rows in the first record), NAME.
const char* const NestedPacket =
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"LINES\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"i2\"/></FIELDS>"
    "<PARAMS/></FIELD><FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"8\"/></FIELDS><PARAMS/></METADATA>"
    "<ROWDATA><ROW ID=\"1\" NAME=\"a\"><LINES><ROWLINES Q=\"5\"/><ROWLINES Q=\"6\"/></LINES></ROW>"
    "<ROW ID=\"2\" NAME=\"b\"/></ROWDATA></DATAPACKET>";

TEST_F(CdsTool, ConvertingToCsvLeavesNestedTablesOutAndSaysSo) {
  Write("nested.xml", NestedPacket);
  ToolResult r = Run("convert " + Path("nested.xml") + " " + Path("out.csv"));
  // Leaving a table out is a notice, not an error: the tool still exits with 0 and writes the
  // remaining fields.
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("cdstool: nested table 'LINES' left out: a CSV file holds no nested tables"),
            std::string::npos)
      << r.Output;
  EXPECT_EQ(Read("out.csv"), "\xEF\xBB\xBF" "ID:i4,NAME:string(8)\r\n1,a\r\n2,b\r\n");
}

TEST_F(CdsTool, NestedTablesComeThroughBinaryAndXmlWhole) {
  Write("nested.xml", NestedPacket);
  ASSERT_EQ(Run("convert " + Path("nested.xml") + " " + Path("nested.cds")).ExitCode, 0);
  ASSERT_EQ(Run("convert " + Path("nested.cds") + " " + Path("again.xml")).ExitCode, 0);
  ASSERT_EQ(Run("convert " + Path("again.xml") + " " + Path("again.cds")).ExitCode, 0);
  const std::string dump = Dump(Path("nested.cds"));
  // Nested rows show in braces, one pair a row, so comparing dumps compares the rows of LINES too.
  // The second record has no LINES and shows an empty value.
  EXPECT_NE(dump.find("records 2\n1\t(DATASET){5}{6}\ta\n2\t\tb\n"), std::string::npos) << dump;
  EXPECT_EQ(Dump(Path("again.cds")), dump);
  EXPECT_EQ(Dump(Path("again.xml")), dump);
}

// Name becomes part of the test's name, so it must be unique in its table and hold letters and
// digits only.
struct Asked {
  const char* Name;
  std::string Arguments;
  std::string Says;  // a line of what it prints
};

class CdsToolAsked : public CdsTool, public testing::WithParamInterface<Asked> {};

TEST_P(CdsToolAsked, AnswersAndExitsWithZero) {
  ToolResult r = Run(GetParam().Arguments);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find(GetParam().Says), std::string::npos) << r.Output;
}

// Help and version are answered before the rest of the command line is judged: "gen 5 --help"
// lacks an output file and "--version --fast" has an unknown option, yet both exit with 0.
// QUILLMARK_VERSION has to be a string literal, as it is joined to its neighbours.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdsToolAsked,
    testing::Values(Asked{"Help", "--help", "usage: cdstool dump FILE\n"},
                    Asked{"HelpAfterACommand", "gen 5 --help", "usage: cdstool dump FILE\n"},
                    Asked{"HelpNamesTheExitStatus", "--help", "\nExit status: 0 when"},
                    Asked{"Version", "--version", "cdstool (Quillmark) " QUILLMARK_VERSION "\n"},
                    Asked{"VersionBeforeAnUnknownOption", "--version --fast", "cdstool (Quillmark) " QUILLMARK_VERSION}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadInput {
  const char* Name;
  std::string Csv;        // written to in.csv and packet.xml when not empty
  std::string Arguments;  // IN, PACKET, OUT and OUT.csv stand for in.csv, packet.xml, out.cds and out.csv
  std::string Message;
};

class CdsToolBadInput : public CdsTool, public testing::WithParamInterface<BadInput> {};

TEST_P(CdsToolBadInput, ExitsWithOneAndSaysWhy) {
  // An empty Csv leaves both files unwritten, which is how the MissingFile case gets a missing IN.
  // Otherwise both hold the same text, and Arguments picks the one to read.
  if (!GetParam().Csv.empty()) {
    Write("in.csv", GetParam().Csv);
    Write("packet.xml", GetParam().Csv);
  }
  std::istringstream words(GetParam().Arguments);
  std::string args;
  for (std::string word; words >> word;) {
    // Placeholders are replaced as whole words, so OUT.csv is not taken for OUT with an ending.
    if (word == "IN") word = Path("in.csv");
    else if (word == "PACKET") word = Path("packet.xml");
    else if (word == "OUT") word = Path("out.cds");
    else if (word == "OUT.csv") word = Path("out.csv");
    args += (args.empty() ? "" : " ") + word;
  }
  ToolResult r = Run(args);
  // Exactly 1 is wanted: a tool that could not be started or did not exit gives -1 and fails here.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find(GetParam().Message), std::string::npos) << r.Output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CdsToolBadInput,
    testing::Values(
        BadInput{"NoCommand", "", "", "usage: cdstool dump FILE"},
        BadInput{"UnknownOption", "", "gen 5 OUT --fast", "usage:"},
        BadInput{"MissingFile", "", "dump IN", "cannot open"},
        BadInput{"NotAPacket", "hello", "convert IN OUT.csv",
                 "cdstool: CSV line 1: header \"hello\" does not name a field as NAME:TYPE"},
        BadInput{"XmlOptionForCsv", "N:i4\n1\n", "convert IN OUT.csv --xml",
                 "cdstool: --xml and --utf8 apply to XML packets only, not to a CSV file"},
        BadInput{"NestedTableToCsv",
                 "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"nested\"><FIELDS>"
                 "<FIELD attrname=\"Q\" fieldtype=\"i2\"/></FIELDS><PARAMS/></FIELD></FIELDS><PARAMS/>"
                 "</METADATA><ROWDATA/></DATAPACKET>",
                 "convert PACKET OUT.csv",
                 "cdstool: every field of the packet is a nested table, which a CSV file cannot hold"},
        BadInput{"CountNotANumber", "", "gen many OUT", "cdstool: record count \"many\" is not a whole number"},
        BadInput{"Utf8WithoutXml", "", "gen 5 OUT --utf8", "cdstool: --utf8 applies to XML packets only"},
        BadInput{"ShuffledOutsideGen", "A:i4\n1\n", "convert IN OUT --shuffled", "usage:"},
        BadInput{"HeaderWithoutType", "NAME\nx\n", "convert IN OUT",
                 "cdstool: CSV line 1: header \"NAME\" does not name a field as NAME:TYPE"},
        BadInput{"UnknownType", "N:int\n1\n", "convert IN OUT", "cdstool: CSV line 1: header \"N:int\" names an unknown field type \"int\""},
        BadInput{"ValueNotOfKind", "N:i2\n1\n70000\n", "convert IN OUT",
                 "cdstool: CSV line 3: \"70000\" is not a value of field 'N' (i2)"},
        // Padding "1" to two billion places would take gigabytes before the writer objects.
        BadInput{"DecimalsBeyondAnyBcd", "\"A:fixed(5,2000000000)\"\n1\n", "convert IN OUT",
                 "cdstool: CSV line 1: field 'A' has 2000000000 DECIMALS"},
        BadInput{"WrongValueCount", "A:i4,B:i4\n1\n", "convert IN OUT", "cdstool: CSV line 2: 1 values for 2 fields"},
        BadInput{"UnclosedQuote", "A:string\n\"abc\n", "convert IN OUT", "cdstool: CSV line 2: a quoted value is not closed"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
