// The WinEvents a painted table raises for screen readers, each naming a
// child by its number (TAccessibleTableChildren): focus and selection on
// the current cell when the control gains the keyboard and whenever the
// cell moves while it has it; a name change for a title whose text
// changed; a reorder when the records in view change.
#pragma once

#include "controls/AccessibleTableWatch.h"
#include "widgetset/win32/Win32Api.h"

class TWin32AccessibleEvents {
 public:
  // The control's window, once made.
  void SetWindow(HWND window) { Window_ = window; }

  // The table told of; null: none, and nothing is raised.
  void SetSource(const TAccessibleTableSource* source);
  // Changes of texts are told from the first time a client read the
  // table: nobody can have read what changed before.
  void StartWatching();

  void TableChanged();
  void CurrentCellMoved();
  void FocusGained();
  void FocusLost();

 private:
  void Raise(DWORD event, LONG child) { NotifyWinEvent(event, Window_, OBJID_CLIENT, child); }
  void AnnounceCurrent();

  HWND Window_ = nullptr;
  const TAccessibleTableSource* Source_ = nullptr;
  bool Watching_ = false;
  TAccessibleTableWatch Watch_;
  // From the focus announced until it is lost.
  bool Focused_ = false;
  // The cell last announced as focused, and its text then; 0: none yet.
  LONG Announced_ = 0;
  AnsiString AnnouncedName_;
};
