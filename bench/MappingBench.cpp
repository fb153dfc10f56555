// Decoding a packet from a read-only mapping of its file against decoding it
// from a copy in a block of our own (2 MiB aligned, huge pages advised and
// mapped ahead, as the copy path reads it). Each load runs in a fresh child
// process, so that each starts with the memory a start has; the two ways
// alternate, and each figure is the best and the median of its rounds.
//
//   mapping_bench PACKET [--rounds R]
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ProcessStatus.h"
#include "db/EngineLoader.h"
#include "rtl/PageAdvice.h"

namespace {

struct Figures {
  double ReadMs = 0;      // the copy's read, or the mapping with its pages populated
  double DecodeMs = 0;    // the engine's OpenPacket
  double PeakMb = 0;      // peak resident memory added over the child's start
  double AnonMb = 0;      // anonymous memory added, with the table and the bytes still held
  long Records = 0;
};

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// One load, `mapped` or copied, in the calling process.
Figures LoadOnce(const char* path, bool mapped) {
  engine::IRecordEngine& engine = LoadRecordEngine();
  const long rssBefore = StatusKilobytes("VmRSS"), anonBefore = StatusKilobytes("RssAnon");
  Figures f;
  auto t0 = std::chrono::steady_clock::now();
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) std::abort();
  const size_t size = size_t(info.st_size);
  void* bytes = nullptr;
  if (mapped) {
    bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (bytes == MAP_FAILED) std::abort();
  } else {
    if (posix_memalign(&bytes, HugePageSize, size) != 0) std::abort();
    AdviseHugePages(bytes, size);
    MapAheadForWriting(bytes, size);
    for (size_t done = 0; done < size;) {
      ssize_t n = pread(fd, static_cast<char*>(bytes) + done, size - done, off_t(done));
      if (n <= 0) std::abort();
      done += size_t(n);
    }
  }
  auto t1 = std::chrono::steady_clock::now();
  std::unique_ptr<engine::ITable> table = engine.OpenPacket(bytes, size);
  auto t2 = std::chrono::steady_clock::now();
  f.AnonMb = double(StatusKilobytes("RssAnon") - anonBefore) / 1024;
  f.Records = table->RecordCount();
  if (mapped) munmap(bytes, size);
  else std::free(bytes);
  close(fd);
  f.PeakMb = double(StatusKilobytes("VmHWM") - rssBefore) / 1024;
  f.ReadMs = Ms(t0, t1);
  f.DecodeMs = Ms(t1, t2);
  return f;
}

Figures InChild(const char* path, bool mapped) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::abort();
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    Figures f = LoadOnce(path, mapped);
    ssize_t n = write(pipeFds[1], &f, sizeof f);
    _exit(n == ssize_t(sizeof f) ? 0 : 1);
  }
  close(pipeFds[1]);
  Figures f;
  ssize_t n = read(pipeFds[0], &f, sizeof f);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (n != ssize_t(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "mapping_bench: a %s load failed\n", mapped ? "mapped" : "copied");
    std::exit(1);
  }
  return f;
}

double Best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Print(const char* what, const std::vector<double>& copied, const std::vector<double>& mapped) {
  std::printf("%-22s copy %8.1f (%8.1f)   map %8.1f (%8.1f)   map/copy %.2f (%.2f)\n", what, Best(copied),
              Median(copied), Best(mapped), Median(mapped), Best(mapped) / Best(copied),
              Median(mapped) / Median(copied));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mapping_bench PACKET [--rounds R]\n");
    return 2;
  }
  const char* path = argv[1];
  int rounds = 9;
  if (argc >= 4 && std::strcmp(argv[2], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[3]));
  // The file's pages into the page cache, and the engine's library read
  // once, before anything is timed.
  InChild(path, false);
  InChild(path, true);
  std::vector<double> read[2], decode[2], total[2], peak[2], anon[2];
  long records = 0;
  for (int r = 0; r < rounds; ++r) {
    for (int way = 0; way < 2; ++way) {
      // Which way goes first alternates too.
      bool mapped = (way + r) % 2 == 1;
      Figures f = InChild(path, mapped);
      records = f.Records;
      read[mapped].push_back(f.ReadMs);
      decode[mapped].push_back(f.DecodeMs);
      total[mapped].push_back(f.ReadMs + f.DecodeMs);
      peak[mapped].push_back(f.PeakMb);
      anon[mapped].push_back(f.AnonMb);
    }
  }
  std::printf("%s: %ld records, %d rounds each way, best (median)\n", path, records, rounds);
  Print("read or map, ms", read[0], read[1]);
  Print("decode, ms", decode[0], decode[1]);
  Print("read+decode, ms", total[0], total[1]);
  Print("peak RSS added, MiB", peak[0], peak[1]);
  Print("anon added, MiB", anon[0], anon[1]);
  return 0;
}
