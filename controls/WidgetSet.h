// The widget set interface: everything the controls need from a windowing
// system. Controls own their native counterparts and tell them their state;
// natives report input back through TNativeEvents. Text crosses this seam
// as AnsiString; a widget set converts at its own edge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/Command.h"
#include "controls/Geometry.h"
#include "controls/InputTypes.h"
#include "rtl/AnsiString.h"

// A resolved colour: 0x00BBGGRR.
using TColorRef = uint32_t;
constexpr TColorRef RGB(int r, int g, int b) {
  return static_cast<TColorRef>(r) | static_cast<TColorRef>(g) << 8 | static_cast<TColorRef>(b) << 16;
}

// A font as the widget set sees it. Height below zero is the character
// height in pixels, above zero the cell height.
struct TFontDesc {
  AnsiString Name;
  int Height = 0;
  int Charset = 1;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFontDesc&) const = default;
};

struct TTextMetrics {
  int Height = 0;       // height of a line of text, which is also the height of "0"
  int DigitWidth = 0;   // width of "0"
};

// A font made once by the widget set and reused for every measurement and
// every piece of text drawn with it, until the font changes.
class TNativeFont {
 public:
  virtual ~TNativeFont() = default;
  virtual const TFontDesc& Desc() const = 0;
  virtual TTextMetrics Metrics() const = 0;
  virtual int TextWidth(std::string_view text) const = 0;
};

// Drawing into a painted control while it paints. Coordinates are the
// control's client coordinates; nothing is drawn outside ClipRect.
class TNativeCanvas {
 public:
  virtual ~TNativeCanvas() = default;
  virtual TRect ClipRect() const = 0;
  virtual void SetClipRect(const TRect& rect) = 0;
  virtual void FillRect(const TRect& rect, TColorRef color) = 0;
  // A one-pixel line from `from` up to, but not including, `to`.
  virtual void Line(TPoint from, TPoint to, TColorRef color) = 0;
  // Text with its top-left corner at x, y, cut at `clip`, in a font made
  // beforehand: nothing is measured or made anew.
  virtual void TextOut(int x, int y, std::string_view text, const TNativeFont& font, TColorRef color,
                       const TRect& clip) = 0;
};

// What a painted control that shows a table tells assistive technology:
// every row of the table, in view or not (a grid: every record, in the order
// in force), the columns, header texts and cell texts as shown, and the
// current cell. Rows and columns count from 0 over the data area; the
// header row and any indicator column are not counted. A table without
// rows (empty, or closed) still has its columns.
class TAccessibleTableSource {
 public:
  virtual ~TAccessibleTableSource() = default;
  virtual int AccessibleRowCount() const = 0;
  virtual int AccessibleColumnCount() const = 0;
  virtual AnsiString AccessibleColumnHeader(int column) const = 0;
  // Any row's, without moving the current cell: asked for one cell, a
  // table answers for that cell alone.
  virtual AnsiString AccessibleCellText(int row, int column) const = 0;
  // In the control's client coordinates; row -1 is the header cell. Empty
  // when the cell is scrolled out of view.
  virtual TRect AccessibleCellRect(int row, int column) const = 0;
  // The rows in view: `count` of them from `first` on.
  virtual void AccessibleRowsInView(int& first, int& count) const {
    first = 0;
    count = AccessibleRowCount();
  }
  // False when there is no current cell (an empty or closed table).
  virtual bool AccessibleCurrentCell(int& row, int& column) const = 0;
  // What a header says besides its caption: how the rows are sorted by its
  // column, where the accessibility interface has no place of its own.
  virtual AnsiString AccessibleColumnDescription(int column) const { return {}; }
};

// What a native control reports. Every entry catches what our code throws:
// nothing propagates back into the widget set.
class TNativeEvents {
 public:
  virtual ~TNativeEvents() = default;
  virtual void NativeFocusIn(TFocusCause cause) {}
  virtual void NativeFocusOut() {}
  // True when our code took the key and the native must not act on it.
  virtual bool NativeKeyDown(uint16_t key, TShiftState shift, TKeyPressInfo press) { return false; }
  virtual bool NativeKeyPress(std::string_view chars) { return false; }
  virtual void NativeKeyUp(uint16_t key, TShiftState shift) {}
  virtual void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void NativeMouseUp(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void NativeMouseMove(TShiftState shift, int x, int y) {}
  virtual bool NativeMouseWheel(TShiftState shift, int delta, int x, int y) { return false; }
  virtual void NativePaint(TNativeCanvas& canvas) {}
  virtual void NativeScroll(TScrollBarKind kind, TScrollCode code, int position) {}
  // The client area took a new size.
  virtual void NativeResized(int clientWidth, int clientHeight) {}
  // Top-level windows: the outer frame moved or was resized by the user or
  // the system; the user asks to close (false keeps the window open).
  virtual void NativeFrameMoved(const TRect& frame) {}
  virtual bool NativeCloseQuery() { return true; }
  virtual void NativeActivated() {}
  // Edits: the text changed by the user's hand (typing, pasting, deleting,
  // undoing), never echoing a SetText.
  virtual void NativeTextChanged(const AnsiString& text) {}
};

class TNativeControl {
 public:
  virtual ~TNativeControl() = default;
  // Child controls: in the parent's client coordinates. Top-level windows:
  // the outer frame on the screen.
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual TSize ClientSize() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  virtual void SetColor(TColorRef color) = 0;
  virtual void SetFont(const TFontDesc& font, TColorRef color) = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  virtual void Invalidate() = 0;
  // What assistive technology calls the control.
  virtual void SetAccessibleName(const AnsiString& name) {}
  virtual void SetAccessibleDescription(const AnsiString& description) {}
};

class TNativeWindow : public TNativeControl {
 public:
  virtual void SetCaption(const AnsiString& caption) = 0;
  // Brings the window to the front and gives it the keyboard.
  virtual void Activate() = 0;
};

enum class TNativeEditCase { Normal, Upper, Lower };

class TNativeEdit : public TNativeControl {
 public:
  virtual void SetText(const AnsiString& text) = 0;
  virtual AnsiString Text() const = 0;
  // Selection in bytes of the AnsiString text.
  virtual void SetSelection(int start, int length) = 0;
  virtual void GetSelection(int& start, int& length) const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  // Bytes of ANSI text typing may fill; 0: no limit. Text set by code is
  // not cut.
  virtual void SetMaxLength(int maxLength) = 0;
  virtual void SetPasswordChar(char passwordChar) = 0;  // 0: text shown
  virtual void SetCharCase(TNativeEditCase charCase) = 0;
  virtual void SetBorder(bool border) = 0;
  virtual void SetHideSelection(bool hide) = 0;
};

// A line of text that takes no input. Assistive technology reads it as a
// label whose name is its text, and hears each change of it.
class TNativeLabel : public TNativeControl {
 public:
  virtual void SetText(const AnsiString& text) = 0;
};

enum class TNativeBorder { None, Sunken };

// A control that draws itself through a canvas and takes raw input; may hold
// child controls and scroll bars. Grids, panels and the like.
class TNativePaintBox : public TNativeControl {
 public:
  virtual void SetBorder(TNativeBorder border) = 0;
  // A hidden bar takes no room; a shown one narrows the client area. The
  // thumb shows `position` and moves only when it is set again, except
  // while the user drags it; what the user does is reported as NativeScroll.
  virtual void SetScrollBar(TScrollBarKind kind, bool visible, int min, int max, int pageSize,
                            int position) = 0;
  // Repaints only `rect` of the client area.
  virtual void InvalidateRect(const TRect& rect) { Invalidate(); }
  // The control shows a table; null: it shows none. The source outlives
  // the native or is taken back first.
  virtual void SetAccessibleTable(TAccessibleTableSource* source) {}
  // The table's rows, columns or texts changed (another order, a re-read,
  // other columns); the current cell moved, in view or beyond it.
  virtual void AccessibleTableChanged() {}
  virtual void AccessibleCurrentCellMoved() {}
  // What the user does to a column's header (a title click) begins and
  // ends: assistive technology follows the focus to the header, and hears
  // what becomes of it; the current cell takes the focus back at the end
  // if the control still has it, or when the control gains it again.
  virtual void AccessibleHeaderActionBegins(int column) {}
  virtual void AccessibleHeaderActionEnds() {}
  // A note on what the table now holds, for a reader in it to hear.
  virtual void AccessibleNoteTold(const AnsiString& note) {}
};

enum class TMessageBoxIcon { None, Stop };

// An entry of a popup menu: its text, the key that does the same (none
// when no key does), which the menu shows beside it, and whether it can be
// chosen now.
struct TMenuEntry {
  AnsiString Caption;
  TShortCut ShortCut;
  bool Enabled = true;
};

class TWidgetSet {
 public:
  virtual ~TWidgetSet() = default;

  virtual std::unique_ptr<TNativeWindow> CreateWindow(TNativeEvents& events) = 0;
  virtual std::unique_ptr<TNativeEdit> CreateEdit(TNativeControl& parent, TNativeEvents& events) = 0;
  virtual std::unique_ptr<TNativePaintBox> CreatePaintBox(TNativeControl& parent,
                                                          TNativeEvents& events) = 0;
  virtual std::unique_ptr<TNativeLabel> CreateLabel(TNativeControl& parent, TNativeEvents& events) = 0;

  virtual TTextMetrics FontMetrics(const TFontDesc& font) = 0;
  virtual int TextWidth(const TFontDesc& font, std::string_view text) = 0;
  // A font to keep for measuring and drawing; make one per font change.
  virtual std::shared_ptr<TNativeFont> CreateFont(const TFontDesc& font);
  virtual int ScreenPixelsPerInch() = 0;
  virtual TSize ScreenSize() = 0;
  // Mouse capture: while a button is held down, a widget set sends every
  // mouse event to the control the button went down on, inside or outside
  // it, until the button is released. This ends such a capture early.
  virtual void ReleaseCapture() = 0;

  // Modal for the whole application, with one OK button; returns when the
  // user dismissed it. The window that had the keyboard gets it back.
  virtual void MessageBox(const AnsiString& text, const AnsiString& caption, TMessageBoxIcon icon) = 0;

  // Handles messages until a quit request is taken.
  virtual void RunLoop() = 0;
  // Queues a quit request and returns at once.
  virtual void PostQuit() = 0;
  // Queues `call` to run from the loop after the messages already waiting.
  // What it throws goes to the application's error box, like everything
  // else the loop calls.
  void PostCall(std::function<void()> call);
  // Handles the messages that are waiting, then returns.
  virtual void ProcessMessages() = 0;

  // Runs `tick` from the loop every `milliseconds` until the timer is
  // killed; returns its id (never 0). What a tick throws goes to the error
  // box; the timer goes on.
  int SetTimer(int milliseconds, std::function<void()> tick);
  virtual void KillTimer(int id) = 0;
  // Shows a popup menu at `at`, in `control`'s client coordinates, and
  // waits until the user chooses an entry or dismisses the menu; returns
  // the index of the entry chosen, or -1. Opened by the keyboard, the menu
  // starts on its first entry.
  virtual int PopupMenu(TNativeControl& control, TPoint at, const std::vector<TMenuEntry>& entries,
                        bool byKeyboard) {
    return -1;
  }
  // Puts text on the system clipboard. A long text (TClipboardWork) gets
  // there a moment later: the loop goes on meanwhile, with the wait cursor
  // over the application's windows, and a later copy replaces it.
  virtual void SetClipboardText(AnsiString text) = 0;
  // The application's name, as the desktop and assistive technology show it.
  virtual void SetApplicationTitle(const AnsiString& title) {}

 protected:
  // The platform's part of PostCall and SetTimer: `call` and `tick` come
  // guarded already, and are run as they are.
  virtual void QueueCall(std::function<void()> call) = 0;
  virtual int StartTimer(int milliseconds, std::function<void()> tick) = 0;
};

// The installed widget set. Everything that reaches the screen goes through it.
TWidgetSet& WidgetSet();
bool HasWidgetSet();
void InstallWidgetSet(std::unique_ptr<TWidgetSet> widgetSet);
