// TWin32AccessibleEvents: the announcer's answers told through
// NotifyWinEvent.
#include "widgetset/win32/Win32AccessibleEvents.h"

#include "controls/AccessibleTableChildren.h"

// Turns the announcer's answers into WinEvents for one window, naming the table itself by
// CHILDID_SELF and a place in it by its child number. The source is set here and in the announcer
// together, and without one nothing is raised.
void TWin32AccessibleEvents::SetSource(const TAccessibleTableSource* source) {
  Source_ = source;
  Announcer_.SetSource(source);
}

void TWin32AccessibleEvents::FocusGained() {
  if (!Source_ || GetFocus() != Window_) return;
  Raise(Announcer_.FocusGained());
}

void TWin32AccessibleEvents::Raise(const TAccessibleEvents& events) {
  if (!Source_ || !Window_) return;
  using TKind = TAccessibleEvent::TKind;
  const TAccessibleTableChildren children(*Source_);
  for (const TAccessibleEvent& e : events) {
    const LONG child = e.Row == TAccessibleEvent::TablePlace ? CHILDID_SELF : children.Number(e.Row, e.Column);
    // CHILDID_SELF is 0 as well, so a place that has no child number is dropped here; otherwise
    // its event would be told of the whole table.
    if (e.Row != TAccessibleEvent::TablePlace && child == 0) continue;
    DWORD event = 0;
    switch (e.Kind) {
      case TKind::Focus: event = EVENT_OBJECT_FOCUS; break;
      case TKind::Selection: event = EVENT_OBJECT_SELECTION; break;
      case TKind::NameChanged: event = EVENT_OBJECT_NAMECHANGE; break;
      case TKind::DescriptionChanged: event = EVENT_OBJECT_DESCRIPTIONCHANGE; break;
      case TKind::RowsReset: event = EVENT_OBJECT_REORDER; break;
    }
    NotifyWinEvent(event, Window_, OBJID_CLIENT, child);
  }
}
