// TWinControl: children, natives, alignment, tab order, focus and keys.
#include "controls/WinControl.h"

#include <algorithm>
#include <cstdint>

#include "classes/TypeInfo.h"
#include "controls/CommandKeys.h"
#include "controls/Form.h"
#include "rtl/ScopeExit.h"
#include "rtl/Texts.h"

// Keeps a control's children, its native counterpart, and the focus and keys that pass between the
// two. A native exists only under a parent that has one, so CreateHandle and AdoptNative build
// natives from the top down and DestroyHandle frees them from the bottom up; state set before then
// reaches the native in InitNative. Changes arrive as messages in WndProc, go to the native and on
// to the children. Size changes end in Realign, which DisableAlign and EnableAlign can hold back.
// Input comes in through the Native... entries, which run under Guarded and offer keys to the form
// before the control.
static const TRegisterClass<TWinControl, TControl> WinControlClass("TWinControl",
                                                                    [](TClassBuilder<TWinControl>&) {});

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Marked before anything is torn down, so that focus changes on the way
  // send it no messages.
  SetStateFlag(csDestroying, true);
  // Children go while this control is still whole, since a child's destructor calls back into
  // RemoveControl here.
  DestroyChildControls();
  if (Parent()) Parent()->RemoveControl(this);
  // RemoveControl has already freed the native of a control with a parent; this call matters for
  // one without.
  DestroyHandle();
}

// The loop ends because each child takes itself out of Controls_ as it is destroyed, a TWinControl
// through RemoveControl.
void TWinControl::DestroyChildControls() {
  while (!Controls_.empty()) delete Controls_.back();
}

// A control counts as containing itself; null gives false.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  Controls_.push_back(control);
  // Must be set before CreateHandle below, which looks for the native through the parent.
  control->Parent_ = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    TabList_.push_back(win);
    // A control being loaded keeps the order read for it, which FixupTabList needs later; any
    // other goes last, so the third windowed child gets 2.
    if (!win->HasState(csLoading)) win->TabOrder_ = static_cast<int>(TabList_.size()) - 1;
    if (Native_) win->CreateHandle();
  }
  if (control->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  // The cast still works for a control being destroyed because ~TWinControl itself makes the call;
  // from a base class's destructor it would give null.
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // The focus leaves first, while the control still has its parent and its native.
    if (TCustomForm* form = ParentForm()) form->DefocusControl(win, true);
    win->DestroyHandle();
    TabList_.erase(std::remove(TabList_.begin(), TabList_.end(), win), TabList_.end());
  }
  Controls_.erase(std::remove(Controls_.begin(), Controls_.end(), control), Controls_.end());
  control->Parent_ = nullptr;
  if (control->Align() != alNone) Realign();
}

// ---- Natives -------------------------------------------------------------

std::unique_ptr<TNativeControl> TWinControl::CreateNative(TNativeControl& parent) {
  return WidgetSet().CreatePaintBox(parent, *this);
}

void TWinControl::CreateHandle() {
  // Does nothing when it is too early or already done, so it may be called at any time: a child
  // inserted before its parent has a native gets its own from the parent's AdoptNative.
  if (Native_ || !HasWidgetSet() || !Parent() || !Parent()->Native_) return;
  AdoptNative(CreateNative(*Parent()->Native_));
}

void TWinControl::AdoptNative(std::unique_ptr<TNativeControl> native) {
  // Stored before the children are visited, since their CreateHandle checks the parent's Native_.
  Native_ = std::move(native);
  InitNative();
  for (TWinControl* child : TabList_) child->CreateHandle();
}

// Tells a new native the whole current state, because changes made without a native were told to
// nobody. A property that gets a change message in WndProc needs its line here too.
void TWinControl::InitNative() {
  Native_->SetBounds(BoundsRect());
  Native_->SetColor(ColorToRGB(Color()));
  Native_->SetFont(FontDesc(), ColorToRGB(Font()->Color()));
  Native_->SetCursor(Cursor());
  Native_->SetEnabled(Enabled());
  Native_->SetVisible(Visible());
  Native_->SetAccessibleName(AccessibleName());
  Native_->SetAccessibleDescription(AccessibleDescription());
}

void TWinControl::AccessibleNameChanged() {
  if (Native_) Native_->SetAccessibleName(AccessibleName());
}

void TWinControl::AccessibleDescriptionChanged() {
  if (Native_) Native_->SetAccessibleDescription(AccessibleDescription());
}

// The native keeps the note with the description until the description is
// told again; a reader speaks a description only when it changes.
void TWinControl::TellAccessibleNote(const AnsiString& note) {
  if (!Native_ || !Focused() || note.empty()) return;
  const AnsiString description = AccessibleDescription();
  Native_->SetAccessibleDescription(
      description.empty() ? note : Format(ProgramText(TText::FoundAndColumn), {note, description}));
}

void TWinControl::SetName(const AnsiString& name) {
  TControl::SetName(name);
  AccessibleNameChanged();
}

void TWinControl::DestroyHandle() {
  // A native owns its native children; ours go first so that each is freed
  // by its own control only.
  for (TWinControl* child : TabList_) child->DestroyHandle();
  Native_.reset();
}

// ---- Messages ------------------------------------------------------------

void TWinControl::NotifyControls(uint32_t msg) {
  for (TControl* c : Controls_) c->Perform(msg);
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_FONTCHANGED:
      if (Native_) Native_->SetFont(FontDesc(), ColorToRGB(Font()->Color()));
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      if (Native_) Native_->SetColor(ColorToRGB(Color()));
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_VISIBLECHANGED:
      if (!Visible())
        if (TCustomForm* form = ParentForm(); form && form != this) form->DefocusControl(this, false);
      if (Native_) Native_->SetVisible(Visible());
      return;
    case CM_CURSORCHANGED:
      if (Native_) Native_->SetCursor(Cursor());
      return;
    case CM_ENABLEDCHANGED:
      if (!Enabled())
        if (TCustomForm* form = ParentForm(); form && form != this) form->DefocusControl(this, false);
      if (Native_) Native_->SetEnabled(Enabled());
      return;
    default: TControl::WndProc(message);
  }
}

void TWinControl::BoundsChanged() {
  // The native comes first: Realign reads the client area back from it through ClientRect.
  if (Native_) Native_->SetBounds(BoundsRect());
  Realign();
  Resize();
}

// ---- Alignment -----------------------------------------------------------

TRect TWinControl::ClientRect() const {
  if (Native_) {
    const TSize s = Native_->ClientSize();
    return Rect(0, 0, s.Width, s.Height);
  }
  return TControl::ClientRect();
}

void TWinControl::EnableAlign() {
  // Calls nest: after two DisableAlign calls only the second EnableAlign realigns, and only if a
  // Realign was asked for meanwhile.
  if (--AlignLevel_ == 0 && AlignPending_) Realign();
}

void TWinControl::Realign() {
  if (AlignLevel_ > 0) {
    AlignPending_ = true;
    return;
  }
  // Placing a child can lead back here; the pass already running does the work, so the inner
  // request is dropped.
  if (Aligning_) return;
  AlignPending_ = false;
  const auto aligning = ScopedValue(Aligning_, true);
  AlignControls(ClientRect());
}

// The rect is what is still free, and each placed control cuts its share off it. In a 200 by 100
// client area, a top control 20 high leaves 20 to 100, a bottom one 10 high leaves 20 to 90, a
// left one 50 wide gets height 70, and alClient gets 150 by 70 at 50, 20.
void TWinControl::AlignControls(TRect rect) {
  // Edges first, in the classic order, each group by its current position;
  // alClient takes what is left.
  auto place = [&](TAlign align) {
    std::vector<TControl*> group;
    for (TControl* c : Controls_)
      if (c->Align() == align && c->Visible()) group.push_back(c);
    // The control nearest its edge is placed first, so another pass keeps the arrangement; of two
    // bottom controls ending at 90 and 100, the second goes to the edge. Equal positions keep the
    // order of Controls_.
    std::stable_sort(group.begin(), group.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    for (TControl* c : group) {
      switch (align) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
          // The height is read again after SetBounds, so the free space shrinks by what the
          // control really took.
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
          rect.Right -= c->Width();
          break;
        case alClient:
          // Edge controls may use more than there is: 60 left and 60 right in a width of 100 leave
          // -20, which becomes 0. Several alClient controls share the same rect.
          c->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
          break;
        default: break;
      }
    }
  };
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

// ---- Scaling and reading ------------------------------------------------

void TWinControl::ChangeScale(int m, int d) {
  // Alignment waits until the control and its children are all scaled; otherwise a pass would mix
  // old and new sizes.
  DisableAlign();
  TControl::ChangeScale(m, d);
  ScaleControls(m, d);
  EnableAlign();
}

void TWinControl::ScaleControls(int m, int d) {
  for (TControl* c : Controls_) c->ChangeScale(m, d);
}

void TWinControl::Loading() {
  TControl::Loading();
  // Held until Loaded, so that no pass runs on half-read positions. Without the matching Loaded,
  // Realign would only note requests.
  DisableAlign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  FixupTabList();
  EnableAlign();
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TControl* c : Controls_)
    if (c->Owner() == root) proc(c);
}

// ---- Tab order and focus ------------------------------------------------

int TWinControl::TabOrder() const {
  // With a parent, the place in its TabList_ is the answer, even while loading; the stored field
  // counts only without one.
  if (!Parent()) return TabOrder_;
  const auto& list = Parent()->TabList_;
  const auto it = std::find(list.begin(), list.end(), this);
  return static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int tabOrder) {
  if (HasState(csLoading) || !Parent()) {
    TabOrder_ = tabOrder;
    return;
  }
  auto& list = Parent()->TabList_;
  if (tabOrder < 0) tabOrder = 0;
  // After this the index is also valid once the control is taken out: in A, B, C a request of 7
  // for A becomes 2, the erase leaves B, C, and the insert gives B, C, A.
  if (tabOrder >= static_cast<int>(list.size())) tabOrder = static_cast<int>(list.size()) - 1;
  if (TabOrder() == tabOrder) return;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin() + tabOrder, this);
  for (size_t i = 0; i < list.size(); ++i) list[i]->TabOrder_ = static_cast<int>(i);
}

void TWinControl::FixupTabList() {
  // Stored tab orders are read one control at a time; sort them once all
  // are known. Controls without one keep their place after the others.
  std::stable_sort(TabList_.begin(), TabList_.end(), [](TWinControl* a, TWinControl* b) {
    // Stored orders -1, 2, 0 sort as 0, 2, -1 and are then renumbered 0, 1, 2.
    const int ka = a->TabOrder_ < 0 ? INT32_MAX : a->TabOrder_;
    const int kb = b->TabOrder_ < 0 ? INT32_MAX : b->TabOrder_;
    return ka < kb;
  });
  for (size_t i = 0; i < TabList_.size(); ++i) TabList_[i]->TabOrder_ = static_cast<int>(i);
}

// Depth first: each control comes before its own children, and this control is not in the list.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : TabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  const auto it = std::find(list.begin(), list.end(), current);
  // An unknown or null current starts one step outside the range: of 4 controls, forward starts at
  // 3 and looks at 0 first, backward starts at 0 and looks at 3 first. The start itself is tried
  // last, so current can be the answer.
  int start = it == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[i];
    if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // With tab stops the search covers the whole tree below; without them only direct children
  // count, whether tab stops or not. If none can take the focus, it stays.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
    next->SetFocus();
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = ParentForm();
  if (!form || !form->Visible() || !form->Enabled()) return false;
  // One hidden or disabled ancestor is enough to refuse the focus.
  for (const TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return Native_ && Native_->Focused(); }

void TWinControl::SetFocus() {
  if (TCustomForm* form = ParentForm()) form->FocusControl(this);
  else if (Native_) Native_->SetFocus();
}

void TWinControl::DoEnter() { OnEnter_(this); }
void TWinControl::DoExit() { OnExit_(this); }

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { OnKeyDown_(this, key, shift); }
void TWinControl::KeyPress(char& key) { OnKeyPress_(this, key); }
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { OnKeyUp_(this, key, shift); }

// ---- Native events -------------------------------------------------------

void TWinControl::NativeFocusIn(TFocusCause cause) {
  Guarded(this, [&] {
    TCustomForm* form = ParentForm();
    if (!form) return;
    const bool byMouse = cause == TFocusCause::fcMouse;
    // Set only while the focus moves, so code run by the move can tell that a click caused it.
    if (byMouse) SetControlStateFlag(csLButtonDown, true);
    const TScopeExit done([&] {
      if (byMouse) SetControlStateFlag(csLButtonDown, false);
    });
    form->SetFocusedControl(this);
  });
}

bool TWinControl::NativeKeyDown(uint16_t key, TShiftState shift, TKeyPressInfo press) {
  // The command the key finds asks whether this press may run it.
  const TKeyPressScope pressed(press);
  bool handled = false;
  const bool completed = Guarded(this, [&] {
    TCustomForm* form = ParentForm();
    // Tab moves between controls, unless the control uses it itself.
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !WantsTab() && form) {
      form->SelectNext(form->ActiveControl() ? form->ActiveControl() : this, !(shift & ssShift), true);
      handled = true;
      return;
    }
    if (form && form->IsShortCut(key, shift)) {
      handled = true;
      return;
    }
    // Handlers work on a copy and swallow the key by setting it to 0; what the form's preview
    // leaves in it is what the control gets.
    uint16_t k = key;
    if (form && form != this && form->KeyPreview()) form->KeyDown(k, shift);
    if (k != 0) KeyDown(k, shift);
    handled = k == 0;
  });
  // A key whose handling failed counts as taken, so the native does not act on it as well.
  return handled || !completed;
}

bool TWinControl::NativeKeyPress(std::string_view chars) {
  bool handled = false;
  const bool completed = Guarded(this, [&] {
    TCustomForm* form = ParentForm();
    // Handlers see one byte at a time, but the answer is for all of chars: one swallowed byte
    // marks the whole input as handled.
    for (char ch : chars) {
      char k = ch;
      if (form && form != this && form->KeyPreview()) form->KeyPress(k);
      if (k != 0) KeyPress(k);
      // A handler swallows a key by clearing it.
      if (k == 0) handled = true;
    }
  });
  return handled || !completed;
}

void TWinControl::NativeKeyUp(uint16_t key, TShiftState shift) {
  Guarded(this, [&] {
    uint16_t k = key;
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview()) form->KeyUp(k, shift);
    if (k != 0) KeyUp(k, shift);
  });
}

void TWinControl::NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  Guarded(this, [&] { MouseDown(button, shift, x, y); });
}

void TWinControl::NativeMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Guarded(this, [&] { MouseUp(button, shift, x, y); });
}

void TWinControl::NativeMouseMove(TShiftState shift, int x, int y) {
  Guarded(this, [&] { MouseMove(shift, x, y); });
}

// The sizes passed in are not needed, since Realign asks the native for its client area.
void TWinControl::NativeResized(int, int) {
  Guarded(this, [&] {
    Realign();
    Resize();
  });
}
