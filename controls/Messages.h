// Control messages, dispatched synchronously with TControl::Perform.
#pragma once

#include <cstdint>

struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

enum : uint32_t {
  CM_BASE = 0xB000,
  CM_ENTER = CM_BASE + 1,            // the control received the focus within its form
  CM_EXIT = CM_BASE + 2,             // the control lost the focus within its form
  CM_CHANGED = CM_BASE + 3,          // an edit's text changed (before OnChange)
  CM_FONTCHANGED = CM_BASE + 4,      // the control's own font changed
  CM_PARENTFONTCHANGED = CM_BASE + 5,  // the parent's font changed
  CM_COLORCHANGED = CM_BASE + 6,
  CM_PARENTCOLORCHANGED = CM_BASE + 7,
  CM_TEXTCHANGED = CM_BASE + 8,      // Caption / Text changed
  CM_VISIBLECHANGED = CM_BASE + 9,
  CM_ENABLEDCHANGED = CM_BASE + 10,
  CM_CANCELMODE = CM_BASE + 11,      // drop any mouse mode (a drag, a resize) at once
  CM_CURSORCHANGED = CM_BASE + 12,
};
