// What this process's status file says of its memory (Linux).
#pragma once

#include <cstring>
#include <fstream>
#include <string>

// The figure of `key` ("VmRSS", "VmHWM", "RssAnon"...) in kilobytes; 0 when
// the file does not give it.
inline long StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
  return 0;
}
