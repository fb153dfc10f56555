// TWin32AccessibleEvents: what changed in a painted table, told through
// NotifyWinEvent.
#include "widgetset/win32/Win32AccessibleEvents.h"

#include "controls/AccessibleTableChildren.h"

void TWin32AccessibleEvents::SetSource(const TAccessibleTableSource* source) {
  Source_ = source;
  Announced_ = 0;
  Watch_.Forget();
  if (Source_ && Watching_) Watch_.Look(*Source_);
}

void TWin32AccessibleEvents::StartWatching() {
  if (Watching_ || !Source_) return;
  Watching_ = true;
  Watch_.Look(*Source_);
}

void TWin32AccessibleEvents::TableChanged() {
  if (!Source_ || !Watching_) return;
  const TAccessibleTableWatch::TChanges changes = Watch_.Look(*Source_);
  const TAccessibleTableChildren children(*Source_);
  for (int column : changes.RenamedTitles) Raise(EVENT_OBJECT_NAMECHANGE, children.Number(-1, column));
  if (changes.Reordered) Raise(EVENT_OBJECT_REORDER, CHILDID_SELF);
}

void TWin32AccessibleEvents::CurrentCellMoved() {
  // Before the focus has been announced there is nothing to follow: the
  // announcement will name the cell current by then.
  if (!Source_ || !Focused_ || GetFocus() != Window_) return;
  const TAccessibleTableChildren children(*Source_);
  const int current = children.Current();
  if (current == 0) return;
  if (current != Announced_) {
    AnnounceCurrent();
    return;
  }
  // The same place shows another record (the view moved by one): the
  // focused cell is renamed rather than left.
  int row = 0, column = 0;
  children.Find(current, row, column);
  AnsiString name = Source_->AccessibleCellText(row, column);
  if (name == AnnouncedName_) return;
  AnnouncedName_ = std::move(name);
  Raise(EVENT_OBJECT_NAMECHANGE, current);
}

void TWin32AccessibleEvents::FocusGained() {
  if (!Source_ || GetFocus() != Window_) return;
  Focused_ = true;
  AnnounceCurrent();
}

void TWin32AccessibleEvents::FocusLost() {
  Focused_ = false;
  Announced_ = 0;
}

void TWin32AccessibleEvents::AnnounceCurrent() {
  const TAccessibleTableChildren children(*Source_);
  const int current = children.Current();
  int row = 0, column = 0;
  if (!children.Find(current, row, column)) return;
  Announced_ = current;
  AnnouncedName_ = Source_->AccessibleCellText(row, column);
  Raise(EVENT_OBJECT_FOCUS, current);
  Raise(EVENT_OBJECT_SELECTION, current);
}
