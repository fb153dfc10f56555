// Groups of published properties shared by control classes, for their
// registration: a class that republishes the edit's properties registers
// them with one call and gets the edit's defaults.
#pragma once

#include "classes/TypeInfo.h"
#include "controls/Edit.h"
#include "controls/Form.h"

// Stored only while the control does not follow its parent's font / colour.
template <class T>
void PublishFontAndColor(TClassBuilder<T>& c, TColor defaultColor, bool defaultParentFont = true) {
  // The default is the caller's, since it differs by class: panels pass clBtnFace, edits clWindow.
  // It should equal the colour the class's constructor sets.
  c.Integer("Color", &T::Color, &T::SetColor, defaultColor)
      .Idents(ColorIdents)
      .Stored([](const T& t) { return !t.ParentColor(); });
  // Registered with a getter alone, unlike the colour: there is no setter to call, so the font is
  // reached through the object that Font returns.
  c.Object("Font", &T::Font).Stored([](const T& t) { return !t.ParentFont(); });
  c.Boolean("ParentColor", &T::ParentColor, &T::SetParentColor, false);
  // A class whose controls start out with a font of their own passes false for defaultParentFont;
  // callers that leave it out get true.
  c.Boolean("ParentFont", &T::ParentFont, &T::SetParentFont, defaultParentFont);
}

template <class T>
void PublishCommonControlProperties(TClassBuilder<T>& c) {
  // No default is given; whether the value is stored depends on ParentCtl3D alone. ShowHint below
  // follows the same pattern with ParentShowHint.
  c.Boolean("Ctl3D", &T::Ctl3D, &T::SetCtl3D).Stored([](const T& t) { return !t.ParentCtl3D(); });
  // The cursor is a plain integer; CursorIdents supplies the names for its values, as ColorIdents
  // does for colours.
  c.Integer("DragCursor", &T::DragCursor, &T::SetDragCursor, crDrag).Idents(CursorIdents);
  c.Enum("DragMode", DragModeIdents, &T::DragMode, &T::SetDragMode, dmManual);
  c.Boolean("Enabled", &T::Enabled, &T::SetEnabled, true);
  c.Boolean("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D, true);
  c.Boolean("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true);
  c.Boolean("ShowHint", &T::ShowHint, &T::SetShowHint).Stored([](const T& t) { return !t.ParentShowHint(); });
  c.Boolean("Visible", &T::Visible, &T::SetVisible, true);
  // Each event needs a getter and a setter of this exact name in T or a base of it; a class
  // lacking one fails to compile when it calls this template.
  c.Event("OnClick", &T::OnClick, &T::SetOnClick);
  c.Event("OnDblClick", &T::OnDblClick, &T::SetOnDblClick);
  c.Event("OnDragDrop", &T::OnDragDrop, &T::SetOnDragDrop);
  c.Event("OnDragOver", &T::OnDragOver, &T::SetOnDragOver);
  c.Event("OnEndDrag", &T::OnEndDrag, &T::SetOnEndDrag);
  c.Event("OnMouseDown", &T::OnMouseDown, &T::SetOnMouseDown);
  c.Event("OnMouseMove", &T::OnMouseMove, &T::SetOnMouseMove);
  c.Event("OnMouseUp", &T::OnMouseUp, &T::SetOnMouseUp);
  c.Event("OnStartDrag", &T::OnStartDrag, &T::SetOnStartDrag);
}

template <class T>
void PublishWinControlProperties(TClassBuilder<T>& c, bool tabStop) {
  // Registered without a default, because a control's place in the tab order depends on its
  // siblings and not on its class.
  c.Integer("TabOrder", &T::TabOrder, &T::SetTabOrder);
  // The caller says whether its controls start as tab stops: true for edits, false for panels,
  // which mostly hold other controls.
  c.Boolean("TabStop", &T::TabStop, &T::SetTabStop, tabStop);
  c.Event("OnEnter", &T::OnEnter, &T::SetOnEnter);
  c.Event("OnExit", &T::OnExit, &T::SetOnExit);
  c.Event("OnKeyDown", &T::OnKeyDown, &T::SetOnKeyDown);
  c.Event("OnKeyPress", &T::OnKeyPress, &T::SetOnKeyPress);
  c.Event("OnKeyUp", &T::OnKeyUp, &T::SetOnKeyUp);
}

// What an edit publishes, with the edit's defaults.
template <class T>
void PublishEditProperties(TClassBuilder<T>& c) {
  // The shared groups come first, with the edit's own choices: window colour and a tab stop. T
  // must offer the members of all three groups besides those named below.
  PublishFontAndColor(c, clWindow);
  PublishCommonControlProperties(c);
  PublishWinControlProperties(c, true);
  c.Boolean("AutoSelect", &T::AutoSelect, &T::SetAutoSelect, true);
  c.Boolean("AutoSize", &T::AutoSize, &T::SetAutoSize, true);
  c.Enum("BorderStyle", BorderStyleIdents, &T::BorderStyle, &T::SetBorderStyle, bsSingle);
  c.Enum("CharCase", EditCharCaseIdents, &T::CharCase, &T::SetCharCase, ecNormal);
  c.Boolean("HideSelection", &T::HideSelection, &T::SetHideSelection, true);
  c.Enum("ImeMode", ImeModeIdents, &T::ImeMode, &T::SetImeMode, imDontCare);
  c.String("ImeName", &T::ImeName, &T::SetImeName);
  // Zero is the default and means no limit, in line with MaxBytes in TEditTyping and SetMaxLength
  // of the native edit.
  c.Integer("MaxLength", &T::MaxLength, &T::SetMaxLength, 0);
  c.Boolean("OEMConvert", &T::OEMConvert, &T::SetOEMConvert, false);
  // A character, stored as a one-character string; none is not stored.
  c.String(
      "PasswordChar", [](const T& t) { return t.PasswordChar() ? AnsiString(1, t.PasswordChar()) : AnsiString(); },
      [](T& t, const AnsiString& s) { t.SetPasswordChar(s.empty() ? '\0' : s[0]); });
  c.Boolean("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false);
  c.String("Text", &T::Text, &T::SetText);
  c.Event("OnChange", &T::OnChange, &T::SetOnChange);
}
