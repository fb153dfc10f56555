// Load rounds and memory probes, in child processes.
#include "bench/LoadFigures.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/ProcessStatus.h"
#include "db/ClientDataSet.h"
#include "db/EngineLoader.h"
#include "db/IndexDefs.h"

namespace bench {

namespace {

// Reads the whole file into the memory `room(size)` gives; the size read.
template <typename Room>
size_t ReadFile(const std::string& path, Room room) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  size_t size = size_t(lseek(fd, 0, SEEK_END)), done = 0;
  char* to = room(size);
  while (done < size) {
    ssize_t n = pread(fd, to + done, size - done, off_t(done));
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  return done;
}

// Into `buffer`, which keeps its memory between calls.
void ReadInto(const std::string& path, std::vector<char>& buffer) {
  buffer.resize(ReadFile(path, [&](size_t size) {
    buffer.resize(size);
    return buffer.data();
  }));
}

uint64_t Checksum(const char* bytes, size_t size) {
  uint64_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += uint8_t(bytes[i]);
  return sum;
}

// Loads as the program does and drops the table again, untimed.
void LoadTimed(Rounds::Clock& clock, const std::string& name, const std::string& path) {
  TClientDataSet dataSet(nullptr);
  clock.Time(name, [&] { dataSet.LoadFromFile(path); });
  if (dataSet.RecordCount() == 0) std::fprintf(stderr, "engine_bench: %s loaded no records\n", path.c_str());
}

// The order the program has in force after two clicks on the first title:
// KEYINTIME descending, by its definition.
void SortDescending(TClientDataSet& dataSet) {
  dataSet.IndexDefs().Add("iKEYINTIME", "KEYINTIME", {ixDescending})->SetDescFields("KEYINTIME");
  dataSet.SetIndexName("iKEYINTIME");
}

}  // namespace

int RunLoadRounds(const std::string& binary, const std::string& xml, int rounds) {
  std::vector<char> buffer;
  uint64_t sink = 0;
  // The reused buffer takes its memory once, before the rounds.
  ReadInto(xml, buffer);
  Rounds r;
  r.Add([&](Rounds::Clock& c) {
    c.Time("read+checksum", [&] {
      ReadInto(binary, buffer);
      sink += Checksum(buffer.data(), buffer.size());
    });
  });
  r.Add([&](Rounds::Clock& c) { LoadTimed(c, "load binary", binary); });
  r.Add([&](Rounds::Clock& c) {
    // A block of new memory, as the program reads the file into.
    c.Time("fresh read+checksum", [&] {
      std::unique_ptr<char[]> block;
      size_t size = ReadFile(binary, [&](size_t n) {
        block.reset(new char[n]);
        return block.get();
      });
      sink += Checksum(block.get(), size);
    });
  });
  r.Add([&](Rounds::Clock& c) {
    // The same into a block asked for as the program asks for its own: 2 MiB
    // aligned, huge pages advised. Reading the file into new memory, as the
    // program must, costs at least this.
    c.Time("fresh huge-page read+checksum", [&] {
      constexpr size_t HugePage = size_t(2) << 20;
      void* block = nullptr;
      size_t size = ReadFile(binary, [&](size_t n) {
        if (posix_memalign(&block, HugePage, n) != 0) std::abort();
        madvise(block, n & ~(HugePage - 1), MADV_HUGEPAGE);
        return static_cast<char*>(block);
      });
      sink += Checksum(static_cast<const char*>(block), size);
      std::free(block);
    });
  });
  r.Add([&](Rounds::Clock& c) {
    c.Time("pugixml", [&] {
      ReadInto(xml, buffer);
      pugi::xml_document doc;
      sink += doc.load_buffer(buffer.data(), buffer.size(), pugi::parse_default, pugi::encoding_utf8) ? 1 : 0;
    });
  });
  r.Add([&](Rounds::Clock& c) { LoadTimed(c, "load XML", xml); });
  r.Add([&](Rounds::Clock& c) {
    // As at the start, the table's memory is new to the process: a table
    // held meanwhile keeps what earlier rounds freed from being reused, as
    // the table in use does during a re-read.
    TClientDataSet held(nullptr), dataSet(nullptr);
    held.LoadFromFile(binary);
    c.Time("load+sort", [&] {
      dataSet.LoadFromFile(binary);
      SortDescending(dataSet);
    });
  });
  r.Add([&](Rounds::Clock& c) {
    // Sorted, on the last record: the search for it in the new records
    // runs through them all.
    TClientDataSet dataSet(nullptr);
    dataSet.LoadFromFile(binary);
    SortDescending(dataSet);
    dataSet.Last();
    c.Time("re-read", [&] { dataSet.ReloadFromFile(binary); });
    if (dataSet.RecNo() != dataSet.RecordCount()) std::fprintf(stderr, "engine_bench: the re-read lost its place\n");
  });
  r.Run(rounds);
  for (const auto& [name, samples] : r.All()) {
    std::printf("%s", name.c_str());
    for (double s : samples.Seconds) std::printf("\t%.9f", s);
    std::printf("\n");
  }
  return sink == 0;
}

int RunLoadOnce(const std::string& file) {
  auto start = std::chrono::steady_clock::now();
  TClientDataSet dataSet(nullptr);
  dataSet.LoadFromFile(file);
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %d\n", seconds.count(), dataSet.RecordCount());
  return 0;
}

int RunMemoryProbe(const std::string& file) {
  // The engine's code is loaded first: it is the same for every table and
  // would count for a tenth of a small file.
  LoadRecordEngine();
  long before = StatusKilobytes("VmRSS");
  TClientDataSet dataSet(nullptr);
  dataSet.LoadFromFile(file);
  malloc_trim(0);
  long after = StatusKilobytes("VmRSS"), peak = StatusKilobytes("VmHWM");
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::printf("%ld %ld %lld\n", (after - before) * 1024, (peak - before) * 1024, (long long)in.tellg());
  return 0;
}

int RunReReadMemoryProbe(const std::string& file) {
  LoadRecordEngine();
  long before = StatusKilobytes("VmRSS");
  TClientDataSet dataSet(nullptr);
  dataSet.LoadFromFile(file);
  SortDescending(dataSet);
  malloc_trim(0);
  long old = StatusKilobytes("VmRSS");
  // Starts the peak afresh from what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  dataSet.ReloadFromFile(file);
  malloc_trim(0);
  long after = StatusKilobytes("VmRSS"), peak = StatusKilobytes("VmHWM");
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::printf("%ld %ld %ld %lld\n", (old - before) * 1024, (peak - before) * 1024, (after - before) * 1024,
              (long long)in.tellg());
  return 0;
}

int RunReReadsProbe(const std::string& file, int rereads) {
  // As the program: the engine loaded, the table sorted, nothing trimmed.
  LoadRecordEngine();
  TClientDataSet dataSet(nullptr);
  dataSet.LoadFromFile(file);
  SortDescending(dataSet);
  std::printf("%ld", StatusKilobytes("VmRSS") * 1024);
  for (int i = 0; i < rereads; ++i) {
    dataSet.ReloadFromFile(file);
    std::printf(" %ld", StatusKilobytes("VmRSS") * 1024);
  }
  std::printf("\n");
  return 0;
}

Figures LoadRounds(const std::string& self, const std::string& binary,
                                          const std::string& xml, int rounds, bool reuseMemory) {
  std::string command =
      reuseMemory ? "GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=68719476736 " : "";
  command += self + " --load-rounds " + std::to_string(rounds) + " " + binary + " " + xml;
  Figures figures;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return figures;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string name, part;
    std::getline(in, name, '\t');
    while (std::getline(in, part, '\t')) figures[name].Seconds.push_back(std::stod(part));
  }
  pclose(p);
  return figures;
}

MemoryFigures MemoryProbe(const std::string& self, const std::string& file) {
  MemoryFigures m;
  std::FILE* p = popen((self + " --memory " + file).c_str(), "r");
  if (!p) return m;
  if (std::fscanf(p, "%lf %lf %lf", &m.AddedAfterLoad, &m.PeakAdded, &m.FileBytes) != 3) m = {};
  pclose(p);
  return m;
}

}  // namespace bench

namespace bench {

ReReadMemoryFigures ReReadMemoryProbe(const std::string& self, const std::string& file) {
  ReReadMemoryFigures m;
  std::FILE* p = popen((self + " --reread-memory " + file).c_str(), "r");
  if (!p) return m;
  if (std::fscanf(p, "%lf %lf %lf %lf", &m.Table, &m.PeakAdded, &m.AddedAfter, &m.FileBytes) != 4) m = {};
  pclose(p);
  return m;
}

}  // namespace bench

namespace bench {

std::vector<double> ReReadsProbe(const std::string& self, const std::string& file, int rereads) {
  std::vector<double> sizes;
  std::FILE* p = popen((self + " --rereads " + std::to_string(rereads) + " " + file).c_str(), "r");
  if (!p) return sizes;
  double v;
  while (std::fscanf(p, "%lf", &v) == 1) sizes.push_back(v);
  pclose(p);
  return sizes;
}

}  // namespace bench
