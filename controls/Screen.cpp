// TScreen: forms, the active form and its focused control.
#include "controls/Screen.h"

#include <algorithm>

#include "controls/Form.h"
#include "controls/WidgetSet.h"

// Made once and never freed: forms may outlive any static order of
// destruction, and the process ends right after the loop.
TScreen* Screen = new TScreen(nullptr);

int TScreen::PixelsPerInch() const { return WidgetSet().ScreenPixelsPerInch(); }
int TScreen::Width() const { return WidgetSet().ScreenSize().Width; }
int TScreen::Height() const { return WidgetSet().ScreenSize().Height; }

TWinControl* TScreen::ActiveControl() const {
  return ActiveForm_ ? ActiveForm_->FocusedControl() : nullptr;
}

void TScreen::AddForm(TCustomForm* form) { Forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  Forms_.erase(std::remove(Forms_.begin(), Forms_.end(), form), Forms_.end());
  if (ActiveForm_ == form) ActiveForm_ = nullptr;
}
