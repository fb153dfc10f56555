// The WinEvents a painted table raises for screen readers: what its
// announcer (TAccessibleAnnouncer) answers, each event naming a child by
// its number (TAccessibleTableChildren).
#pragma once

#include "controls/AccessibleAnnouncer.h"
#include "widgetset/win32/Win32Api.h"

class TWin32AccessibleEvents {
 public:
  // The control's window, once made.
  void SetWindow(HWND window) { Window_ = window; }

  // The table told of; null: none, and nothing is raised.
  void SetSource(const TAccessibleTableSource* source);
  // Changes are told from the first time a client read the table: nobody
  // can have read what changed before.
  void StartWatching() { Announcer_.StartWatching(); }
  // What the states of the table's places say.
  const TAccessibleAnnouncer& Announcer() const { return Announcer_; }

  void TableChanged() { Raise(Announcer_.TableChanged()); }
  void CurrentCellMoved() { Raise(Announcer_.CurrentCellMoved()); }
  // Once the system has told of the control's own focus.
  void FocusGained();
  void FocusLost() { Announcer_.FocusLost(); }
  void HeaderActionBegins(int column) { Raise(Announcer_.HeaderActionBegins(column)); }
  void HeaderActionEnds() { Raise(Announcer_.HeaderActionEnds()); }
  void NoteTold(const AnsiString& note) { Raise(Announcer_.NoteTold(note)); }

 private:
  void Raise(const TAccessibleEvents& events);

  HWND Window_ = nullptr;
  const TAccessibleTableSource* Source_ = nullptr;
  TAccessibleAnnouncer Announcer_;
};
