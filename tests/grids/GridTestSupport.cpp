// The grid tests' window, packets and input.
#include "GridTestSupport.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "controls/QtTestSupport.h"
#include "classes/TypeInfo.h"
#include "controls/Application.h"
#include "db/Field.h"
#include "support/TestWindow.h"

namespace {
// Gives the grid tests a real form built from a description text: the names registered here are
// the ones FormDescription uses for its objects and its click handler. GridTest creates the form,
// Load puts CSV records into its table, and Show displays it, with or without a Load before. The
// input helpers send events to the grid's input widget and process what follows before they
// return, so a test can read the result at once.
const TRegisterClass<TGridTestForm, TForm> GridTestFormClass("TGridTestForm", [](TClassBuilder<TGridTestForm>& c) {
  c.Field("ClientDataSet1", &TGridTestForm::ClientDataSet1);
  c.Field("DataSource1", &TGridTestForm::DataSource1);
  c.Field("DBGrid1", &TGridTestForm::DBGrid1);
  c.Field("Panel1", &TGridTestForm::Panel1);
  c.Field("Edit1", &TGridTestForm::Edit1);
  c.Method("DBGrid1TitleClick", &TGridTestForm::DBGrid1TitleClick);
});
}  // namespace

// Records the field's name, not the title's caption, so a changed caption does not show here. A
// column without a field, as in a closed table, adds "-;".
void TGridTestForm::DBGrid1TitleClick(TColumn* column) {
  Clicks += (column->Field() ? std::string(column->Field()->FieldName()) : std::string("-")) + ";";
}

// The text is static because the caller gets only a view of it, which must stay valid after the
// return.
std::string_view TGridTestForm::FormDescription() const {
  static const std::string text = TestWindowDescription("GridForm", "TGridTestForm", R"(  object DBGrid1: TDBGrid
    Left = 0
    Top = 0
    Width = 688
    Height = 416
    Align = alClient
    DataSource = DataSource1
    ReadOnly = True
    TabOrder = 0
    TitleFont.Charset = DEFAULT_CHARSET
    TitleFont.Color = clWindowText
    TitleFont.Height = -11
    TitleFont.Name = 'MS Sans Serif'
    TitleFont.Style = []
    OnTitleClick = DBGrid1TitleClick
  end
  object Panel1: TPanel
    Left = 0
    Top = 416
    Width = 688
    Height = 30
    Align = alBottom
    TabOrder = 1
    object Edit1: TEdit
      Left = 2
      Top = 4
      Width = 127
      Height = 21
      TabOrder = 0
      Text = 'Edit1'
    end
  end
  object ClientDataSet1: TClientDataSet
    Aggregates = <>
    Params = <>
    Left = 112
    Top = 128
  end
  object DataSource1: TDataSource
    DataSet = ClientDataSet1
    Left = 128
    Top = 144
  end
)");
  return text;
}

std::string NumberedCsv(int count) {
  std::string csv = "ID:i4,NAME:string(10)\n";
  for (int i = 1; i <= count; ++i) csv += std::to_string(i) + ",R" + std::to_string(i) + "\n";
  return csv;
}

int DigitWidth() { return WidgetSet().FontMetrics(TFontDesc{"MS Sans Serif", -11}).DigitWidth; }
int TextWidth(const char* text) { return WidgetSet().TextWidth(TFontDesc{"MS Sans Serif", -11}, text); }
// A const at namespace scope would be local to this file; the extern declarations in the header
// let the tests link to these.
const int Ctrl = Qt::ControlModifier;
const int Shift = Qt::ShiftModifier;

GridTest::GridTest() { Application->CreateForm(Form); }

// Members are destroyed after this body, so Dir_ and Settings_ still exist while the forms go and
// the remaining events run.
GridTest::~GridTest() {
  Application->DestroyForms();
  ProcessEvents();
}

void GridTest::Load(const std::string& csv, const std::vector<std::string>& hidden) {
  LoadCsv(Table(), Dir_, csv, hidden);
  ProcessEvents();
}

void GridTest::Show() {
  Form->Show();
  ProcessEvents();
}

std::string GridTest::Rows(int column) {
  std::string text;
  // A table without records shows one blank row.
  const int rows = std::max(1, Grid()->DataLink().RecordCount());
  // While the grid is closed this is -1, which matches no row, so no value gets brackets. With the
  // second of three records current the result reads "1|[2]|3".
  const int currentRow = CurrentRowInView();
  for (int row = 0; row < rows; ++row) {
    const std::string value = Grid()->CellText(column, row);
    if (row) text += "|";
    text += row == currentRow ? "[" + value + "]" : value;
  }
  return text;
}

std::string GridTest::Captions() {
  std::string text;
  for (int i = 0; i < Grid()->Columns()->Count(); ++i)
    text += (i ? "|" : "") + std::string(Grid()->Columns()->Items(i)->Title()->Caption());
  return text;
}

int GridTest::RecNo() const { return Table()->RecNo(); }

int GridTest::CurrentRowInView() { return Grid()->DataLink().Active() ? Grid()->DataLink().ActiveRecord() : -1; }

void GridTest::Key(int qtKey, int modifiers) {
  QTest::keyClick(InputWidgetOf(Grid()), static_cast<Qt::Key>(qtKey), Qt::KeyboardModifiers(modifiers));
  ProcessEvents();
}

namespace {
// `button` is the one that caused the event, `held` those down once it has happened: a press names
// its button in both, a release only in the first. sendEvent delivers before it returns, so the
// event can live on the stack.
void SendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF local(x, y);
  QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
Qt::MouseButton QtButton(int button) { return button == 1 ? Qt::LeftButton : Qt::RightButton; }
}  // namespace

void GridTest::Press(int x, int y, int button, bool doubleClick) {
  SendMouse(InputWidgetOf(Grid()), doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, x, y,
            QtButton(button), QtButton(button));
  ProcessEvents();
}

// A move has no causing button; the left one is reported as held, so this acts as a drag whatever
// Press was given.
void GridTest::Move(int x, int y) {
  SendMouse(InputWidgetOf(Grid()), QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
  ProcessEvents();
}

void GridTest::Release(int x, int y, int button) {
  SendMouse(InputWidgetOf(Grid()), QEvent::MouseButtonRelease, x, y, QtButton(button), Qt::NoButton);
  ProcessEvents();
}

// Reads the geometry afresh at each call, so it follows resized and moved columns. A title from 12
// to 52 across and 0 to 16 down gives (32, 8).
TPoint GridTest::TitleCentre(int column) const {
  const TRect r = Grid()->Geometry().TitleRect(column);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

TPoint GridTest::CellCentre(int column, int row) const {
  const TRect r = Grid()->Geometry().CellRect(column, row);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}
