// TCustomControl: a windowed control that paints itself through a canvas
// and takes raw mouse, wheel, key and scroll-bar input. Panels and grids.
// It takes the focus only when it asks for it (SetFocus on a press).
#pragma once

#include "controls/Canvas.h"
#include "controls/WinControl.h"

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  ~TCustomControl() override;
  const char* ClassName() const override { return "TCustomControl"; }

  TCanvas* Canvas() { return &Canvas_; }
  const TCanvas* Canvas() const { return &Canvas_; }
  // Asks for a repaint of the whole control, or of a part of it.
  void Invalidate();
  void InvalidateRect(const TRect& rect);

  // A table's note is told on the place the focus is on within it.
  void TellAccessibleNote(const AnsiString& note) override;

 protected:
  // Draws the control; the canvas is bound to the native canvas meanwhile.
  virtual void Paint() {}
  virtual void Scroll(TScrollBarKind kind, TScrollCode code, int position) {}
  // True when the control used the wheel.
  virtual bool MouseWheel(TShiftState shift, int delta, int x, int y) { return false; }

  void SetBorder(TNativeBorder border);
  TNativeBorder Border() const { return Border_; }
  // Shows or hides a scroll bar and sets its range, page and position.
  void SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize, int position);

  // The control shows a table to assistive technology; null: none. The
  // source must outlive the control or be taken back first. It is handed
  // to every native the control gets.
  void SetAccessibleTable(TAccessibleTableSource* source);
  // The table's rows, columns or texts changed; its current cell moved.
  void AccessibleTableChanged();
  void AccessibleCurrentCellMoved();
  // What the user does to a column's header begins and ends.
  void AccessibleHeaderActionBegins(int column);
  void AccessibleHeaderActionEnds();
  // Shows a popup menu at x, y (client coordinates) and waits for the
  // user: the index of the entry chosen, or -1.
  int PopupMenu(int x, int y, const std::vector<TMenuEntry>& entries, bool byKeyboard);

  std::unique_ptr<TNativeControl> CreateNative(TNativeControl& parent) override;
  void InitNative() override;
  void WndProc(TMessage& message) override;

  // A painted control shows whether it has the focus: paint it again.
  void NativeFocusIn(TFocusCause cause) override;
  void NativeFocusOut() override;
  void NativePaint(TNativeCanvas& canvas) override;
  void NativeScroll(TScrollBarKind kind, TScrollCode code, int position) override;
  bool NativeMouseWheel(TShiftState shift, int delta, int x, int y) override;

  // The native, once made; null before.
  TNativePaintBox* PaintBox() const { return static_cast<TNativePaintBox*>(Native()); }

 private:

  struct TScrollBarState {
    bool Visible = false;
    int Min = 0;
    int Max = 0;
    int PageSize = 0;
    int Position = 0;
  };

  TCanvas Canvas_;
  TNativeBorder Border_ = TNativeBorder::None;
  TAccessibleTableSource* AccessibleTable_ = nullptr;
  TScrollBarState Horizontal_;
  TScrollBarState Vertical_;
};
