// What assistive technology hears follows the keyboard focus: every
// accessibility event of the application passes through here on its way to
// the platform's bridge.
// - The focus on a control that shows a table is the focus on its current
//   cell, with the cell as the table's active descendant: the control's
//   announcer tells it, and Qt's own focus event on the table is dropped.
// - An edit without the focus raises no text, caret or selection events
//   (refreshing it from a record is no typing). An edit that has just taken
//   the focus tells its caret and selection only once its focus is
//   announced, so that a screen reader hears the focus move first.
// - A change of description goes out with its new text (see
//   QtAccessibleDescription.h).
#pragma once

// Installed once the application exists.
void InstallAccessibleFocusFilter();

// While one lives, a popup menu of ours is up: its window's activation,
// which the window system may take away and give back meanwhile, is not
// told (a reader would speak the window's name between the menu's
// entries).
class TMenuUp {
 public:
  TMenuUp();
  ~TMenuUp();
  TMenuUp(const TMenuUp&) = delete;
  TMenuUp& operator=(const TMenuUp&) = delete;
};
