// TCustomForm and TForm: a top-level window built from its form
// description, placed as designed, rescaled to the screen, with the control
// that has the focus in it (ActiveControl) and OnCreate after everything is
// built and linked.
#pragma once

#include <string_view>

#include "controls/WinControl.h"

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter,
};
extern const TIdentMap PositionIdents;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  const char* ClassName() const override { return "TCustomForm"; }

  // Reads the form description (if the class has one), rescales, aligns,
  // and then runs OnCreate, whose errors go to the error box.
  void InitializeForm();

  // The control that has, or will get when the form is active, the focus.
  // Writing it moves the focus there; "Cannot focus a disabled or invisible
  // window" when the control cannot take it.
  TWinControl* ActiveControl() const { return ActiveControl_; }
  void SetActiveControl(TWinControl* control);
  // The control that received CM_ENTER last.
  TWinControl* FocusedControl() const { return FocusedControl_; }
  // Gives `control` the focus, activating the form if need be.
  void FocusControl(TWinControl* control);
  // Called when `control` is hidden, disabled or removed: the form forgets
  // it as the active control and moves the focus away. A control being
  // removed is forgotten as the focused one at once and gets no CM_EXIT;
  // a hidden or disabled one is left like any other.
  void DefocusControl(TWinControl* control, bool removing);
  // The focus moved to `control` (by the native or by our code): CM_EXIT to
  // the controls it left, CM_ENTER to those it entered.
  void SetFocusedControl(TWinControl* control);
  bool Active() const { return Active_; }
  void SetFocus() override;
  bool CanFocus() const override;

  void Close();

  int PixelsPerInch() const { return PixelsPerInch_; }
  void SetPixelsPerInch(int pixelsPerInch) { PixelsPerInch_ = pixelsPerInch; }
  int TextHeight() const { return TextHeight_; }
  void SetTextHeight(int textHeight) { TextHeight_ = textHeight; }
  bool Scaled() const { return Scaled_; }
  void SetScaled(bool scaled) { Scaled_ = scaled; }
  // Kept for descriptions that store it; OnCreate always runs once the
  // whole form is read.
  bool OldCreateOrder() const { return OldCreateOrder_; }
  void SetOldCreateOrder(bool oldCreateOrder) { OldCreateOrder_ = oldCreateOrder; }
  TPosition Position() const { return Position_; }
  void SetPosition(TPosition position);
  bool KeyPreview() const { return KeyPreview_; }
  void SetKeyPreview(bool keyPreview) { KeyPreview_ = keyPreview; }

  // A key meant for the whole window, whichever of its controls has the
  // focus: asked before that control sees the key; true takes it. Runs
  // the window-scope command of any control of the form that has the key.
  virtual bool IsShortCut(uint16_t key, TShiftState shift);

  // The height of "0" in the form's font as the widget set measures it.
  int GetTextHeight() const;

  const TNotifyEvent& OnCreate() const { return OnCreate_; }
  void SetOnCreate(TNotifyEvent e) { OnCreate_ = std::move(e); }
  const TNotifyEvent& OnDestroy() const { return OnDestroy_; }
  void SetOnDestroy(TNotifyEvent e) { OnDestroy_ = std::move(e); }
  const TNotifyEvent& OnShow() const { return OnShow_; }
  void SetOnShow(TNotifyEvent e) { OnShow_ = std::move(e); }
  const TCloseEvent& OnClose() const { return OnClose_; }
  void SetOnClose(TCloseEvent e) { OnClose_ = std::move(e); }
  const TCloseQueryEvent& OnCloseQuery() const { return OnCloseQuery_; }
  void SetOnCloseQuery(TCloseQueryEvent e) { OnCloseQuery_ = std::move(e); }
  const TNotifyEvent& OnResize() const { return OnResize_; }
  void SetOnResize(TNotifyEvent e) { OnResize_ = std::move(e); }

  void Loaded() override;
  // The controls first, then the components without a parent.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 protected:
  friend class TWinControl;

  // The form's description in the text form the reader takes; empty for a
  // form built by code.
  virtual std::string_view FormDescription() const { return {}; }

  void InitNative() override;
  // A form is known by its caption.
  AnsiString AccessibleName() const override { return Caption(); }
  void WndProc(TMessage& message) override;
  void Resize() override;
  void TextChanged() override;

  void NativeFrameMoved(const TRect& frame) override;
  bool NativeCloseQuery() override;
  void NativeActivated() override;

 private:
  // Rescales the font to the screen's resolution and every control by the
  // measured height of "0" against the stored TextHeight.
  void ScaleToScreen();
  void ShowWindow();
  void SetWindowFocus();
  void PlaceWindow();

  TWinControl* ActiveControl_ = nullptr;
  TWinControl* FocusedControl_ = nullptr;
  bool Active_ = false;
  int PixelsPerInch_ = 96;
  int TextHeight_ = 0;
  bool Scaled_ = true;
  bool OldCreateOrder_ = false;
  TPosition Position_ = poDesigned;
  bool KeyPreview_ = false;

  TNotifyEvent OnCreate_;
  TNotifyEvent OnDestroy_;
  TNotifyEvent OnShow_;
  TCloseEvent OnClose_;
  TCloseQueryEvent OnCloseQuery_;
  TNotifyEvent OnResize_;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
  const char* ClassName() const override { return "TForm"; }
};
