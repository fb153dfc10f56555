// TCustomPanel and TPanel: a painted container with bevels and a centred
// caption. A panel read from a description shows only the caption stored.
#pragma once

#include "controls/CustomControl.h"
#include "controls/Edit.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
extern const TIdentMap PanelBevelIdents;

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);
  const char* ClassName() const override { return "TCustomPanel"; }

  TPanelBevel BevelOuter() const { return BevelOuter_; }
  void SetBevelOuter(TPanelBevel bevel);
  TPanelBevel BevelInner() const { return BevelInner_; }
  void SetBevelInner(TPanelBevel bevel);
  int BevelWidth() const { return BevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return BorderWidth_; }
  void SetBorderWidth(int width);
  TBorderStyle BorderStyle() const { return BorderStyle_; }
  void SetBorderStyle(TBorderStyle style);

 protected:
  void Paint() override;
  // Children are aligned inside the bevels and the border.
  void AlignControls(TRect rect) override;

 private:
  // Width of everything drawn around the inside area.
  int FrameWidth() const;
  void Changed();

  TPanelBevel BevelOuter_ = bvRaised;
  TPanelBevel BevelInner_ = bvNone;
  int BevelWidth_ = 1;
  int BorderWidth_ = 0;
  TBorderStyle BorderStyle_ = bsNone;
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  const char* ClassName() const override { return "TPanel"; }
};
