// The engine's speed and memory on packets made by `cdstool gen`, each
// figure a ratio against a baseline timed in the same interleaved rounds:
//   load, binary, elapsed / read the file into a reused buffer + checksum  <= 2
//                          (the time the caller waits: the decode shares the
//                          rows of a large packet among threads; and, for
//                          information, the processor time they take
//                          together, and the load against a read into a
//                          fresh block and into a fresh block with huge pages
//                          advised; that read against the reused one is the
//                          floor fresh memory sets on this machine)
//   load, XML            / pugixml alone parsing the same file             <= 2
//   load, XML, elapsed   / load of the same records in binary, elapsed     <= 1.5
//                          (from 1M records: both decode on several threads)
//   memory after load    / file size (engine library loaded before)        <= 0.8
//   peak while loading   / file size (its pages counted as they are resident) <= 1.5
//                          (both for binary packets of 1M records and more)
//   peak while loading   / (file block + finished store), for information
//   resident after six re-reads / after the load (nothing trimmed)         <= 1.1
//   re-read (F5) of a table sorted descending / load + that sort           <= 1.2
//   peak while re-reading / (old + new sorted table + file block)          <= 1.02
//   ascending sort, first and later clicks / SQLite ORDER BY               <= 0.2
//   descending, first    / SQLite ORDER BY DESC                            <= 0.2 (later: no sort)
//   asc, desc, asc, desc / SQLite, the same four queries                   <= 0.2
//   asc, desc, asc, desc / SQLite building an index and the same four
//                          queries through it                              <= 0.1
//   Locate               / SQLite LIKE 'key%' LIMIT 1                      <= 0.1
//   keep the records beginning with a text (a text, a number, a date-time
//   column; about 1 in 100 kept), in the order in force
//                        / SQLite LIKE 'text%' ORDER BY, no index          <= 0.1
//                          (and, for information, with an index on the column)
//   title click on those kept / the same click on every record             <= 0.1
//   keeping them         / a title click on every record                   <= 1
//   growth of an ascending sort from 1M to 4M records  <= 1.15 x (n log n)
//
//   engine_bench --data DIR [--sizes N,N,...] [--large] [--rounds R] [--filters]
//   (--filters: the conditions' figures alone)
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/FigureTable.h"
#include "bench/FilterFigures.h"
#include "bench/LoadFigures.h"
#include "bench/OrderFigures.h"
#include "rtl/FileNames.h"

namespace {

struct Options {
  std::string Data = "bench-data";
  std::vector<uint32_t> Sizes = {100000, 1000000};
  int Rounds = 5;
  bool FiltersOnly = false;
};

struct Packets {
  std::string Binary, Xml, Shuffled;
};

bool Exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && s.st_size > 0;
}

// The packets of one size, made once by cdstool beside this executable and
// kept in the data folder for later runs.
Packets EnsurePackets(const std::string& dir, uint32_t n) {
  std::string base = dir + "/records-" + std::to_string(n);
  Packets p{base + ".cds", base + ".xml", base + "-shuffled.cds"};
  std::string tool = std::string(ExtractFilePath(GetExecutablePath())) + "cdstool";
  std::string count = std::to_string(n);
  for (auto [path, flags] : {std::pair{p.Binary, ""}, {p.Xml, " --xml"}, {p.Shuffled, " --shuffled"}}) {
    if (Exists(path)) continue;
    std::printf("generating %s\n", path.c_str());
    std::fflush(stdout);
    if (std::system((tool + " gen " + count + " " + path + flags).c_str()) != 0) {
      std::fprintf(stderr, "engine_bench: cdstool gen failed for %s\n", path.c_str());
      std::exit(2);
    }
  }
  return p;
}

std::string Megabytes(double bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MB", bytes / 1e6);
  return buf;
}

std::string Fixed(double v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}
std::string Fixed2(double v) { return Fixed(v, 2); }
std::string Fixed3(double v) { return Fixed(v, 3); }

// Re-reads in a row after which the resident size is compared with the
// first load's.
constexpr int ReReads = 6;

// The ascending first-click samples of every size, for the growth rows.
std::map<uint32_t, bench::Figures> AscendingBySize;

void ReportSize(bench::FigureTable& table, const std::string& self, const Options& o, uint32_t n) {
  using namespace bench;
  Packets packets = EnsurePackets(o.Data, n);
  std::printf("\n== %u records; processor time of the best and (median) of %d interleaved rounds\n", n, o.Rounds);
  std::fflush(stdout);

  Figures fresh = LoadRounds(self, packets.Binary, packets.Xml, o.Rounds, false);
  Figures reused = LoadRounds(self, packets.Binary, packets.Xml, o.Rounds, true);
  MemoryFigures binaryMemory = MemoryProbe(self, packets.Binary), xmlMemory = MemoryProbe(self, packets.Xml);
  LocateKeys keys;
  Figures orders = RunOrderRounds(packets.Binary, packets.Shuffled, o.Data + "/baseline.sqlite", o.Rounds, keys);
  AscendingBySize[n] = orders;

  table.Title("-- loading (" + Megabytes(binaryMemory.FileBytes) + " binary, " + Megabytes(xmlMemory.FileBytes) +
              " XML)");
  for (auto [figures, how] : {std::pair{&fresh, ", fresh memory"}, {&reused, ", memory reused"}}) {
    // The rows are decoded on several threads: the caller waits for the
    // time elapsed, less than the processor time they take together.
    table.Ratio(std::string("load, binary, elapsed") + how, Figure(*figures, std::string("load binary") + ElapsedSuffix),
                "read+sum", Figure(*figures, std::string("read+checksum") + ElapsedSuffix), 2);
    table.Ratio(std::string("load, binary") + how, Figure(*figures, "load binary"), "read+sum",
                Figure(*figures, "read+checksum"), 0);
    table.Ratio(std::string("load, binary") + how, Figure(*figures, "load binary"), "fresh read+sum",
                Figure(*figures, "fresh read+checksum"), 0);
    table.Ratio(std::string("load, binary") + how, Figure(*figures, "load binary"), "fresh huge read+sum",
                Figure(*figures, "fresh huge-page read+checksum"), 0);
    // Where even reading into new memory passes 2, fresh memory is what costs.
    table.Ratio(std::string("floor: fresh huge read+sum") + how, Figure(*figures, "fresh huge-page read+checksum"),
                "read+sum", Figure(*figures, "read+checksum"), 0);
    table.Ratio(std::string("load, XML") + how, Figure(*figures, "load XML"), "pugixml",
                Figure(*figures, "pugixml"), 2);
    table.Ratio(std::string("load, XML / binary, elapsed") + how,
                Figure(*figures, std::string("load XML") + ElapsedSuffix), "load binary",
                Figure(*figures, std::string("load binary") + ElapsedSuffix), n >= 1000000 ? 1.5 : 0);
  }
  // F5: the file read again beside the sorted table in use, which keeps the
  // order in force and finds its current record among the new ones.
  table.Ratio("re-read, sorted descending", Figure(fresh, "re-read"), "load+sort", Figure(fresh, "load+sort"), 1.2);
  {
    const ReReadMemoryFigures m = ReReadMemoryProbe(self, packets.Binary);
    if (m.Table > 0) {
      const double peak = m.PeakAdded / (2 * m.Table + m.FileBytes);
      table.Value("re-read peak / (old + new table + file)", Fixed3(peak) + " (" + Megabytes(m.PeakAdded) + ")",
                  "<= 1.02", peak <= 1.02);
      const double after = m.AddedAfter / m.Table;
      table.Value("after the re-read / table", Fixed3(after), "<= 1.02", after <= 1.02);
    }
  }
  {
    // As the program: F5 after F5, nothing trimmed; the old tables' memory
    // goes back to the system.
    const std::vector<double> sizes = ReReadsProbe(self, packets.Binary, ReReads);
    if (sizes.size() == size_t(ReReads) + 1 && sizes[0] > 0) {
      const double settled = sizes.back() / sizes[0];
      table.Value("resident after " + std::to_string(ReReads) + " re-reads / after the load", Fixed3(settled),
                  "<= 1.10", settled <= 1.1);
    }
  }
  for (auto [m, kind] : {std::pair{&binaryMemory, "binary"}, {&xmlMemory, "XML"}}) {
    if (m->FileBytes <= 0) continue;
    // The targets are for the data file, a binary packet, of a million
    // records and more; below, what the engine and its threads take of
    // their own counts for much of a small file. An XML file is about twice
    // the size of its binary packet.
    const bool targeted = std::string(kind) == "binary" && n >= 1000000;
    auto value = [&](const std::string& figure, double v, const std::string& shown, const char* target, double most) {
      table.Value(figure, shown, targeted ? target : "-", !targeted || v <= most);
    };
    // The compact store: text of few values coded, of one length without
    // offsets.
    double after = m->AddedAfterLoad / m->FileBytes;
    value(std::string("memory after load / file, ") + kind, after, Fixed3(after), "<= 0.80", 0.8);
    // The file's pages counted, as the resident size counts them.
    double startPeak = m->PeakAdded / m->FileBytes;
    value(std::string("peak while loading / file, ") + kind, startPeak,
          Fixed3(startPeak) + " (" + Megabytes(m->PeakAdded) + ")", "<= 1.50", 1.5);
    // What the store takes before it is compacted comes on top of the
    // compact store: for information.
    double peak = m->PeakAdded / (m->FileBytes + m->AddedAfterLoad);
    table.Value(std::string("peak / (file + store), ") + kind, Fixed3(peak) + " (" + Megabytes(m->PeakAdded) + ")",
                "-", true);
  }

  table.Title("-- orders (SQLite: the faster of in-memory and file)");
  auto sqlite = [&](const std::string& what, const std::string& label) {
    const Samples& m = Figure(orders, "sqlite mem " + what + "/" + label);
    const Samples& f = Figure(orders, "sqlite file " + what + "/" + label);
    bool memory = f.Seconds.empty() || m.Best() <= f.Best();
    return memory ? std::pair{&m, "SQLite mem"} : std::pair{&f, "SQLite file"};
  };
  for (const SortedColumn& c : SortedColumns()) {
    auto [asc, ascName] = sqlite("asc", c.Label);
    auto [desc, descName] = sqlite("desc", c.Label);
    table.Ratio("asc, first click: " + c.Label, Figure(orders, "asc first/" + c.Label), ascName, *asc, 0.2);
    table.Ratio("asc, later click: " + c.Label, Figure(orders, "asc later/" + c.Label), ascName, *asc, 0.2);
    table.Ratio("asc, first click: " + c.Label, Figure(orders, "asc first/" + c.Label), "std::sort",
                Figure(orders, "std::sort/" + c.Label), 0);
    table.Ratio("desc, first click: " + c.Label, Figure(orders, "desc first/" + c.Label), descName, *desc, 0.2);
    // What is left of a later click is finding the current record among the
    // order's positions, a pass of a few milliseconds at most: a sort would
    // take about what the first click took.
    const Samples& later = Figure(orders, "desc later/" + c.Label);
    const Samples& first = Figure(orders, "desc first/" + c.Label);
    table.Value("desc, later click: " + c.Label, Millis(later.Best()) + " (" + Millis(later.Median()) + ")",
                "no sort", later.Best() <= 0.2 * first.Best());
    table.Ratio("asc, desc, asc, desc: " + c.Label, Figure(orders, "four clicks/" + c.Label), "SQLite x4",
                Figure(orders, "sqlite four/" + c.Label), 0.2);
    table.Ratio("asc, desc, asc, desc: " + c.Label, Figure(orders, "four clicks/" + c.Label), "SQLite index+scans",
                Figure(orders, "sqlite index/" + c.Label), 0.1);
  }

  table.Title("-- Locate on " + keys.Field + ", keys \"" + keys.NoMatch + "\" (no match) and \"" + keys.NearEnd +
              "\" (near the end)");
  for (std::string key : {"none", "end"}) {
    const Samples& m = Figure(orders, "sqlite like " + key + "/mem");
    const Samples& f = Figure(orders, "sqlite like " + key + "/file");
    const Samples& base = m.Best() <= f.Best() ? m : f;
    for (std::string order : {"default", "sorted"})
      table.Ratio("locate " + std::string(key == "none" ? "no match" : "near the end") + ", " + order + " order",
                  Figure(orders, "locate " + key + "/" + order), "SQLite LIKE", base, 0.1);
  }
  if (n >= 4000000) {
    for (std::string order : {"default", "sorted"}) {
      double best = Figure(orders, "locate none/" + order).Best();
      table.Value("locate no match, " + order + " order, 4M", Millis(best), "< 16 ms", best < 0.016);
    }
  }
  Figures all = orders;
  for (auto& [name, s] : fresh) all["load fresh/" + name] = s;
  for (auto& [name, s] : reused) all["load reused/" + name] = s;
  table.Noise(all);
  std::fflush(stdout);
}

void ReportFilters(bench::FigureTable& table, const Options& o, uint32_t n) {
  using namespace bench;
  Packets packets = EnsurePackets(o.Data, n);
  std::vector<KeptColumn> columns = KeptColumns();
  const Figures figures = RunFilterRounds(packets.Binary, o.Rounds, columns);
  table.Title("-- keeping the records that begin with a text, " + std::to_string(n) +
              " records sorted by PRODUCT (SQLite in memory: LIKE 'text%' ORDER BY PRODUCT)");
  for (const KeptColumn& c : columns) {
    const std::string kept = " \"" + std::string(c.Text) + "\", " + Fixed2(100 * c.Kept) + " % kept";
    table.Ratio("keep: " + c.Label + kept, Figure(figures, "keep/" + c.Label), "SQLite, no index",
                Figure(figures, "sqlite keep/" + c.Label), 0.1);
    table.Ratio("keep: " + c.Label, Figure(figures, "keep/" + c.Label), "SQLite, index on it",
                Figure(figures, "sqlite keep indexed/" + c.Label), 0);
    table.Ratio("keep: " + c.Label, Figure(figures, "keep/" + c.Label), "click on all",
                Figure(figures, "click all"), 1);
  }
  table.Ratio("title click on BARCODE, " + columns[0].Label + " kept", Figure(figures, "click kept"),
              "click on all", Figure(figures, "click all"), 0.1);
  table.Noise(figures);
  std::fflush(stdout);
}

// Time of an n log n sort at 4M over that at 1M records.
void ReportGrowth(bench::FigureTable& table, uint32_t from, uint32_t to) {
  using namespace bench;
  if (!AscendingBySize.count(from) || !AscendingBySize.count(to)) return;
  double nlogn = (double(to) * std::log2(double(to))) / (double(from) * std::log2(double(from)));
  table.Title("-- growth " + std::to_string(from) + " -> " + std::to_string(to) + " records (n log n: x" +
              Fixed2(nlogn) + ")");
  for (const SortedColumn& c : SortedColumns()) {
    double a = Figure(AscendingBySize[from], "asc first/" + c.Label).Best();
    double b = Figure(AscendingBySize[to], "asc first/" + c.Label).Best();
    if (a <= 0) continue;
    double growth = b / a;
    table.Value("asc, first click: " + c.Label, "x" + Fixed2(growth) + " = " + Fixed2(growth / nlogn) + " n log n",
                "<= 1.15", growth / nlogn <= 1.15);
  }
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      o.Data = argv[++i];
    } else if (a == "--rounds" && i + 1 < argc) {
      o.Rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--filters") {
      o.FiltersOnly = true;
    } else if (a == "--large") {
      o.Sizes.push_back(4000000);
    } else if (a == "--sizes" && i + 1 < argc) {
      o.Sizes.clear();
      std::istringstream in(argv[++i]);
      for (std::string part; std::getline(in, part, ',');) o.Sizes.push_back(uint32_t(std::stoul(part)));
    } else {
      std::fprintf(stderr, "usage: engine_bench [--data DIR] [--sizes N,N,...] [--large] [--rounds R] [--filters]\n");
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bench;
  if (argc == 5 && std::string(argv[1]) == "--load-rounds") return RunLoadRounds(argv[3], argv[4], std::atoi(argv[2]));
  if (argc == 3 && std::string(argv[1]) == "--memory") return RunMemoryProbe(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--reread-memory") return RunReReadMemoryProbe(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--load-once") return RunLoadOnce(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--rereads") return RunReReadsProbe(argv[3], std::atoi(argv[2]));
  Options o = ParseOptions(argc, argv);
  mkdir(o.Data.c_str(), 0755);
  std::string self(GetExecutablePath());
  FigureTable table;
  for (uint32_t n : o.Sizes) {
    if (!o.FiltersOnly) ReportSize(table, self, o, n);
    ReportFilters(table, o, n);
  }
  if (!o.FiltersOnly) ReportGrowth(table, 1000000, 4000000);
  std::printf("\n%d figure(s) missed their target\n", table.Missed());
  return 0;
}
