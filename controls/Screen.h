// TScreen: the screen as the controls see it: its resolution and size, the
// forms that exist, the active form and the control with the focus in it.
#pragma once

#include <vector>

#include "classes/Component.h"

class TCustomForm;
class TWinControl;

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TScreen"; }

  // Logical pixels per inch, as the widget set reports them.
  int PixelsPerInch() const;
  int Width() const;
  int Height() const;

  int FormCount() const { return static_cast<int>(Forms_.size()); }
  TCustomForm* Forms(int index) const { return Forms_.at(index); }
  // The form the user works in, and the control with the keyboard focus
  // in it; null while no form is active.
  TCustomForm* ActiveForm() const { return ActiveForm_; }
  TWinControl* ActiveControl() const;

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form) { ActiveForm_ = form; }

  std::vector<TCustomForm*> Forms_;
  TCustomForm* ActiveForm_ = nullptr;
};

// The one screen object, made before the program's entry runs.
extern TScreen* Screen;
