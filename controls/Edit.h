// TCustomEdit and TEdit: a single-line native edit. Every real change of
// its text, typed or written by code, performs CM_CHANGED on the edit and
// then raises OnChange; entering it by keyboard or by code selects all.
#pragma once

#include "controls/WinControl.h"

enum TBorderStyle { bsNone, bsSingle };
extern const TIdentMap BorderStyleIdents;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
extern const TIdentMap EditCharCaseIdents;

enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
                imChinese, imSHanguel, imHanguel };
extern const TIdentMap ImeModeIdents;

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  const char* ClassName() const override { return "TCustomEdit"; }

  const AnsiString& Text() const { return TextBuf(); }
  // An equal text changes and notifies nothing.
  void SetText(const AnsiString& text);

  void SelectAll();
  // The selection, in bytes of the text.
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);
  void SetSelLength(int length);
  AnsiString SelText() const;

  bool AutoSelect() const { return AutoSelect_; }
  void SetAutoSelect(bool autoSelect) { AutoSelect_ = autoSelect; }
  // The height follows the font while the border is single.
  bool AutoSize() const { return AutoSize_; }
  void SetAutoSize(bool autoSize);
  TBorderStyle BorderStyle() const { return BorderStyle_; }
  void SetBorderStyle(TBorderStyle borderStyle);
  TEditCharCase CharCase() const { return CharCase_; }
  void SetCharCase(TEditCharCase charCase);
  bool HideSelection() const { return HideSelection_; }
  void SetHideSelection(bool hideSelection);
  int MaxLength() const { return MaxLength_; }
  void SetMaxLength(int maxLength);
  char PasswordChar() const { return PasswordChar_; }
  void SetPasswordChar(char passwordChar);
  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool readOnly);
  // Kept for descriptions that set them; this platform has no OEM code page
  // to convert through and its input methods choose their own mode.
  bool OEMConvert() const { return OEMConvert_; }
  void SetOEMConvert(bool oemConvert) { OEMConvert_ = oemConvert; }
  TImeMode ImeMode() const { return ImeMode_; }
  void SetImeMode(TImeMode imeMode) { ImeMode_ = imeMode; }
  const AnsiString& ImeName() const { return ImeName_; }
  void SetImeName(const AnsiString& imeName) { ImeName_ = imeName; }

  const TNotifyEvent& OnChange() const { return OnChange_; }
  void SetOnChange(TNotifyEvent e) { OnChange_ = std::move(e); }

  void Loaded() override;

 protected:
  // CM_CHANGED on the edit itself, then OnChange.
  virtual void Change();
  void DoEnter() override;
  void WndProc(TMessage& message) override;
  void SetTextBuf(const AnsiString& text) override;
  std::unique_ptr<TNativeControl> CreateNative(TNativeControl& parent) override;
  void InitNative() override;
  void NativeTextChanged(const AnsiString& text) override;

 private:
  TNativeEdit* NativeEdit() const { return static_cast<TNativeEdit*>(Native()); }
  void AdjustHeight();
  AnsiString InCharCase(const AnsiString& text) const;
  TNativeEditCase NativeCharCase() const;

  bool AutoSelect_ = true;
  bool AutoSize_ = true;
  TBorderStyle BorderStyle_ = bsSingle;
  TEditCharCase CharCase_ = ecNormal;
  bool HideSelection_ = true;
  int MaxLength_ = 0;
  char PasswordChar_ = 0;
  bool ReadOnly_ = false;
  bool OEMConvert_ = false;
  TImeMode ImeMode_ = imDontCare;
  AnsiString ImeName_;
  TNotifyEvent OnChange_;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  const char* ClassName() const override { return "TEdit"; }
};
