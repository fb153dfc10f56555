// cdstool: dumps data packets, converts between packets and CSV files, and
// generates sample data.
//   cdstool dump FILE
//   cdstool convert IN OUT [--xml] [--utf8]
//   cdstool gen N OUT [--xml] [--utf8] [--seed S] [--shuffled]
//   cdstool --help | --version
// IN (and FILE) is a CSV file when its name ends in .csv, else a binary or
// XML packet.
// OUT is written as CSV for .csv, as an XML packet for .xml or with --xml
// (UTF-8 with --utf8), and as a binary packet otherwise.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PacketWriter.h"
#include "engine/Table.h"
#include "rtl/Exceptions.h"
#include "tools/CsvExport.h"
#include "tools/CsvImport.h"
#include "tools/PacketDump.h"
#include "tools/SampleData.h"

namespace {

constexpr const char* Usage =
    "usage: cdstool dump FILE\n"
    "       cdstool convert IN OUT [--xml] [--utf8]\n"
    "       cdstool gen N OUT [--xml] [--utf8] [--seed S] [--shuffled]\n"
    "IN and OUT: a .csv file, an XML packet (.xml or --xml) or a binary packet\n"
    "--shuffled: the records in random order rather than in key-in time order\n"
    "Try 'cdstool --help' for more.\n";

constexpr const char* Help =
    "usage: cdstool dump FILE\n"
    "       cdstool convert IN OUT [--xml] [--utf8]\n"
    "       cdstool gen N OUT [--xml] [--utf8] [--seed S] [--shuffled]\n"
    "       cdstool --help | --version\n"
    "\n"
    "Reads, converts and makes the data packets Quillmark shows (stubroll.cds).\n"
    "\n"
    "  dump FILE         print the packet's fields and records as text\n"
    "  convert IN OUT    write IN's records to OUT in OUT's form\n"
    "  gen N OUT         write N realistic sample records to OUT\n"
    "\n"
    "IN and FILE are a CSV file when the name ends in .csv, else a binary or\n"
    "XML packet (told apart by their first bytes). OUT is written as CSV for\n"
    "a .csv name, as an XML packet for a .xml name or with --xml, and as a\n"
    "binary packet otherwise. A CSV file holds no nested tables: they are left\n"
    "out, and named on the error output.\n"
    "\n"
    "  --xml             write an XML packet whatever OUT's name\n"
    "  --utf8            write the XML packet's text in UTF-8 rather than Big5\n"
    "  --seed S          the sample generator's seed (default 1): the same\n"
    "                    seed gives the same records\n"
    "  --shuffled        the sample records in random order rather than in\n"
    "                    key-in time order\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 when the command did what it says, 1 when it did not\n"
    "(a usage error or an unreadable, malformed or unwritable file; the\n"
    "reason is printed on standard error).\n";

// Carries no message of its own: throwing it makes main print Usage and return 1.
class UsageError : public std::exception {};

struct Options {
  std::vector<std::string> Positional;
  bool Xml = false;
  bool Utf8 = false;
  bool Shuffled = false;
  uint64_t Seed = 1;
};

// The whole text must be digits. Parsing "12x" stops at the x, short of the end, and is refused;
// so are a sign, a leading blank and a number too large for 64 bits. `what` names the number in
// the message.
uint64_t ParseCount(const std::string& text, const char* what) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw Exception(Format("%s \"%s\" is not a whole number", {what, text}));
  return v;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  // argv[0] is the program and argv[1] the command, so options and file names start at 2.
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--xml") o.Xml = true;
    else if (a == "--utf8") o.Utf8 = true;
    else if (a == "--shuffled") o.Shuffled = true;
    else if (a == "--seed" && i + 1 < argc) o.Seed = ParseCount(argv[++i], "seed");
    else if (a.rfind("--", 0) == 0) throw UsageError();
    else o.Positional.push_back(a);
  }
  return o;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are: text mode on Windows would turn CR LF into LF and
  // damage a binary packet.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception(Format("cannot open \"%s\"", {path}));
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closed before the check, because buffered bytes may reach the disk only now and a full disk
  // would show only here. A failed open also leaves the stream in a failed state, so one test
  // covers opening, writing and closing.
  out.close();
  if (!out) throw Exception(Format("cannot write \"%s\"", {path}));
}

bool HasExtension(std::string_view path, std::string_view extension) {
  // The path must be longer than the extension: "a.csv" can match, a file named just ".csv" does
  // not. The length test also keeps the subtraction from wrapping below zero.
  return path.size() > extension.size() && SameText(path.substr(path.size() - extension.size()), extension);
}

engine::PacketContents Read(const std::string& path) {
  std::string bytes = ReadFile(path);
  if (HasExtension(path, ".csv")) return tools::ImportCsv(bytes);
  return engine::ReadPacket(bytes.data(), bytes.size());
}

// The form is settled and the output built in memory before WriteFile truncates the file. A
// refused option or a failed conversion therefore leaves an existing OUT untouched, and convert
// may name the same file for IN and OUT.
void Write(const Options& o, const std::string& path, const engine::PacketContents& contents) {
  if (HasExtension(path, ".csv")) {
    if (o.Xml || o.Utf8) throw Exception("--xml and --utf8 apply to XML packets only, not to a CSV file");
    std::vector<AnsiString> leftOut;
    WriteFile(path, tools::ExportCsv(contents, &leftOut));
    // Told after the file is written, and as a notice only: the exit status stays 0.
    for (const AnsiString& name : leftOut)
      std::cerr << "cdstool: nested table '" << AnsiToUtf8(name) << "' left out: a CSV file holds no nested tables\n";
    return;
  }
  bool xml = o.Xml || HasExtension(path, ".xml");
  // Tested against the resulting form, not against --xml: "out.xml --utf8" passes, "out.cds
  // --utf8" needs --xml as well.
  if (o.Utf8 && !xml) throw Exception("--utf8 applies to XML packets only (add --xml)");
  WriteFile(path, xml ? engine::WriteXmlPacket(contents, o.Utf8) : engine::WriteBinaryPacket(contents));
}

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError();
  // Asked for anywhere, help and the version are all that is done.
  for (int i = 1; i < argc; ++i) {
    // Looked for before the options are parsed, so that --help works even beside an unknown
    // command or option, which would otherwise end in a usage error.
    if (std::string_view(argv[i]) == "--help") {
      std::cout << Help;
      return 0;
    }
    if (std::string_view(argv[i]) == "--version") {
      std::cout << "cdstool (Quillmark) " QUILLMARK_VERSION "\n";
      return 0;
    }
  }
  std::string command = argv[1];
  Options o = ParseOptions(argc, argv);
  // Refused here since ParseOptions takes the same options for every command.
  if (o.Shuffled && command != "gen") throw UsageError();
  // With --xml or --utf8 a dump matches no branch and ends as a usage error, as does a wrong
  // number of names.
  if (command == "dump" && o.Positional.size() == 1 && !o.Xml && !o.Utf8) {
    std::cout << tools::DumpPacket(Read(o.Positional[0]));
  } else if (command == "convert" && o.Positional.size() == 2) {
    Write(o, o.Positional[1], Read(o.Positional[0]));
  } else if (command == "gen" && o.Positional.size() == 2) {
    uint64_t n = ParseCount(o.Positional[0], "record count");
    // The limit also keeps the cast to uint32_t below exact, as 100000000 is well under
    // 4294967295.
    if (n > 100000000) throw Exception("at most 100000000 records");
    Write(o, o.Positional[1],
          tools::GenerateSampleData(uint32_t(n), o.Seed,
                                    o.Shuffled ? tools::SampleOrder::Shuffled : tools::SampleOrder::KeyInTime));
  } else {
    throw UsageError();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // UsageError has to be caught before std::exception, its base, or the user would see what() in
    // place of the usage text. Each handler falls through to the return of 1.
    return Run(argc, argv);
  } catch (const UsageError&) {
    std::cerr << Usage;
  } catch (const Exception& e) {
    std::cerr << "cdstool: " << AnsiToUtf8(e.Message()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "cdstool: " << e.what() << "\n";
  }
  return 1;
}
