// TCustomLabel and TLabel: a line of text on a native label, which
// assistive technology reads by its text and hears change. It takes no
// focus and no input.
#pragma once

#include "controls/WinControl.h"

class TCustomLabel : public TWinControl {
 public:
  explicit TCustomLabel(TComponent* owner);
  const char* ClassName() const override { return "TCustomLabel"; }

  bool CanFocus() const override { return false; }

 protected:
  std::unique_ptr<TNativeControl> CreateNative(TNativeControl& parent) override;
  void InitNative() override;
  void TextChanged() override;
  AnsiString AccessibleName() const override { return Caption(); }

 private:
  TNativeLabel* NativeLabel() const { return static_cast<TNativeLabel*>(Native()); }
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  const char* ClassName() const override { return "TLabel"; }
};
