// A small program for reading from outside through the accessibility bus:
// a form whose painted control shows a table (Up and Down move its current
// row) above an edit. Runs until it is ended.
#include "controls/Application.h"
#include "controls/CustomControl.h"
#include "controls/Edit.h"
#include "controls/Form.h"
#include "widgetset/qt/QtWidgetSet.h"

namespace {

// Cell size in pixels, shared by painting, by the redrawn row areas and by the rectangles reported
// to assistive technology, so the three agree.
constexpr int RowHeight = 20, ColumnWidth = 120;

class TProbeTable final : public TCustomControl, public TAccessibleTableSource {
 public:
  explicit TProbeTable(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
    // The control is its own table source, so the base holds a pointer into this object.
    SetAccessibleTable(this);
  }
  // Withdraws the source while the rows still exist: the members go after this body and the
  // TCustomControl part last.
  ~TProbeTable() override { SetAccessibleTable(nullptr); }

  int AccessibleRowCount() const override { return static_cast<int>(Rows_.size()); }
  int AccessibleColumnCount() const override { return static_cast<int>(Headers_.size()); }
  AnsiString AccessibleColumnHeader(int column) const override { return Headers_.at(column); }
  // Both lookups use at(), so an index outside the table throws std::out_of_range.
  AnsiString AccessibleCellText(int row, int column) const override { return Rows_.at(row).at(column); }
  TRect AccessibleCellRect(int row, int column) const override { return CellRect(row, column); }
  // The whole row is painted as current, but its first cell stands for it here.
  bool AccessibleCurrentCell(int& row, int& column) const override {
    row = Current_;
    column = 0;
    return true;
  }

 protected:
  void Paint() override {
    TCanvas& c = *Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    for (int column = 0; column < AccessibleColumnCount(); ++column) {
      c.Brush.Color = clBtnFace;
      // Row -1 is the header: its top is (-1 + 1) * 20 = 0.
      const TRect header = CellRect(-1, column);
      c.TextRect(header, header.Left + 2, header.Top + 2, Headers_[column]);
      for (int row = 0; row < AccessibleRowCount(); ++row) {
        c.Brush.Color = row == Current_ ? clHighlight : clWindow;
        const TRect cell = CellRect(row, column);
        c.TextRect(cell, cell.Left + 2, cell.Top + 2, Rows_[row][column]);
      }
    }
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override { SetFocus(); }
  void KeyDown(uint16_t& key, TShiftState shift) override {
    const int step = key == VK_DOWN ? 1 : key == VK_UP ? -1 : 0;
    const int row = Current_ + step;
    // Keeps Current_ on an existing row. Up on row 0 gives -1 and returns before anything is
    // redrawn or announced.
    if (step == 0 || row < 0 || row >= AccessibleRowCount()) return;
    // The old row is invalidated before Current_ changes, or its highlight would stay on the
    // screen.
    InvalidateRect(RowRect(Current_));
    Current_ = row;
    InvalidateRect(RowRect(Current_));
    // Announced after the change, so that a reader asking back gets the new row.
    AccessibleCurrentCellMoved();
  }

 private:
  static TRect CellRect(int row, int column) {
    // Data rows start below the header: row 1, column 1 lies at left 120, top 40.
    return Bounds(column * ColumnWidth, (row + 1) * RowHeight, ColumnWidth, RowHeight);
  }
  TRect RowRect(int row) const { return Rect(0, (row + 1) * RowHeight, ClientWidth(), (row + 2) * RowHeight); }

  std::vector<AnsiString> Headers_ = {"Barcode", "\xB2\xA3\xAB\x7E"};  // the second in code page 950
  std::vector<std::vector<AnsiString>> Rows_ = {
      {"4711", "\xA4\xA4\xA4\xE5"}, {"4712", "Green tea"}, {"4713", "Rice"}};
  int Current_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Held in a local so that it lives until main returns, after Run.
  auto installation = InstallQtWidgetSet(argc, argv);
  Application->Initialize();
  Application->SetTitle("QuillmarkTableProbe");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Accessible table probe");
  form->SetBounds(100, 100, 400, 300);
  auto* table = new TProbeTable(form);
  table->SetName("ProbeTable");
  table->SetParent(form);
  table->SetAlign(alClient);
  auto* edit = new TEdit(form);
  edit->SetName("SearchEdit");
  edit->SetParent(form);
  edit->SetAlign(alBottom);
  edit->SetText("4712");
  Application->Run();
  return 0;
}
