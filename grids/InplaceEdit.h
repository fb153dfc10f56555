// TInplaceEdit: a read-only native edit a data grid shows over its current
// cell, so that the cell's text can be selected and copied. It closes on
// Escape, Enter, Tab, a key that moves the current record, or when the focus
// leaves it; it never changes anything.
#pragma once

#include "controls/Edit.h"

class TCustomDBGrid;

class TInplaceEdit final : public TCustomEdit {
 public:
  TInplaceEdit(TCustomDBGrid& grid);
  const char* ClassName() const override { return "TInplaceEdit"; }

 protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void DoExit() override;

 private:
  TCustomDBGrid& Grid_;
};
