// A tool run through the shell, its output read through a pipe.
#include "ToolProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

ToolResult RunTool(const std::string& path, const std::string& arguments) {
  ToolResult r{-1, {}};
  std::FILE* p = popen((path + " " + arguments + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  int status = pclose(p);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }
