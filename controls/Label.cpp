// TCustomLabel: the caption shown on the native label and given as its name.
#include "controls/Label.h"

#include "controls/Publish.h"

// Shows a caption on a native label and publishes it with font, color and common properties;
// InitNative hands over the first text, TextChanged the later ones.
static const TRegisterClass<TCustomLabel, TWinControl> CustomLabelClass("TCustomLabel",
                                                                        [](TClassBuilder<TCustomLabel>&) {});
static const TRegisterClass<TLabel, TCustomLabel> LabelClass("TLabel", [](TClassBuilder<TLabel>& c) {
  c.String("Caption", &TLabel::Caption, &TLabel::SetCaption);
  PublishFontAndColor(c, clBtnFace);
  PublishCommonControlProperties(c);
});

TCustomLabel::TCustomLabel(TComponent* owner) : TWinControl(owner) {
  SetTabStop(false);
  SetBounds(0, 0, 65, 13);
  SetColor(clBtnFace);
}

std::unique_ptr<TNativeControl> TCustomLabel::CreateNative(TNativeControl& parent) {
  return WidgetSet().CreateLabel(parent, *this);
}

void TCustomLabel::InitNative() {
  NativeLabel()->SetText(Caption());
  TWinControl::InitNative();
}

void TCustomLabel::TextChanged() {
  // A caption set before the native exists is only kept; InitNative passes on whichever is current
  // by then, so no change is lost or announced early.
  if (!Native()) return;
  NativeLabel()->SetText(Caption());
  AccessibleNameChanged();
}
