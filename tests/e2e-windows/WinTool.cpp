// wintool: what the end-to-end tests need from inside Wine. Lists windows
// with their class, text and rectangle, and a table as a screen reader
// reads it; posts characters and close requests; holds a file open with no
// sharing; tells the system's text for an error code; reads the clipboard;
// lists a process's modules. Output is UTF-8, one JSON object a line.
//
//   wintool serve                   says "started", then for each line "list" on
//                                   its input lists as below and says "end"
//                                   (a Wine start costs a quarter second, a
//                                   list from a helper already running a few
//                                   milliseconds)
//   wintool list                    every top-level window and its children;
//                                   an edit's selection; for a window whose
//                                   accessible object is a table: its column
//                                   titles, its current cell (the focused
//                                   child, else the selected one) and that
//                                   cell's row
//   wintool chars HWND HEX...       posts WM_CHAR for each UTF-16 unit given in hex
//   wintool close HWND              posts WM_CLOSE
//   wintool hold PATH               opens PATH with no sharing, prints "held", waits for stdin to close
//   wintool errortext CODE          the system's text for a Win32 error code
//   wintool clipboard               the clipboard's Unicode text, and its ANSI text's bytes in hex
//   wintool modules PID             the path of each module the process has loaded
#include <windows.h>
#include <oleacc.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "AccessibleRead.h"

namespace {

// The text a window answers with, asked of it as another program would
// ask: GetWindowText would read only the caption kept by the system.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           2000, &copied))
    return {};
  text.resize(copied);
  return text;
}

// An edit's selection as [start, end], asked as another program would.
std::string SelectionOf(HWND window, const std::wstring& className) {
  if (_wcsicmp(className.c_str(), L"Edit") != 0) return {};
  DWORD start = 0, end = 0;
  if (!SendMessageTimeoutW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end),
                           SMTO_ABORTIFHUNG, 2000, nullptr))
    return {};
  return ", \"selection\": [" + std::to_string(start) + ", " + std::to_string(end) + "]";
}

// The child that is the table's current cell: the focused one, else the
// selected one; 0 for none.
LONG CurrentChild(IAccessible* table) {
  for (auto ask : {&IAccessible::get_accFocus, &IAccessible::get_accSelection}) {
    VARIANT child;
    VariantInit(&child);
    const HRESULT hr = (table->*ask)(&child);
    const LONG id = hr == S_OK && child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
    VariantClear(&child);
    if (id != CHILDID_SELF) return id;
  }
  return 0;
}

// A table as a screen reader reads it: the column titles are its first
// children, then the cells row by row; the current cell and its row.
std::string TableOf(HWND window, const std::wstring& className) {
  if (className != L"QuillmarkPaintBox") return {};
  IAccessible* table = ClientObject(window);
  if (!table) return {};
  std::string out;
  if (RoleOf(table, CHILDID_SELF) == ROLE_SYSTEM_TABLE) {
    LONG count = 0;
    table->get_accChildCount(&count);
    LONG columns = 0;
    std::string titles;
    while (columns < count && RoleOf(table, columns + 1) == ROLE_SYSTEM_COLUMNHEADER) {
      titles += (columns ? ", " : "") + NameOf(table, columns + 1);
      ++columns;
    }
    const LONG current = CurrentChild(table);
    std::string row = "null", name = "null";
    if (current > columns && columns > 0) {
      name = NameOf(table, current);
      const LONG first = current - (current - 1) % columns;
      row = "[";
      for (LONG id = first; id < first + columns; ++id) row += (id > first ? ", " : "") + NameOf(table, id);
      row += "]";
    }
    out = ", \"table\": {\"titles\": [" + titles + "], \"current\": " + name + ", \"current_id\": " +
          std::to_string(current) + ", \"row\": " + row + "}";
  }
  table->Release();
  return out;
}

void Print(HWND window, HWND top) {
  wchar_t className[256] = L"";
  GetClassNameW(window, className, 256);
  RECT r{};
  GetWindowRect(window, &r);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::printf("{\"hwnd\": %llu, \"top\": %llu, \"pid\": %lu, \"class\": %s, \"text\": %s, \"x\": %ld, \"y\": %ld, "
              "\"width\": %ld, \"height\": %ld, \"visible\": %s, \"enabled\": %s, \"focused\": %s%s%s}\n",
              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)),
              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(top)), pid, Json(className).c_str(),
              Json(TextOf(window)).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
              IsWindowVisible(window) ? "true" : "false", IsWindowEnabled(window) ? "true" : "false",
              [&] {
                GUITHREADINFO info{};
                info.cbSize = sizeof info;
                return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == window;
              }() ? "true" : "false",
              SelectionOf(window, className).c_str(), TableOf(window, className).c_str());
}

BOOL CALLBACK PrintChild(HWND window, LPARAM top) {
  Print(window, reinterpret_cast<HWND>(top));
  return TRUE;
}

BOOL CALLBACK PrintTop(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  Print(window, window);
  EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(window));
  return TRUE;
}

HWND ParseWindow(const wchar_t* text) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(text, nullptr, 10)));
}

int Hold(const wchar_t* path) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("error %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  // Until whoever started us closes our input.
  char buffer[64];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  CloseHandle(file);
  return 0;
}

int ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::printf("%s\n", Json(text ? text : L"").c_str());
  LocalFree(text);
  return 0;
}

// Each format as the system holds it, without asking it to convert one
// into the other: what the program put there itself.
int Clipboard() {
  if (!OpenClipboard(nullptr)) return 1;
  std::wstring unicode;
  std::string ansiHex;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT))
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      unicode = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
  if (IsClipboardFormatAvailable(CF_TEXT))
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      for (const char* c = static_cast<const char*>(GlobalLock(data)); *c; ++c) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*c));
        ansiHex += hex;
      }
      GlobalUnlock(data);
    }
  CloseClipboard();
  std::printf("{\"unicode\": %s, \"ansi\": \"%s\"}\n", Json(unicode).c_str(), ansiHex.c_str());
  return 0;
}

int Modules(DWORD pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return 1;
  std::vector<HMODULE> modules(512);
  DWORD needed = 0;
  const bool listed = EnumProcessModules(process, modules.data(), modules.size() * sizeof(HMODULE), &needed);
  for (size_t i = 0; listed && i < needed / sizeof(HMODULE) && i < modules.size(); ++i) {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameExW(process, modules[i], path, MAX_PATH * 4);
    if (n) std::printf("%s\n", Json(path, n).c_str());
  }
  CloseHandle(process);
  return listed ? 0 : 1;
}

// Every window as `list` prints them, the apartment set up for the
// table's accessible object and torn down after, as a helper started for
// the one list would.
void ListWindows() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EnumWindows(PrintTop, 0);
  CoUninitialize();
}

// Lists for each "list" line of the input until it closes.
int Serve() {
  std::printf("started\n");
  std::fflush(stdout);
  std::string line;
  char c = 0;
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &read, nullptr) && read == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line == "list") ListWindows();
    std::printf("end\n");
    std::fflush(stdout);
    line.clear();
  }
  return 0;
}

}  // namespace

int main() {
  // Windows of a program that scales itself are read in real pixels, at any
  // resolution of the system.
  SetProcessDPIAware();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  const std::wstring command = argv[1];
  if (command == L"list") {
    // Said before any window is asked: the harness tells a stalled start
    // from a window that does not answer.
    std::printf("started\n");
    std::fflush(stdout);
    ListWindows();
    return 0;
  }
  if (command == L"serve") return Serve();
  if (command == L"chars" && argc >= 3) {
    const HWND window = ParseWindow(argv[2]);
    for (int i = 3; i < argc; ++i) PostMessageW(window, WM_CHAR, std::wcstoul(argv[i], nullptr, 16), 1);
    return 0;
  }
  if (command == L"close" && argc == 3) return PostMessageW(ParseWindow(argv[2]), WM_CLOSE, 0, 0) ? 0 : 1;
  if (command == L"hold" && argc == 3) return Hold(argv[2]);
  if (command == L"errortext" && argc == 3) return ErrorText(std::wcstoul(argv[2], nullptr, 10));
  if (command == L"clipboard") return Clipboard();
  if (command == L"modules" && argc == 3) return Modules(std::wcstoul(argv[2], nullptr, 10));
  return 2;
}
