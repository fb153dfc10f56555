// TCustomForm: creation from the description, scaling, placement, showing,
// focus bookkeeping and closing.
#include "controls/Form.h"

#include "classes/FormReader.h"
#include "controls/Application.h"
#include "controls/CommandKeys.h"
#include "controls/Publish.h"
#include "controls/Screen.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

// Builds a top-level window from its stored description and keeps its scale, place, visibility and
// focus. InitializeForm reads the description, Loaded scales the contents and places the window,
// and OnCreate runs before ShowWindow. Focus is held in two fields: ActiveControl_ is the control
// the form wants focused, FocusedControl_ the one last told so. SetWindowFocus carries the first
// over to the native and to SetFocusedControl, which sends the enter and exit messages.
static constexpr TIdentMapEntry PositionNames[] = {
    {poDesigned, "poDesigned"},           {poDefault, "poDefault"},
    {poDefaultPosOnly, "poDefaultPosOnly"}, {poDefaultSizeOnly, "poDefaultSizeOnly"},
    {poScreenCenter, "poScreenCenter"},   {poDesktopCenter, "poDesktopCenter"},
    {poMainFormCenter, "poMainFormCenter"}, {poOwnerFormCenter, "poOwnerFormCenter"}};
const TIdentMap PositionIdents = PositionNames;

static const TRegisterClass<TCustomForm, TWinControl> CustomFormClass("TCustomForm",
                                                                      [](TClassBuilder<TCustomForm>&) {});
static const TRegisterClass<TForm, TCustomForm> FormClass("TForm", [](TClassBuilder<TForm>& c) {
  c.Component("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
  c.String("Caption", &TForm::Caption, &TForm::SetCaption);
  PublishFontAndColor(c, clBtnFace, false);
  c.Boolean("Enabled", &TForm::Enabled, &TForm::SetEnabled, true);
  c.Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview, false);
  c.Boolean("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder);
  c.Integer("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch);
  c.Enum("Position", PositionIdents, &TForm::Position, &TForm::SetPosition, poDesigned);
  c.Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled, true);
  c.Integer("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight);
  c.Boolean("Visible", &TForm::Visible, &TForm::SetVisible, false);
  c.Event("OnClick", &TForm::OnClick, &TForm::SetOnClick);
  c.Event("OnClose", &TForm::OnClose, &TForm::SetOnClose);
  c.Event("OnCloseQuery", &TForm::OnCloseQuery, &TForm::SetOnCloseQuery);
  c.Event("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate);
  c.Event("OnDestroy", &TForm::OnDestroy, &TForm::SetOnDestroy);
  c.Event("OnKeyDown", &TForm::OnKeyDown, &TForm::SetOnKeyDown);
  c.Event("OnKeyPress", &TForm::OnKeyPress, &TForm::SetOnKeyPress);
  c.Event("OnKeyUp", &TForm::OnKeyUp, &TForm::SetOnKeyUp);
  c.Event("OnResize", &TForm::OnResize, &TForm::SetOnResize);
  c.Event("OnShow", &TForm::OnShow, &TForm::SetOnShow);
});

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(ControlStyle() | csSetCaption);
  SetVisible(false);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  SetColor(clBtnFace);
  Screen->AddForm(this);
  // Without a widget set the form exists with no native window, so later code tests Native() or
  // HasWidgetSet() before using either.
  if (HasWidgetSet()) AdoptNative(WidgetSet().CreateWindow(*this));
}

TCustomForm::~TCustomForm() {
  // Set first: SetFocusedControl and DefocusControl return at once under this flag, so no focus
  // moves while the children go. OnDestroy still finds every child alive.
  SetStateFlag(csDestroying, true);
  Guarded(this, [&] { OnDestroy_(this); });
  ActiveControl_ = nullptr;
  FocusedControl_ = nullptr;
  DestroyChildControls();
  Screen->RemoveForm(this);
  Application->FormDestroyed(this);
}

// ---- Creation ------------------------------------------------------------

void TCustomForm::InitializeForm() {
  // FormDescription is virtual, so it is read here and not in the constructor, where the call
  // would reach the base version and its empty text. Errors from the reading itself leave this
  // method; only OnCreate is guarded.
  const std::string_view description = FormDescription();
  if (!description.empty()) ReadComponentText(*this, description);
  // Errors leaving OnCreate are shown at once; the creation goes on.
  Guarded(this, [&] { OnCreate_(this); });
  if (Visible()) ShowWindow();
}

void TCustomForm::Loaded() {
  // The setters of the scaling properties only store, and SetPosition does not place while
  // loading, so both steps run here once, whatever the order of the properties in the description.
  ScaleToScreen();
  PlaceWindow();
  TWinControl::Loaded();
}

namespace {
// The first window-scope command for the key among `control` and the
// controls inside it, in their order.
const TCommand* WindowCommandForKey(const TWinControl& control, uint16_t key, TShiftState shift) {
  // A control's own commands come before those inside it, and an earlier child's whole subtree
  // before the next child. When several commands share a key, the first in that order wins.
  if (const TCommandList* commands = control.Commands()) {
    if (const TCommand* command = commands->ForKey(key, shift, TCommandScope::Window)) return command;
  }
  for (int i = 0; i < control.ControlCount(); ++i) {
    const auto* child = dynamic_cast<const TWinControl*>(control.Controls(i));
    const TCommand* command = child ? WindowCommandForKey(*child, key, shift) : nullptr;
    if (command) return command;
  }
  return nullptr;
}
}  // namespace

bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift) {
  const TCommand* command = WindowCommandForKey(*this, key, shift);
  if (!command) return false;
  // The key counts as taken even when this press may not run the command, so the focused control
  // does not get it either.
  if (CurrentKeyPressMayRunCommand()) command->Run();
  return true;
}

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TWinControl::GetChildren(proc, root);
  if (root == this) TComponent::GetChildren(proc, root);
}

int TCustomForm::GetTextHeight() const { return WidgetSet().FontMetrics(FontDesc()).Height; }

void TCustomForm::ScaleToScreen() {
  // A TextHeight of 0 means none was stored, so there is nothing to scale against. The widget set
  // is needed for both the resolution and the measuring.
  if (!Scaled_ || TextHeight_ <= 0 || !HasWidgetSet()) return;
  const int screenPixelsPerInch = Screen->PixelsPerInch();
  // The font changes before the text is measured below. Going from 96 to 120 pixels per inch, a
  // height of -11 becomes -13.75, rounded to -14.
  if (PixelsPerInch_ > 0 && PixelsPerInch_ != screenPixelsPerInch)
    Font()->SetHeight(MulDiv(Font()->Height(), screenPixelsPerInch, PixelsPerInch_));
  PixelsPerInch_ = screenPixelsPerInch;
  // The window's own bounds stay as stored; only what is inside follows
  // the text.
  const int measured = GetTextHeight();
  // With 13 stored and 16 measured, the controls are scaled by 16/13. Keeping the new height stops
  // a second call from scaling them again.
  if (measured != TextHeight_) {
    ScaleControls(measured, TextHeight_);
    TextHeight_ = measured;
  }
}

void TCustomForm::SetPosition(TPosition position) {
  // Setting the same position again does not recentre a form that has been moved since.
  if (Position_ == position) return;
  Position_ = position;
  if (!HasState(csLoading)) PlaceWindow();
}

void TCustomForm::PlaceWindow() {
  TRect area;
  switch (Position_) {
    case poScreenCenter:
    case poDesktopCenter:
      if (!HasWidgetSet()) return;
      area = Bounds(0, 0, Screen->Width(), Screen->Height());
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      // An owner that is not a form gives null here, and the stored bounds then stand, as they do
      // when the main form is this one.
      const TCustomForm* around = Position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner())
                                                                 : Application->MainForm();
      if (!around || around == this) return;
      area = around->BoundsRect();
      break;
    }
    default:
      // Designed, and the default placements, which no window system here
      // chooses for us: the stored bounds stand.
      return;
  }
  // A 320 by 240 form on a 1920 by 1080 screen lands at 800, 420. A form larger than the area gets
  // a negative offset and sticks out evenly on both sides.
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
            Width(), Height());
}

// ---- Native window -------------------------------------------------------

void TCustomForm::InitNative() {
  TWinControl::InitNative();
  // TextChanged skips the native while there is none, so a caption set earlier is handed over
  // here.
  static_cast<TNativeWindow*>(Native())->SetCaption(Caption());
}

void TCustomForm::TextChanged() {
  if (Native()) static_cast<TNativeWindow*>(Native())->SetCaption(Caption());
  AccessibleNameChanged();
}

void TCustomForm::Resize() { OnResize_(this); }

void TCustomForm::WndProc(TMessage& message) {
  if (message.Msg == CM_VISIBLECHANGED) {
    if (Visible()) {
      // A form stored visible appears once it is created (InitializeForm).
      if (!HasState(csLoading)) ShowWindow();
    } else {
      if (Native()) Native()->SetVisible(false);
      Active_ = false;
      // ActiveControl_ and FocusedControl_ stay as they are, so a form shown again with the same
      // control gives it the focus without a new CM_ENTER.
      if (Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    }
    return;
  }
  TWinControl::WndProc(message);
}

void TCustomForm::ShowWindow() {
  // OnShow sees the form about to appear, not yet on the screen.
  OnShow_(this);
  if (Native()) {
    Native()->SetVisible(true);
    static_cast<TNativeWindow*>(Native())->Activate();
  }
  Active_ = true;
  Screen->SetActiveForm(this);
  // An ActiveControl chosen earlier, even in OnShow, is kept. If the search finds nothing,
  // SetWindowFocus falls back to the form itself.
  if (!ActiveControl_) ActiveControl_ = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

void TCustomForm::NativeFrameMoved(const TRect& frame) {
  Guarded(this, [&] {
    SetBoundsQuietly(frame);
    Realign();
  });
}

bool TCustomForm::NativeCloseQuery() {
  Guarded(this, [&] { Close(); });
  // Our code hides the window or ends the program itself.
  return false;
}

void TCustomForm::NativeActivated() {
  Guarded(this, [&] {
    // An activation reported for a hidden form is ignored; it would otherwise become the screen's
    // active form again.
    if (!Visible()) return;
    Active_ = true;
    Screen->SetActiveForm(this);
  });
}

void TCustomForm::Close() {
  bool canClose = true;
  OnCloseQuery_(this, canClose);
  if (!canClose) return;
  TCloseAction action = caHide;
  OnClose_(this, action);
  // This comes before the main form test, so OnClose can keep the main form open and the program
  // running.
  if (action == caNone) return;
  // Closing the main form ends the program, without asking. Any other form
  // is hidden: there is no minimising or deferred freeing here.
  if (Application->MainForm() == this) Application->Terminate();
  else Hide();
}

// ---- Focus ---------------------------------------------------------------

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled()) throw EInvalidOperation(rtlconsts::SCannotFocus);
  if (Native()) static_cast<TNativeWindow*>(Native())->Activate();
  // Set here as well as in NativeActivated, so that a form without a native window becomes active
  // too.
  Active_ = true;
  Screen->SetActiveForm(this);
  SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  const bool wasActive = Active_;
  SetActiveControl(control);
  // On an inactive form SetActiveControl only stores the control, and this call moves the focus.
  // If the control is refused, the exception leaves before the form is activated.
  if (!wasActive) SetFocus();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (ActiveControl_ == control) return;
  // Null is allowed and leaves the focus to the form itself. While loading, the control must still
  // belong to this form, but whether it can take the focus yet is not asked.
  if (control && !(control != this && control->ParentForm() == this &&
                   (HasState(csLoading) || control->CanFocus())))
    throw EInvalidOperation(rtlconsts::SCannotFocus);
  ActiveControl_ = control;
  if (!HasState(csLoading) && Active_) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  TWinControl* target = ActiveControl_ ? ActiveControl_ : this;
  if (target->Native()) target->Native()->SetFocus();
  // If the native has already reported the change, this finds the same control and sends nothing
  // twice. Without a native it is what does the bookkeeping.
  SetFocusedControl(target);
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
  if (HasState(csDestroying) || control->HasState(csDestroying)) return;
  Screen->SetActiveForm(this);
  // Focus on the form itself does not replace the remembered control.
  if (control != this) ActiveControl_ = control;
  if (FocusedControl_ == control) return;
  TWinControl* left = FocusedControl_;
  // Stored before any message goes out, so a handler that moves the focus again starts from the
  // new control.
  FocusedControl_ = control;
  // Leave from the old control up to the first parent that also holds the
  // new one, then enter from below that parent down to the new control.
  TWinControl* common = left;
  // From an edit in panel A to one in panel B, CM_EXIT goes to the edit and then A, and CM_ENTER
  // to B and then its edit. Within one panel only the two edits hear of it. The form itself gets
  // neither message.
  while (common && common != this && !common->ContainsControl(control)) {
    if (!common->HasState(csDestroying)) common->Perform(CM_EXIT);
    common = common->Parent();
  }
  // Nothing had the focus before, or the old control's parents ended short of the form.
  if (!common) common = this;
  std::vector<TWinControl*> entered;
  for (TWinControl* w = control; w && w != common; w = w->Parent()) entered.push_back(w);
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) (*it)->Perform(CM_ENTER);
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (HasState(csDestroying)) return;
  // Moving up to the parent leaves no pointer to the removed control, and the parents still get
  // their CM_EXIT when the focus later leaves them.
  if (removing && control->ContainsControl(FocusedControl_))
    FocusedControl_ = control->Parent() ? control->Parent() : this;
  // Hiding a panel also drops an active control somewhere inside it. With ActiveControl_ cleared,
  // the focus goes to the form, unless the form itself is the one being defocused.
  if (control->ContainsControl(ActiveControl_)) {
    ActiveControl_ = nullptr;
    if (Active_ && control != this) SetWindowFocus();
  }
}
