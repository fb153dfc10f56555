// TCustomEdit: text, change notification, selection, AutoSelect and the
// height that follows the font.
#include "controls/Edit.h"

#include "classes/TypeInfo.h"
#include "controls/Publish.h"

// Keeps the text and settings of a single-line edit in fields and mirrors them to the native edit
// while there is one. A setting changed before the native exists waits in its field until
// InitNative sends it. Text from code comes in through SetText, text from the native through
// NativeTextChanged; both drop an equal text and end in Change. Font, border and auto-size changes
// lead to AdjustHeight, which is put off until Loaded while a description is being read.
static constexpr TIdentMapEntry BorderStyleNames[] = {{bsNone, "bsNone"}, {bsSingle, "bsSingle"}};
const TIdentMap BorderStyleIdents = BorderStyleNames;

static constexpr TIdentMapEntry EditCharCaseNames[] = {
    {ecNormal, "ecNormal"}, {ecUpperCase, "ecUpperCase"}, {ecLowerCase, "ecLowerCase"}};
const TIdentMap EditCharCaseIdents = EditCharCaseNames;

static constexpr TIdentMapEntry ImeModeNames[] = {
    {imDisable, "imDisable"}, {imClose, "imClose"},     {imOpen, "imOpen"},
    {imDontCare, "imDontCare"}, {imSAlpha, "imSAlpha"}, {imAlpha, "imAlpha"},
    {imHira, "imHira"},       {imSKata, "imSKata"},     {imKata, "imKata"},
    {imChinese, "imChinese"}, {imSHanguel, "imSHanguel"}, {imHanguel, "imHanguel"}};
const TIdentMap ImeModeIdents = ImeModeNames;

static const TRegisterClass<TCustomEdit, TWinControl> CustomEditClass("TCustomEdit",
                                                                      [](TClassBuilder<TCustomEdit>&) {});
static const TRegisterClass<TEdit, TCustomEdit> EditClass("TEdit", [](TClassBuilder<TEdit>& c) {
  PublishEditProperties(c);
});

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(ControlStyle() | csSetCaption);
  SetBounds(0, 0, 121, 25);
  SetColor(clWindow);
  SetTabStop(true);
}

// The comparison uses the converted text: with ecUpperCase and "ABC" stored, setting "abc"
// notifies nobody.
void TCustomEdit::SetText(const AnsiString& text) {
  const AnsiString cased = InCharCase(text);
  if (cased == TextBuf()) return;
  // The field is written before the native, so a native that reports this text back finds it equal
  // in NativeTextChanged and Change does not run twice.
  SetTextField(cased);
  if (NativeEdit()) NativeEdit()->SetText(cased);
  Change();
}

// The text is stored as the native delivers it, without InCharCase; the native was told the case
// through SetCharCase.
void TCustomEdit::NativeTextChanged(const AnsiString& text) {
  Guarded(this, [&] {
    if (text == TextBuf()) return;
    SetTextField(text);
    Change();
  });
}

void TCustomEdit::Change() {
  Perform(CM_CHANGED, 0, reinterpret_cast<intptr_t>(this));
  OnChange_(this);
}

TNativeEditCase TCustomEdit::NativeCharCase() const {
  switch (CharCase_) {
    case ecUpperCase: return TNativeEditCase::Upper;
    case ecLowerCase: return TNativeEditCase::Lower;
    default: return TNativeEditCase::Normal;
  }
}

AnsiString TCustomEdit::InCharCase(const AnsiString& text) const {
  switch (CharCase_) {
    case ecUpperCase: return AnsiUpperCase(text);
    case ecLowerCase: return AnsiLowerCase(text);
    default: return text;
  }
}

// Text given as a caption or by naming the edit takes the same path.
void TCustomEdit::SetTextBuf(const AnsiString& text) { SetText(text); }

void TCustomEdit::WndProc(TMessage& message) {
  TWinControl::WndProc(message);
  if (message.Msg == CM_FONTCHANGED && !HasState(csLoading)) AdjustHeight();
}

// ---- Selection -----------------------------------------------------------

void TCustomEdit::SelectAll() {
  // The length is a byte count of the stored text, the same unit SelStart and SelLength use.
  if (NativeEdit()) NativeEdit()->SetSelection(0, static_cast<int>(TextBuf().size()));
}

int TCustomEdit::SelStart() const {
  int start = 0, length = 0;
  if (NativeEdit()) NativeEdit()->GetSelection(start, length);
  return start;
}

int TCustomEdit::SelLength() const {
  int start = 0, length = 0;
  if (NativeEdit()) NativeEdit()->GetSelection(start, length);
  return length;
}

// Setting the start collapses the selection to a caret, so set SelStart first and SelLength after
// it. SetSelStart(2) then SetSelLength(3) selects bytes 2 to 4; in the other order nothing stays
// selected.
void TCustomEdit::SetSelStart(int start) {
  if (NativeEdit()) NativeEdit()->SetSelection(start, 0);
}

void TCustomEdit::SetSelLength(int length) {
  if (NativeEdit()) NativeEdit()->SetSelection(SelStart(), length);
}

// Without a native both start and length are 0, which gives an empty string.
AnsiString TCustomEdit::SelText() const {
  const int start = SelStart();
  return TextBuf().substr(static_cast<size_t>(start), static_cast<size_t>(SelLength()));
}

void TCustomEdit::DoEnter() {
  // Entering by keyboard or by code selects the whole text; a click places
  // the caret where it lands.
  if (AutoSelect_ && !(ControlState() & csLButtonDown)) SelectAll();
  TWinControl::DoEnter();
}

// ---- Settings ------------------------------------------------------------

void TCustomEdit::AdjustHeight() {
  // A borderless edit, or one with AutoSize off, keeps the height it was given. Without a widget
  // set the font cannot be measured.
  if (!AutoSize_ || BorderStyle_ != bsSingle || !HasWidgetSet()) return;
  // The font's line height and the sunken border's padding: 13 + 8 = 21
  // for the classic 8-point dialog font.
  const int padding = Ctl3D() ? 8 : 6;
  SetHeight(WidgetSet().FontMetrics(FontDesc()).Height + padding);
}

// While loading, the setters and CM_FONTCHANGED skip the height, so it is worked out here from the
// final font, border and AutoSize.
void TCustomEdit::Loaded() {
  TWinControl::Loaded();
  AdjustHeight();
}

void TCustomEdit::SetAutoSize(bool autoSize) {
  if (AutoSize_ == autoSize) return;
  AutoSize_ = autoSize;
  if (!HasState(csLoading)) AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle borderStyle) {
  if (BorderStyle_ == borderStyle) return;
  BorderStyle_ = borderStyle;
  if (NativeEdit()) NativeEdit()->SetBorder(borderStyle == bsSingle);
  if (!HasState(csLoading)) AdjustHeight();
}

void TCustomEdit::SetCharCase(TEditCharCase charCase) {
  if (CharCase_ == charCase) return;
  CharCase_ = charCase;
  if (NativeEdit()) NativeEdit()->SetCharCase(NativeCharCase());
  // Runs the stored text through the new case. "Abc" becomes "ABC" under ecUpperCase and raises
  // Change; going back to ecNormal leaves "ABC", as the original letters are not kept.
  SetText(TextBuf());
}

void TCustomEdit::SetHideSelection(bool hideSelection) {
  if (HideSelection_ == hideSelection) return;
  HideSelection_ = hideSelection;
  if (NativeEdit()) NativeEdit()->SetHideSelection(hideSelection);
}

void TCustomEdit::SetMaxLength(int maxLength) {
  if (MaxLength_ == maxLength) return;
  MaxLength_ = maxLength;
  if (NativeEdit()) NativeEdit()->SetMaxLength(maxLength);
}

void TCustomEdit::SetPasswordChar(char passwordChar) {
  if (PasswordChar_ == passwordChar) return;
  PasswordChar_ = passwordChar;
  if (NativeEdit()) NativeEdit()->SetPasswordChar(passwordChar);
}

void TCustomEdit::SetReadOnly(bool readOnly) {
  if (ReadOnly_ == readOnly) return;
  ReadOnly_ = readOnly;
  if (NativeEdit()) NativeEdit()->SetReadOnly(readOnly);
}

std::unique_ptr<TNativeControl> TCustomEdit::CreateNative(TNativeControl& parent) {
  return WidgetSet().CreateEdit(parent, *this);
}

// Needs the native already adopted, since NativeEdit() is dereferenced unchecked. A new native
// setting must be sent here as well as in its setter, or a value set earlier never reaches the
// native.
void TCustomEdit::InitNative() {
  TNativeEdit& edit = *NativeEdit();
  edit.SetText(TextBuf());
  edit.SetBorder(BorderStyle_ == bsSingle);
  edit.SetCharCase(NativeCharCase());
  edit.SetHideSelection(HideSelection_);
  edit.SetMaxLength(MaxLength_);
  edit.SetPasswordChar(PasswordChar_);
  edit.SetReadOnly(ReadOnly_);
  TWinControl::InitNative();
  if (!HasState(csLoading)) AdjustHeight();
}
