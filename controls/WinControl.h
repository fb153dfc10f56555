// TWinControl: a control with a native counterpart that can take the focus
// and hold child controls; alignment of its children, tab order, keys, and
// the entry point for everything its native reports.
#pragma once

#include <vector>

#include "controls/Command.h"
#include "controls/Control.h"

using TKeyEvent = TEvent<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// Raised once per byte typed. Clearing Key swallows the keystroke; a native
// edit inserts what was typed, not a replaced character.
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;

class TWinControl : public TControl, protected TNativeEvents {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  const char* ClassName() const override { return "TWinControl"; }

  int ControlCount() const { return static_cast<int>(Controls_.size()); }
  TControl* Controls(int index) const { return Controls_.at(index); }
  // True for this control and everything inside it.
  bool ContainsControl(const TControl* control) const;

  // Position among the parent's children in tab order, counted from 0.
  int TabOrder() const;
  void SetTabOrder(int tabOrder);
  bool TabStop() const { return TabStop_; }
  void SetTabStop(bool tabStop) { TabStop_ = tabStop; }
  // Every control inside this one in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // The control after (or before) `current` in tab order that can take the
  // focus, wrapping around; `current` itself when it is the only one.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                               bool checkParent) const;
  // Moves the focus to the next control in tab order.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // Visible and enabled, and so is everything up to a visible, enabled form.
  virtual bool CanFocus() const;
  // The commands the control offers (its menu's entries with their keys);
  // none unless a control has some. Those of window scope are the
  // window's keys, wherever the focus is.
  virtual const TCommandList* Commands() const { return nullptr; }
  bool Focused() const;
  // A note on what the window now shows, for a reader on the control to
  // hear once, told before what describes the control. Nothing while the
  // control has not the keyboard.
  virtual void TellAccessibleNote(const AnsiString& note);
  virtual void SetFocus();

  // Names the native to assistive technology as well.
  void SetName(const AnsiString& name) override;

  bool HandleAllocated() const { return Native_ != nullptr; }
  TNativeControl* Native() const { return Native_.get(); }

  TRect ClientRect() const override;
  // Places the aligned children again; held back while alignment is
  // disabled (during reading) and done once it is enabled again.
  void Realign();
  void DisableAlign() { ++AlignLevel_; }
  void EnableAlign();

  void ChangeScale(int m, int d) override;
  void ScaleControls(int m, int d);

  void Loading() override;
  void Loaded() override;
  // Child controls the root owns, in order: what a description nests here.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

  const TNotifyEvent& OnEnter() const { return OnEnter_; }
  void SetOnEnter(TNotifyEvent e) { OnEnter_ = std::move(e); }
  const TNotifyEvent& OnExit() const { return OnExit_; }
  void SetOnExit(TNotifyEvent e) { OnExit_ = std::move(e); }
  const TKeyEvent& OnKeyDown() const { return OnKeyDown_; }
  void SetOnKeyDown(TKeyEvent e) { OnKeyDown_ = std::move(e); }
  const TKeyPressEvent& OnKeyPress() const { return OnKeyPress_; }
  void SetOnKeyPress(TKeyPressEvent e) { OnKeyPress_ = std::move(e); }
  const TKeyEvent& OnKeyUp() const { return OnKeyUp_; }
  void SetOnKeyUp(TKeyEvent e) { OnKeyUp_ = std::move(e); }

 protected:
  friend class TControl;
  friend class TCustomForm;

  // The native this control shows through, created under the parent's.
  virtual std::unique_ptr<TNativeControl> CreateNative(TNativeControl& parent);
  // Tells a new native everything it must show.
  virtual void InitNative();
  // What assistive technology calls the control: its Name.
  virtual AnsiString AccessibleName() const { return Name(); }
  // Tells the native AccessibleName again, once it may have changed.
  void AccessibleNameChanged();
  // What assistive technology reads after the name and the value: nothing
  // unless a control has more to say.
  virtual AnsiString AccessibleDescription() const { return {}; }
  // Tells the native AccessibleDescription again, once it may have changed.
  void AccessibleDescriptionChanged();
  void CreateHandle();
  void DestroyHandle();
  void AdoptNative(std::unique_ptr<TNativeControl> native);
  // Frees the child controls; a form does it while it is still whole.
  void DestroyChildControls();

  // Places the aligned children within `rect` (the client area).
  virtual void AlignControls(TRect rect);
  // The client area took a new size.
  virtual void Resize() {}
  // Controls that use Tab themselves (a grid moving between cells).
  virtual bool WantsTab() const { return false; }

  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void KeyUp(uint16_t& key, TShiftState shift);

  void WndProc(TMessage& message) override;
  void BoundsChanged() override;

  // TNativeEvents: each entry hands errors to the application.
  void NativeFocusIn(TFocusCause cause) override;
  bool NativeKeyDown(uint16_t key, TShiftState shift, TKeyPressInfo press) override;
  bool NativeKeyPress(std::string_view chars) override;
  void NativeKeyUp(uint16_t key, TShiftState shift) override;
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeMouseMove(TShiftState shift, int x, int y) override;
  void NativeResized(int clientWidth, int clientHeight) override;

 private:
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void FixupTabList();
  void NotifyControls(uint32_t msg);

  std::vector<TControl*> Controls_;    // children, in order of insertion
  std::vector<TWinControl*> TabList_;  // windowed children in tab order
  std::unique_ptr<TNativeControl> Native_;
  int TabOrder_ = -1;                  // as read, until the parent fixes its tab list
  bool TabStop_ = false;
  int AlignLevel_ = 0;
  bool AlignPending_ = false;
  bool Aligning_ = false;

  TNotifyEvent OnEnter_;
  TNotifyEvent OnExit_;
  TKeyEvent OnKeyDown_;
  TKeyPressEvent OnKeyPress_;
  TKeyEvent OnKeyUp_;
};
