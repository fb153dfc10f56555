// msaaclient: a screen reader's view of another program, through Microsoft
// Active Accessibility, for the end-to-end tests. Output is UTF-8, one JSON
// object a line.
//
//   msaaclient read HWND   the client area's accessible object: role, name,
//                          state, focus, selection, whether it has an
//                          accessible parent and the parent's role, and
//                          the role, name, description, state and place of
//                          each child a reader looks at: of a table, its
//                          titles and the cells of the rows in view (from
//                          the row under the first title on, until a row
//                          is off the screen), and the first cell of its
//                          last row as "last"; of anything else, every
//                          child. Then what lies under the focused child's
//                          middle and beside it
//   msaaclient watch PID   prints "ready", then each focus, selection, name
//                          or description change and reorder event the
//                          process raises, with the name, description and
//                          role of its object read at once; ends when its
//                          input closes
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "AccessibleRead.h"

namespace {

std::string Describe(IAccessible* object, LONG id) {
  const VARIANT child = Child(id);
  VARIANT role, state;
  VariantInit(&role);
  VariantInit(&state);
  const HRESULT roleRead = object->get_accRole(child, &role);
  const HRESULT stateRead = object->get_accState(child, &state);
  LONG x = 0, y = 0, w = 0, h = 0;
  const bool placed = object->accLocation(&x, &y, &w, &h, child) == S_OK;
  char place[96] = "null";
  if (placed) std::snprintf(place, sizeof place, "[%ld, %ld, %ld, %ld]", x, y, w, h);
  return "\"id\": " + std::to_string(id) + ", \"role\": " + Number(roleRead, role) +
         ", \"name\": " + Text([&](BSTR* t) { return object->get_accName(child, t); }) +
         ", \"description\": " + Text([&](BSTR* t) { return object->get_accDescription(child, t); }) +
         ", \"state\": " + Number(stateRead, state) + ", \"location\": " + place;
}

std::string Navigate(IAccessible* object, LONG from, LONG direction) {
  VARIANT end;
  VariantInit(&end);
  const HRESULT hr = object->accNavigate(direction, Child(from), &end);
  const std::string json = hr == S_OK ? Number(hr, end) : "null";
  VariantClear(&end);
  return json;
}

LONG StateOf(IAccessible* object, LONG id) {
  VARIANT state;
  VariantInit(&state);
  const HRESULT hr = object->get_accState(Child(id), &state);
  return SUCCEEDED(hr) && state.vt == VT_I4 ? state.lVal : 0;
}

// How many column titles a table's children begin with; 0 for anything else.
LONG Titles(IAccessible* object, LONG count) {
  if (RoleOf(object, CHILDID_SELF) != ROLE_SYSTEM_TABLE) return 0;
  LONG columns = 0;
  while (columns < count && RoleOf(object, columns + 1) == ROLE_SYSTEM_COLUMNHEADER) ++columns;
  return columns;
}

// A table holds a child for every cell of every record: a reader looks at
// its titles and at the rows on the screen, found under the first title.
std::vector<LONG> ChildrenLookedAt(IAccessible* object, LONG count) {
  std::vector<LONG> ids;
  const LONG columns = Titles(object, count);
  if (columns == 0) {
    for (LONG id = 1; id <= count; ++id) ids.push_back(id);
    return ids;
  }
  for (LONG id = 1; id <= columns; ++id) ids.push_back(id);
  LONG x = 0, y = 0, w = 0, h = 0;
  if (object->accLocation(&x, &y, &w, &h, Child(1)) != S_OK) return ids;
  VARIANT hit;
  VariantInit(&hit);
  if (object->accHitTest(x + 2, y + h + 2, &hit) != S_OK || hit.vt != VT_I4 || hit.lVal <= columns) return ids;
  for (LONG first = hit.lVal - (hit.lVal - 1) % columns; first <= count; first += columns) {
    if (StateOf(object, first) & STATE_SYSTEM_OFFSCREEN) break;
    for (LONG id = first; id < first + columns; ++id) ids.push_back(id);
  }
  return ids;
}

int Read(HWND window) {
  IAccessible* object = nullptr;
  const HRESULT hr =
      AccessibleObjectFromWindow(window, OBJID_CLIENT, AccessibleInterfaceId, reinterpret_cast<void**>(&object));
  if (FAILED(hr) || !object) {
    std::printf("{\"error\": %ld}\n", static_cast<long>(hr));
    return 1;
  }
  LONG count = 0;
  object->get_accChildCount(&count);
  VARIANT focus, selection;
  VariantInit(&focus);
  VariantInit(&selection);
  const HRESULT focusRead = object->get_accFocus(&focus);
  const HRESULT selectionRead = object->get_accSelection(&selection);
  bool hasParent = false;
  std::string parentRole = "null";
  IDispatch* parentDispatch = nullptr;
  if (object->get_accParent(&parentDispatch) == S_OK && parentDispatch) {
    IAccessible* parent = nullptr;
    if (SUCCEEDED(parentDispatch->QueryInterface(AccessibleInterfaceId, reinterpret_cast<void**>(&parent)))) {
      hasParent = true;
      VARIANT role;
      VariantInit(&role);
      parentRole = Number(parent->get_accRole(Child(CHILDID_SELF), &role), role);
      parent->Release();
    }
    parentDispatch->Release();
  }
  std::string out = "{" + Describe(object, CHILDID_SELF) + ", \"count\": " + std::to_string(count) +
                    ", \"focus\": " + Number(focusRead, focus) + ", \"selection\": " +
                    Number(selectionRead, selection) + ", \"parent\": " + (hasParent ? "true" : "false") +
                    ", \"parent_role\": " + parentRole + ", \"children\": [";
  const std::vector<LONG> ids = ChildrenLookedAt(object, count);
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", {" : "{") + Describe(object, ids[i]) + "}";
  out += "]";
  if (const LONG columns = Titles(object, count); columns > 0 && count > columns)
    out += ", \"last\": {" + Describe(object, count - columns + 1) + "}";
  if (focus.vt == VT_I4 && focus.lVal != CHILDID_SELF) {
    LONG x = 0, y = 0, w = 0, h = 0;
    VARIANT hit;
    VariantInit(&hit);
    object->accLocation(&x, &y, &w, &h, Child(focus.lVal));
    const HRESULT hitRead = object->accHitTest(x + w / 2, y + h / 2, &hit);
    out += ", \"hit\": " + Number(hitRead, hit) + ", \"right\": " + Navigate(object, focus.lVal, NAVDIR_RIGHT) +
           ", \"down\": " + Navigate(object, focus.lVal, NAVDIR_DOWN) + ", \"up\": " +
           Navigate(object, focus.lVal, NAVDIR_UP);
  }
  std::printf("%s}\n", out.c_str());
  object->Release();
  return 0;
}

const char* EventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_SELECTION: return "selection";
    case EVENT_OBJECT_NAMECHANGE: return "namechange";
    case EVENT_OBJECT_REORDER: return "reorder";
    case EVENT_OBJECT_DESCRIPTIONCHANGE: return "descriptionchange";
    default: return nullptr;
  }
}

DWORD Watched = 0;  // the process whose events are told

void CALLBACK Seen(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  const char* name = EventName(event);
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  if (!name || process != Watched) return;
  std::string read = "\"name\": null, \"description\": null, \"role\": null";
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId), &object,
                                &child) == S_OK &&
      object) {
    VARIANT role;
    VariantInit(&role);
    const HRESULT roleRead = object->get_accRole(child, &role);
    read = "\"name\": " + Text([&](BSTR* t) { return object->get_accName(child, t); }) +
           ", \"description\": " + Text([&](BSTR* t) { return object->get_accDescription(child, t); }) +
           ", \"role\": " + Number(roleRead, role);
    object->Release();
  }
  VariantClear(&child);
  std::printf("{\"event\": \"%s\", \"hwnd\": %llu, \"object\": %ld, \"child\": %ld, %s}\n", name,
              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)), static_cast<long>(objectId),
              static_cast<long>(childId), read.c_str());
  std::fflush(stdout);
}

DWORD WINAPI QuitWhenInputCloses(LPVOID mainThread) {
  char buffer[64];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<uintptr_t>(mainThread)), WM_QUIT, 0, 0);
  return 0;
}

int Watch(DWORD process) {
  Watched = process;
  // Out of context: the events come to this thread's message loop. Every
  // process's, told apart by their windows: a hook limited to one process
  // hears nothing under Wine 8.
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, Seen, 0, 0,
                                             WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (!hook) {
    std::printf("error %lu\n", GetLastError());
    return 1;
  }
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts to it
  const auto self = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(GetCurrentThreadId()));
  const HANDLE reader = CreateThread(nullptr, 0, QuitWhenInputCloses, self, 0, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  UnhookWinEvent(hook);
  if (reader) CloseHandle(reader);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 3) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring command = argv[1];
  int rc = 2;
  if (command == L"read") {
    // Said before the program is asked anything: the harness tells a stalled
    // start from a program that does not answer.
    std::printf("started\n");
    std::fflush(stdout);
    rc = Read(reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(argv[2], nullptr, 10))));
  } else if (command == L"watch") rc = Watch(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CoUninitialize();
  return rc;
}
