// A tool of this build run as a user runs it, with what it printed
// (ToolProcess_<platform>.cpp).
#pragma once

#include <string>

struct ToolResult {
  int ExitCode;        // -1 where the tool could not be started or did not exit
  std::string Output;  // standard output and standard error together, lines ending in LF
};

// Runs the program at `path` (named without the system's ending for
// programs) with `arguments`, written as on a command line.
ToolResult RunTool(const std::string& path, const std::string& arguments);

// This process's number, to keep the files of runs at the same time apart.
unsigned long ProcessNumber();
