// TInplaceEdit: the read-only box over a grid's current cell.
#include "grids/InplaceEdit.h"

#include "grids/DBGrid.h"

TInplaceEdit::TInplaceEdit(TCustomDBGrid& grid) : TCustomEdit(&grid), Grid_(grid) {
  SetAutoSize(false);
  SetReadOnly(true);
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetVisible(false);
  SetParent(&grid);
}

void TInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  switch (key) {
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_TAB:
      key = 0;
      Grid_.HideInplaceEditor();
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // The grid moves on as if the box had not been there.
      Grid_.HideInplaceEditor();
      uint16_t gridKey = key;
      key = 0;
      Grid_.KeyDown(gridKey, shift);
      break;
    }
    default:
      break;
  }
}

void TInplaceEdit::DoExit() {
  TCustomEdit::DoExit();
  if (Visible()) Grid_.PostHideInplaceEditor();
}
