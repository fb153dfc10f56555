// The engine's speed and memory on realistic barcode-print data (1M records
// by default; QUILLMARK_BENCH_RECORDS sets another count), each measured as
// a ratio against a baseline taken in the same run:
//   binary load       / read the file and checksum its bytes     <= 3
//   XML load          / pugixml parsing the same bytes (ANSI, UTF-8) <= 3
//   ascending sort    / std::sort of the same keys as string views <= 1.5
//   re-selecting a built descending index / building it           (no sort: tiny)
//   worst-case locate (no match)                                  well under 16 ms
//   resident memory after loading / file size                     <= 1.5
// Run: engine_bench [google benchmark flags]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PacketWriter.h"
#include "engine/Table.h"
#include "tools/SampleData.h"

namespace {

constexpr int KeyInTime = 0, Barcode = 1, Product = 2;

uint32_t RecordCount() {
  const char* env = std::getenv("QUILLMARK_BENCH_RECORDS");
  return env ? uint32_t(std::strtoul(env, nullptr, 10)) : 1000000;
}

std::string DataDir() {
  const char* env = std::getenv("QUILLMARK_BENCH_DIR");
  return env ? env : "/tmp";
}

std::string BinaryPath() { return DataDir() + "/quillmark-bench-" + std::to_string(RecordCount()) + ".cds"; }
std::string XmlPath() { return DataDir() + "/quillmark-bench-" + std::to_string(RecordCount()) + ".xml"; }
std::string Utf8XmlPath() { return DataDir() + "/quillmark-bench-" + std::to_string(RecordCount()) + "-utf8.xml"; }

std::string ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::fseek(f, 0, SEEK_END);
  std::string bytes(size_t(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(got);
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The sample files, made once and kept for later runs.
void EnsureData() {
  if (!ReadFile(BinaryPath()).empty() && !ReadFile(XmlPath()).empty() && !ReadFile(Utf8XmlPath()).empty()) return;
  engine::PacketContents c = tools::GenerateSampleData(RecordCount(), 1);
  WriteFile(BinaryPath(), engine::WriteBinaryPacket(c));
  WriteFile(XmlPath(), engine::WriteXmlPacket(c, false));
  WriteFile(Utf8XmlPath(), engine::WriteXmlPacket(c, true));
}

// The ANSI form (argument 0) or the UTF-8 form (argument 1) of the XML packet.
const std::string& XmlBytes(int64_t utf8) {
  static const std::string ansi = ReadFile(XmlPath());
  static const std::string unicode = ReadFile(Utf8XmlPath());
  return utf8 ? unicode : ansi;
}

engine::Table& LoadedTable() {
  static engine::Table* table = [] {
    std::string bytes = ReadFile(BinaryPath());
    return new engine::Table(engine::ReadPacket(bytes.data(), bytes.size()));
  }();
  return *table;
}

// ---------------------------------------------------------------- loading

void BM_ReadAndChecksumBinary(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = ReadFile(BinaryPath());
    uint64_t sum = 0;
    for (unsigned char b : bytes) sum += b;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_ReadAndLoadBinary(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = ReadFile(BinaryPath());
    engine::Table table(engine::ReadPacket(bytes.data(), bytes.size()));
    benchmark::DoNotOptimize(table.RecordCount());
  }
}

void BM_PugixmlParse(benchmark::State& state) {
  const std::string& xml = XmlBytes(state.range(0));
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8));
  }
}

void BM_LoadXml(benchmark::State& state) {
  const std::string& xml = XmlBytes(state.range(0));
  for (auto _ : state) {
    engine::Table table(engine::ReadPacket(xml.data(), xml.size()));
    benchmark::DoNotOptimize(table.RecordCount());
  }
}

// ---------------------------------------------------------------- orders

void BM_StdSortStringViews(benchmark::State& state) {
  engine::Table& t = LoadedTable();
  int field = int(state.range(0));
  std::vector<std::string_view> keys;
  for (int r = 0; r < t.RecordCount(); ++r) keys.push_back(t.GetValue(engine::ITable::RowId(r), field).Bytes);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string_view> copy = keys;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_AscendingFieldOrder(benchmark::State& state) {
  engine::Table& t = LoadedTable();
  for (auto _ : state) t.SetFieldOrder({int(state.range(0))});
  t.SetDefaultOrder();
}

void BM_BuildDescendingIndex(benchmark::State& state) {
  engine::Table& t = LoadedTable();
  static int n = 0;  // a new name at every iteration of every repetition
  for (auto _ : state) t.SelectIndex("iBuild" + std::to_string(n++), {Product}, {Product});
  t.SetDefaultOrder();
}

void BM_ReselectDescendingIndex(benchmark::State& state) {
  engine::Table& t = LoadedTable();
  t.SelectIndex("iPRODUCT", {Product}, {Product});
  for (auto _ : state) {
    t.SetDefaultOrder();
    t.SelectIndex("iPRODUCT", {Product}, {Product});
  }
  t.SetDefaultOrder();
}

// ---------------------------------------------------------------- locate

void BM_LocateNoMatchDefaultOrder(benchmark::State& state) {
  engine::Table& t = LoadedTable();
  TFormatSettings fs;
  for (auto _ : state)
    benchmark::DoNotOptimize(t.Locate(KeyInTime, "2026/13", engine::loCaseInsensitive | engine::loPartialKey, fs));
}

void BM_LocateNoMatchSortedOrder(benchmark::State& state) {
  engine::Table& t = LoadedTable();
  t.SetFieldOrder({Barcode});
  TFormatSettings fs;
  for (auto _ : state)
    benchmark::DoNotOptimize(t.Locate(Product, "\xA4\xA4x", engine::loCaseInsensitive | engine::loPartialKey, fs));
  t.SetDefaultOrder();
}

// ---------------------------------------------------------------- memory

long ResidentBytes() {
  std::ifstream status("/proc/self/statm");
  long pages = 0, resident = 0;
  status >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// In a fresh process: resident memory that loading adds once the file's
// bytes are released, as the program releases them.
int MeasureResident(const std::string& path) {
  long before = ResidentBytes();
  std::unique_ptr<engine::Table> table;
  size_t fileSize;
  {
    std::string bytes = ReadFile(path);
    fileSize = bytes.size();
    table = std::make_unique<engine::Table>(engine::ReadPacket(bytes.data(), bytes.size()));
  }
  malloc_trim(0);
  std::printf("%ld %zu\n", ResidentBytes() - before, fileSize);
  return 0;
}

double ResidentRatio(const char* self, const std::string& path) {
  std::string command = std::string(self) + " --resident " + path;
  std::FILE* p = popen(command.c_str(), "r");
  long added = 0;
  size_t size = 1;
  if (!p || std::fscanf(p, "%ld %zu", &added, &size) != 2) size = 0;
  if (p) pclose(p);
  return size ? double(added) / double(size) : -1;
}

// Keeps the fastest repetition of each benchmark.
class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // Processor time: the machine is shared, and waiting for it is not the engine's cost.
      double seconds = run.cpu_accumulated_time / double(run.iterations);
      std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      auto it = Best.find(name);
      if (it == Best.end() || seconds < it->second) Best[name] = seconds;
    }
  }
  std::map<std::string, double> Best;
};

void Register() {
  auto heavy = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5); };
  heavy(benchmark::RegisterBenchmark("ReadAndChecksumBinary", BM_ReadAndChecksumBinary));
  heavy(benchmark::RegisterBenchmark("ReadAndLoadBinary", BM_ReadAndLoadBinary));
  for (int utf8 : {0, 1}) {
    heavy(benchmark::RegisterBenchmark("PugixmlParse", BM_PugixmlParse)->Arg(utf8));
    heavy(benchmark::RegisterBenchmark("LoadXml", BM_LoadXml)->Arg(utf8));
  }
  for (int field : {KeyInTime, Barcode, Product}) {
    heavy(benchmark::RegisterBenchmark("StdSortStringViews", BM_StdSortStringViews)->Arg(field));
    heavy(benchmark::RegisterBenchmark("AscendingFieldOrder", BM_AscendingFieldOrder)->Arg(field));
  }
  heavy(benchmark::RegisterBenchmark("BuildDescendingIndex", BM_BuildDescendingIndex));
  heavy(benchmark::RegisterBenchmark("ReselectDescendingIndex", BM_ReselectDescendingIndex));
  benchmark::RegisterBenchmark("LocateNoMatchDefaultOrder", BM_LocateNoMatchDefaultOrder)
      ->Unit(benchmark::kMillisecond)->Repetitions(3);
  benchmark::RegisterBenchmark("LocateNoMatchSortedOrder", BM_LocateNoMatchSortedOrder)
      ->Unit(benchmark::kMillisecond)->Repetitions(3);
}

void Ratio(const std::map<std::string, double>& best, const std::string& what, const std::string& measured,
           const std::string& baseline, double limit) {
  auto m = best.find(measured), b = best.find(baseline);
  if (m == best.end() || b == best.end()) return;
  double ratio = m->second / b->second;
  std::printf("  %-58s %7.2f  (limit %.2f)%s\n", what.c_str(), ratio, limit, ratio <= limit ? "" : "  OVER");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--resident") return MeasureResident(argv[2]);
  EnsureData();
  Register();
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& b = reporter.Best;
  std::printf("\nRatios against baselines of this run (%u records):\n", RecordCount());
  Ratio(b, "binary load / read file and checksum", "ReadAndLoadBinary", "ReadAndChecksumBinary", 3);
  Ratio(b, "XML load / pugixml parse (ANSI)", "LoadXml/0", "PugixmlParse/0", 3);
  Ratio(b, "XML load / pugixml parse (UTF-8)", "LoadXml/1", "PugixmlParse/1", 3);
  const char* names[] = {"KEYINTIME", "BARCODE", "PRODUCT"};
  for (int field : {KeyInTime, Barcode, Product})
    Ratio(b, std::string("ascending sort on ") + names[field] + " / std::sort of string views",
          "AscendingFieldOrder/" + std::to_string(field), "StdSortStringViews/" + std::to_string(field), 1.5);
  Ratio(b, "re-select built descending index / build it", "ReselectDescendingIndex", "BuildDescendingIndex", 0.05);
  for (const char* locate : {"LocateNoMatchDefaultOrder", "LocateNoMatchSortedOrder"})
    if (b.count(locate)) std::printf("  %-58s %7.2f ms (limit 16 ms)\n", locate, b.at(locate) * 1000);
  std::printf("  %-58s %7.2f  (limit 1.50)\n", "resident memory after binary load / file size",
              ResidentRatio(argv[0], BinaryPath()));
  std::printf("  %-58s %7.2f  (limit 1.50)\n", "resident memory after XML load / file size",
              ResidentRatio(argv[0], XmlPath()));
  std::printf("  %-58s %7.2f  (limit 1.50)\n", "resident memory after UTF-8 XML load / file size",
              ResidentRatio(argv[0], Utf8XmlPath()));
  return 0;
}
