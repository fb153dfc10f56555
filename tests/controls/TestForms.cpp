// The test forms' classes, registration and description.
#include "TestForms.h"

#include "QtTestSupport.h"
#include "classes/TypeInfo.h"
#include "controls/Publish.h"
#include "support/TestWindow.h"

// Ties class, field and handler names to the C++ members, so that the textual description at the
// end of the form class can refer to them. The two controls append chosen messages to their Trace,
// then hand them to the base class. The fixture creates and shows the form, and its destructor
// undoes what a test left behind.
static const TRegisterClass<TTestGrid, TCustomControl> TestGridClass("TTestGrid", [](TClassBuilder<TTestGrid>& c) {
  c.Enum("Align", AlignIdents, &TTestGrid::Align, &TTestGrid::SetAlign, alNone);
  PublishWinControlProperties(c, true);
});

static const TRegisterClass<TTraceEdit, TEdit> TraceEditClass("TTraceEdit", [](TClassBuilder<TTraceEdit>&) {});

static const TRegisterClass<TTestMainForm, TForm> TestMainFormClass(
    "TTestMainForm", [](TClassBuilder<TTestMainForm>& c) {
      c.Field("Grid1", &TTestMainForm::Grid1);
      c.Field("Panel1", &TTestMainForm::Panel1);
      c.Field("Edit1", &TTestMainForm::Edit1);
      // This name has to match the OnCreate line in the description.
      c.Method("FormCreate", &TTestMainForm::FormCreate);
    });

TTestGrid::TTestGrid(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBorder(TNativeBorder::Sunken);
}

void TTestGrid::Paint() {
  ++Paints;
  Canvas()->Brush.Color = Color();
  Canvas()->FillRect(ClientRect());
}

void TTestGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
}

void TTestGrid::WndProc(TMessage& message) {
  // Noted before the base class handles the message, so whatever that handling triggers comes
  // later in the trace.
  if (message.Msg == CM_CANCELMODE) Trace += "CancelMode;";
  if (message.Msg == CM_ENTER) Trace += "Enter;";
  if (message.Msg == CM_EXIT) Trace += "Exit;";
  TCustomControl::WndProc(message);
}

void TTraceEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    // Records the text as it is when the message arrives, for example "CM_CHANGED(Edit1);".
    case CM_CHANGED: Trace += "CM_CHANGED(" + Text() + ");"; break;
    case CM_ENTER: Trace += "Enter;"; break;
    case CM_EXIT: Trace += "Exit;"; break;
    default: break;
  }
  TEdit::WndProc(message);
}

std::function<void(TTestMainForm&)> TTestMainForm::CreateAction;

void TTestMainForm::FormCreate(TObject*) {
  // An unset action is skipped, as calling an empty std::function throws.
  if (CreateAction) CreateAction(*this);
}

std::string_view TTestMainForm::FormDescription() const {
  // Static because the caller gets only a view, which needs the string to outlive this call.
  // Grid1's height of 416 is also Panel1's top, so with the panel's 30 the two fill 446.
  static const std::string text = TestWindowDescription("MainForm", "TTestMainForm", R"(  object Grid1: TTestGrid
    Left = 0
    Top = 0
    Width = 688
    Height = 416
    Align = alClient
    TabOrder = 0
  end
  object Panel1: TPanel
    Left = 0
    Top = 416
    Width = 688
    Height = 30
    Align = alBottom
    TabOrder = 1
    object Edit1: TTraceEdit
      Left = 2
      Top = 4
      Width = 127
      Height = 21
      Color = clBtnFace
      TabOrder = 0
      Text = 'Edit1'
    end
  end
)", "  OnCreate = FormCreate\n");
  return text;
}

void MainFormTest::CreateMainForm() { Application->CreateForm(Form); }

MainFormTest::~MainFormTest() {
  // The action is static and would otherwise run for the next test's form too.
  TTestMainForm::CreateAction = nullptr;
  QtWidgetSet().SetPixelsPerInch(0);
  Application->DestroyForms();
  // Events left over from the destroyed forms are handled here rather than during the next test.
  ProcessEvents();
}

void MainFormTest::Show() {
  Form->Show();
  ProcessEvents();
}
