// The search edit tests' window, fixture data and typing.
#include "SearchTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "classes/TypeInfo.h"
#include "controls/Application.h"
#include "db/Field.h"
#include "support/TestWindow.h"
#include "widgetset/qt/QtText.h"

// Registered during static initialisation, before any test creates the window. The names given
// here have to match the object names in the form description, since they tie each object read
// from it to its member.
static const TRegisterClass<TSearchTestForm, TForm> SearchTestFormClass(
    "TSearchTestForm", [](TClassBuilder<TSearchTestForm>& c) {
      c.Field("Edit1", &TSearchTestForm::Edit1);
      c.Field("SearchEdit1", &TSearchTestForm::SearchEdit1);
      c.Field("DataSource1", &TSearchTestForm::DataSource1);
      c.Field("ClientDataSet1", &TSearchTestForm::ClientDataSet1);
    });

// Laid out like the program's window: the search edit stored with the text
// of its name, bound to DataSource1 and KEYINTIME; Edit1 stands for the grid
// and has the focus when the window is shown.
const std::string SearchTestFormDescription =
    TestWindowDescription("SearchForm", "TSearchTestForm", R"(  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 121
    Height = 21
    TabOrder = 0
    Text = 'Edit1'
  end
  object SearchEdit1: TSearchEdit
    Left = 8
    Top = 420
    Width = 127
    Height = 21
    DataSource = DataSource1
    DataField = 'KEYINTIME'
    TabOrder = 1
    Text = 'SearchEdit1'
  end
  object DataSource1: TDataSource
    DataSet = ClientDataSet1
    Left = 88
    Top = 120
  end
  object ClientDataSet1: TClientDataSet
    Aggregates = <>
    Params = <>
    Left = 48
    Top = 120
  end
)");

// The view points into a string of static storage duration, so it stays valid after the call.
std::string_view TSearchTestForm::FormDescription() const { return SearchTestFormDescription; }

// The first line gives each column's name and type. The order of the rows carries the
// expectations: ABDX before ABD tells a prefix match from a whole one, its before it's tests the
// quote, and zed shares its first letter with no other value.
const char* const KeyFixture =
    "KEYINTIME:string(12),PRINTED:dateTime,PRICE:r8:Money\n"
    "Abc12,20240305T13:04:05000,1234.5\n"
    "abd,20231231T00:00:00000,2.25\n"
    "ABDX,20230101T10:00:00000,3\n"
    "abdx,20230102T10:00:00000,4\n"
    "ABD,20230103T10:00:00000,5\n"
    "its,20240101T08:30:00000,6\n"
    "it's,20240102T08:30:00000,7\n"
    "zed,20240103T08:30:00000,8\n";

// The window is shown and its events are processed before the native edit is fetched. Line stays
// null if that native is not a QLineEdit.
SearchEditTest::SearchEditTest() {
  Application->CreateForm(Form);
  SearchEdit1 = Form->SearchEdit1;
  ClientDataSet1 = Form->ClientDataSet1;
  DataSource1 = Form->DataSource1;
  Form->Show();
  ProcessEvents();
  Line = dynamic_cast<QLineEdit*>(SearchEdit1->Native());
}

// The members are still alive while this body runs, so boxes are watched and format settings hold
// until the window is gone.
SearchEditTest::~SearchEditTest() {
  Application->DestroyForms();
  ProcessEvents();
}

void SearchEditTest::Load(const char* csv) {
  LoadCsv(ClientDataSet1, Dir, csv);
}

// Entering by code selects the whole text, so the first key typed afterwards replaces it.
void SearchEditTest::FocusSearchEdit() {
  Form->SetActiveControl(SearchEdit1);
  ProcessEvents();
}

void SearchEditTest::FocusElsewhere() {
  Form->SetActiveControl(Form->Edit1);
  ProcessEvents();
}

void SearchEditTest::Type(const char* keys) {
  QTest::keyClicks(Line, keys);
  ProcessEvents();
}

// Selecting first makes the deletion a single change of the text, not one for each character.
void SearchEditTest::DeleteAll() {
  Line->selectAll();
  QTest::keyClick(Line, Qt::Key_Delete);
  ProcessEvents();
}

// Overwrites the clipboard; the paste replaces the selection in one change.
void SearchEditTest::PasteOver(const char* text) {
  QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
  Line->selectAll();
  QTest::keyClick(Line, Qt::Key_V, Qt::ControlModifier);
  ProcessEvents();
}

// Reads the table and not the edit, so a test can compare the two.
std::string SearchEditTest::Current() const { return ClientDataSet1->FieldByName("KEYINTIME")->Text(); }

std::string SearchEditTest::BoxTexts() const {
  std::string texts;
  for (const TShownBox& box : Boxes.Boxes()) texts += box.Text + ";";
  return texts;
}

std::string SearchEditTest::Shown() const {
  std::string text = SearchEdit1->Text();
  const size_t start = static_cast<size_t>(SearchEdit1->SelStart());
  const size_t length = static_cast<size_t>(SearchEdit1->SelLength());
  if (length == 0) return text.insert(start, "|");
  // The closing bracket goes in first because inserting the opening one would shift the end: "abd"
  // with start 0 and length 3 becomes "abd]" and then "[abd]".
  return text.insert(start + length, "]").insert(start, "[");
}
