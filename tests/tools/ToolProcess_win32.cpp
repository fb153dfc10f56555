// A tool started directly with CreateProcess, its output read through a
// pipe; starts that Wine fails are tried again, and counted.
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

namespace {

// Starts of the tool that failed and were tried again, told at the end of
// the run so that a rise shows.
int RetriedStarts = 0;

class TRetriedStartsReport : public testing::Environment {
 public:
  void TearDown() override { std::printf("cdstool starts tried again after Wine failed them: %d\n", RetriedStarts); }
};
const testing::Environment* const RetriedStartsReport =
    testing::AddGlobalTestEnvironment(new TRetriedStartsReport);

}  // namespace

ToolResult RunTool(const std::string& path, const std::string& arguments) {
  ToolResult r{-1, {}};
  // The tool is started directly, without cmd.exe between: under Wine the
  // shell now and then failed to find the program (exit 9009).
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return r;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::string line = "\"" + path + ".exe\" " + arguments;
  PROCESS_INFORMATION process{};
  // Under Wine a start now and then fails right after another process
  // ended, with ERROR_INTERNAL_ERROR (1359, seen once in 40 runs of these
  // tests on a loaded machine): Wine's own fault, since the same start goes
  // through when tried again. That error alone is tried a few times before
  // the test fails, and each retry is counted at the end of the run; any
  // other failure (a missing file or library) fails the test at once.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt) Sleep(200);
    started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process);
    if (!started) {
      error = GetLastError();
      std::fprintf(stderr, "starting %s failed with error %lu\n", line.c_str(), static_cast<unsigned long>(error));
      if (error != ERROR_INTERNAL_ERROR) break;
      if (attempt + 1 < 5) ++RetriedStarts;
    }
  }
  CloseHandle(writeEnd);
  if (started) {
    char buf[4096];
    DWORD n;
    while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) r.Output.append(buf, n);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    r.ExitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    r.Output = "cannot start " + line + " (error " + std::to_string(error) + ")";
  }
  CloseHandle(readEnd);
  // The tool's standard output is in text mode, as a console program's
  // is on Windows: each line ends in CR LF.
  std::string lines;
  for (size_t i = 0; i < r.Output.size(); ++i)
    if (!(r.Output[i] == '\r' && i + 1 < r.Output.size() && r.Output[i + 1] == '\n')) lines += r.Output[i];
  r.Output = lines;
  return r;
}

unsigned long ProcessNumber() { return GetCurrentProcessId(); }
