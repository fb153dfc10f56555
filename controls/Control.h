// TControl: a visible component with bounds inside a parent, alignment, a
// font and colour that can follow the parent's, visibility, enabling, mouse
// events and synchronous messages (Perform).
#pragma once

#include <memory>

#include "classes/Component.h"
#include "classes/Events.h"
#include "classes/Font.h"
#include "classes/Graphics.h"
#include "controls/Geometry.h"
#include "controls/InputTypes.h"
#include "controls/Messages.h"
#include "controls/WidgetSet.h"

class TWinControl;
class TCustomForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
extern const TIdentMap AlignIdents;

extern const TIdentMap CursorIdents;

enum TDragMode { dmManual, dmAutomatic };
extern const TIdentMap DragModeIdents;

enum THelpType { htKeyword, htContext };
extern const TIdentMap HelpTypeIdents;

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y, bool& Accept)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDragEvent = TEvent<void(TObject* Sender, TObject*& DragObject)>;

// What a control is doing right now.
enum TControlStateFlag : uint16_t {
  csLButtonDown = 1 << 0,   // the left button went down on it (focus by mouse)
  csClicked = 1 << 1,       // a press that may become a click
};
// How a control behaves, fixed by its class.
enum TControlStyleFlag : uint16_t {
  csSetCaption = 1 << 0,    // takes its Name as Caption when named by code
  csCaptureMouse = 1 << 1,  // holds the mouse while a button is down on it
  csClickEvents = 1 << 2,   // a press and release on it is a click
  csDoubleClicks = 1 << 3,
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return Parent_; }
  virtual void SetParent(TWinControl* parent);
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  bool HasParent() const override { return true; }

  // Bounds in the parent's client coordinates (a form: its outer frame on
  // the screen).
  int Left() const { return Left_; }
  int Top() const { return Top_; }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  void SetLeft(int left) { SetBounds(left, Top_, Width_, Height_); }
  void SetTop(int top) { SetBounds(Left_, top, Width_, Height_); }
  void SetWidth(int width) { SetBounds(Left_, Top_, width, Height_); }
  void SetHeight(int height) { SetBounds(Left_, Top_, Width_, height); }
  TRect BoundsRect() const { return Bounds(Left_, Top_, Width_, Height_); }
  virtual void SetBounds(int left, int top, int width, int height);
  // The area children and drawing use, in the control's own coordinates.
  virtual TRect ClientRect() const { return Rect(0, 0, Width_, Height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  TAlign Align() const { return Align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return Visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return Enabled_; }
  void SetEnabled(bool enabled);

  TFont* Font() const { return Font_.get(); }
  bool ParentFont() const { return ParentFont_; }
  void SetParentFont(bool parentFont);
  TColor Color() const { return Color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return ParentColor_; }
  void SetParentColor(bool parentColor);

  // The caption of panels and forms, the text of edits.
  const AnsiString& Caption() const { return Text_; }
  void SetCaption(const AnsiString& caption) { SetTextBuf(caption); }

  const AnsiString& Hint() const { return Hint_; }
  void SetHint(const AnsiString& hint) { Hint_ = hint; }
  bool ShowHint() const { return ShowHint_; }
  void SetShowHint(bool showHint);
  bool ParentShowHint() const { return ParentShowHint_; }
  void SetParentShowHint(bool parentShowHint);
  TCursor Cursor() const { return Cursor_; }
  void SetCursor(TCursor cursor);
  THelpType HelpType() const { return HelpType_; }
  void SetHelpType(THelpType helpType) { HelpType_ = helpType; }
  const AnsiString& HelpKeyword() const { return HelpKeyword_; }
  void SetHelpKeyword(const AnsiString& keyword) { HelpKeyword_ = keyword; }
  int HelpContext() const { return HelpContext_; }
  void SetHelpContext(int context) { HelpContext_ = context; }
  TCursor DragCursor() const { return DragCursor_; }
  void SetDragCursor(TCursor cursor) { DragCursor_ = cursor; }
  TDragMode DragMode() const { return DragMode_; }
  void SetDragMode(TDragMode mode) { DragMode_ = mode; }
  bool Ctl3D() const { return Ctl3D_; }
  void SetCtl3D(bool ctl3D);
  bool ParentCtl3D() const { return ParentCtl3D_; }
  void SetParentCtl3D(bool parentCtl3D);

  uint16_t ControlState() const { return ControlState_; }
  uint16_t ControlStyle() const { return ControlStyle_; }

  void SetName(const AnsiString& name) override;

  // Runs the message through WndProc at once and returns its result.
  intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);

  // Scales position and size by m / d (the form's text height ratio).
  virtual void ChangeScale(int m, int d);

  // The form this control sits on, following parents; null when none.
  TCustomForm* ParentForm() const;

  // Holds or releases the mouse; the application cancels a held mouse before
  // it shows an error.
  bool MouseCapture() const;
  void SetMouseCapture(bool capture);

  const TNotifyEvent& OnClick() const { return OnClick_; }
  void SetOnClick(TNotifyEvent e) { OnClick_ = std::move(e); }
  const TNotifyEvent& OnDblClick() const { return OnDblClick_; }
  void SetOnDblClick(TNotifyEvent e) { OnDblClick_ = std::move(e); }
  const TMouseEvent& OnMouseDown() const { return OnMouseDown_; }
  void SetOnMouseDown(TMouseEvent e) { OnMouseDown_ = std::move(e); }
  const TMouseEvent& OnMouseUp() const { return OnMouseUp_; }
  void SetOnMouseUp(TMouseEvent e) { OnMouseUp_ = std::move(e); }
  const TMouseMoveEvent& OnMouseMove() const { return OnMouseMove_; }
  void SetOnMouseMove(TMouseMoveEvent e) { OnMouseMove_ = std::move(e); }
  // Drag and drop is not started by these controls; the events are kept so
  // that descriptions binding them read.
  const TDragDropEvent& OnDragDrop() const { return OnDragDrop_; }
  void SetOnDragDrop(TDragDropEvent e) { OnDragDrop_ = std::move(e); }
  const TDragOverEvent& OnDragOver() const { return OnDragOver_; }
  void SetOnDragOver(TDragOverEvent e) { OnDragOver_ = std::move(e); }
  const TEndDragEvent& OnEndDrag() const { return OnEndDrag_; }
  void SetOnEndDrag(TEndDragEvent e) { OnEndDrag_ = std::move(e); }
  const TStartDragEvent& OnStartDrag() const { return OnStartDrag_; }
  void SetOnStartDrag(TStartDragEvent e) { OnStartDrag_ = std::move(e); }

 protected:
  friend class TWinControl;

  virtual void WndProc(TMessage& message);
  virtual void SetTextBuf(const AnsiString& text);
  const AnsiString& TextBuf() const { return Text_; }
  void SetTextField(const AnsiString& text) { Text_ = text; }
  // Takes bounds the native already has (the user moved a window).
  void SetBoundsQuietly(const TRect& r) {
    Left_ = r.Left;
    Top_ = r.Top;
    Width_ = r.Width();
    Height_ = r.Height();
  }

  // The font description and colours handed to the widget set.
  TFontDesc FontDesc() const;

  // The bounds changed (before the parent realigns).
  virtual void BoundsChanged() {}
  virtual void FontChanged();
  virtual void TextChanged() {}

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);

  void SetControlStateFlag(TControlStateFlag flag, bool on);
  void SetControlStyle(uint16_t style) { ControlStyle_ = style; }

 private:
  void FontOnChange();
  void ParentFontChanged();
  void ParentColorChanged();
  void RequestAlign();

  TWinControl* Parent_ = nullptr;
  int Left_ = 0;
  int Top_ = 0;
  int Width_ = 0;
  int Height_ = 0;
  TAlign Align_ = alNone;
  bool Visible_ = true;
  bool Enabled_ = true;
  std::unique_ptr<TFont> Font_;
  bool ParentFont_ = true;
  bool FollowingParentFont_ = false;  // the font is being copied from the parent
  TColor Color_ = clWindow;
  bool ParentColor_ = false;
  AnsiString Text_;
  AnsiString Hint_;
  bool ShowHint_ = false;
  bool ParentShowHint_ = true;
  TCursor Cursor_ = crDefault;
  THelpType HelpType_ = htContext;
  AnsiString HelpKeyword_;
  int HelpContext_ = 0;
  TCursor DragCursor_ = crDrag;
  TDragMode DragMode_ = dmManual;
  bool Ctl3D_ = true;
  bool ParentCtl3D_ = true;
  uint16_t ControlState_ = 0;
  uint16_t ControlStyle_ = csCaptureMouse | csClickEvents | csDoubleClicks;

  TNotifyEvent OnClick_;
  TNotifyEvent OnDblClick_;
  TMouseEvent OnMouseDown_;
  TMouseEvent OnMouseUp_;
  TMouseMoveEvent OnMouseMove_;
  TDragDropEvent OnDragDrop_;
  TDragOverEvent OnDragOver_;
  TEndDragEvent OnEndDrag_;
  TStartDragEvent OnStartDrag_;
};

// The control that holds the mouse, if any.
TControl* CaptureControl();

// Hands the error in flight to the application's error box.
void HandleGuardedException(TObject* sender) noexcept;

// Runs `action`, handing whatever it throws to the application's error box.
// Every entry from the widget set into our code goes through it. Returns
// false when `action` threw.
template <class F>
bool Guarded(TObject* sender, F&& action) noexcept {
  try {
    action();
    return true;
  } catch (...) {
    HandleGuardedException(sender);
    return false;
  }
}
