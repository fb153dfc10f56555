// TFormQuillmark: loading the data file and sorting by a column title.
#include "forms/FrmQuillmark/FrmQuillmark.h"

#include "classes/TypeInfo.h"
#include "controls/Application.h"
#include "controls/Screen.h"
#include "rtl/FileNames.h"
#include "rtl/FormatSettings.h"
#include "rtl/Numbers.h"
#include "rtl/ScopeExit.h"
#include "rtl/Texts.h"

TFormQuillmark* FormQuillmark = nullptr;

// The form description, compiled in from FrmQuillmark.dfm.
extern const std::string_view FrmQuillmarkDescription;

namespace {
const TRegisterClass<TFormQuillmark, TForm> FormQuillmarkClass("TFormQuillmark",
                                                               [](TClassBuilder<TFormQuillmark>& c) {
  c.Field("ClientDataSet1", &TFormQuillmark::ClientDataSet1);
  c.Field("DataSource1", &TFormQuillmark::DataSource1);
  c.Field("DBGrid1", &TFormQuillmark::DBGrid1);
  c.Field("Panel1", &TFormQuillmark::Panel1);
  c.Field("SearchEdit1", &TFormQuillmark::SearchEdit1);
  c.Method("DBGrid1TitleClick", &TFormQuillmark::DBGrid1TitleClick);
  c.Method("FormCreate", &TFormQuillmark::FormCreate);
});

// A count with its thousands grouped, as the note shows it: "1,000,000".
AnsiString GroupedCount(int count, char separator) {
  AnsiString digits = IntToStr(count);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), 1, separator);
  return digits;
}

}  // namespace

std::string_view TFormQuillmark::FormDescription() const { return FrmQuillmarkDescription; }

AnsiString TFormQuillmark::DataFileName() { return ExtractFilePath(Application->ExeName()) + "stubroll.cds"; }

void TFormQuillmark::FormCreate(TObject*) {
  const AnsiString path = DataFileName();
  if (!FileExists(path)) {
    Application->Terminate();
    return;
  }
  ClientDataSet1->LoadFromFile(path);
}

void TFormQuillmark::Loaded() {
  TForm::Loaded();
  if (SearchEdit1) StartSearchField_ = SearchEdit1->DataField();
  CreateFilterNote();
  AddCommands();
}

void TFormQuillmark::CreateFilterNote() {
  if (!Panel1 || !SearchEdit1) return;
  FilterNote_ = new TLabel(this);
  FilterNote_->SetVisible(false);
  FilterNote_->SetParent(Panel1);
  PlaceNote();
}

void TFormQuillmark::Resize() {
  TForm::Resize();
  PlaceNote();
}

// Beside the edit, as high as the edit, to the panel's inner right edge.
void TFormQuillmark::PlaceNote() {
  if (!FilterNote_) return;
  const int gap = SearchEdit1->Left();
  const int left = SearchEdit1->Left() + SearchEdit1->Width() + 2 * gap;
  const int width = Panel1->ClientWidth() - left - gap;
  FilterNote_->SetBounds(left, SearchEdit1->Top(), width > 0 ? width : 0, SearchEdit1->Height());
}

void TFormQuillmark::ShowNote(const AnsiString& text) {
  if (!FilterNote_) return;
  FilterNote_->SetCaption(text);
  FilterNote_->SetVisible(!text.empty());
  TellNote(text);
}

// The note is heard where the user is: the label never has the keyboard,
// and a reader speaks of the control that has it.
void TFormQuillmark::TellNote(const AnsiString& text) {
  if (TWinControl* focused = Screen->ActiveControl()) focused->TellAccessibleNote(text);
}

void TFormQuillmark::UpdateNote() {
  const auto& conditions = ClientDataSet1->Conditions();
  if (conditions.empty() || !ClientDataSet1->Active()) {
    ShowNote({});
    return;
  }
  AnsiString note;
  for (const auto& condition : conditions) {
    if (!note.empty()) note += ProgramText(TText::NoteListSeparator);
    note += Format(ProgramText(TText::NoteCondition), {condition.FieldName, condition.Text});
  }
  const char separator = FormatSettings().ThousandSeparator;
  note += ProgramText(TText::NoteSeparator);
  note += Format(ProgramText(TText::NoteCount), {GroupedCount(ClientDataSet1->RecordCount(), separator),
                                                 GroupedCount(ClientDataSet1->AllRecordCount(), separator)});
  ShowNote(note);
}

void TFormQuillmark::KeepMatchingRecords() {
  if (!ClientDataSet1->Active()) {
    ShowNote(ProgramText(TText::NoteTableClosed));
    return;
  }
  TField* field = ClientDataSet1->FindField(SearchEdit1->DataField());
  if (!field) return;
  if (!TClientDataSet::TakesCondition(*field)) {
    ShowNote(Format(ProgramText(TText::NoteNoConditionOnField), {field->FieldName()}));
    return;
  }
  const AnsiString text = SearchEdit1->Text();
  if (!text.empty()) ClientDataSet1->AddCondition(field->FieldName(), text);
  UpdateNote();
}

void TFormQuillmark::ShowAllRecords() {
  const bool hadConditions = !ClientDataSet1->Conditions().empty();
  ClientDataSet1->ClearConditions();
  UpdateNote();
  if (hadConditions && ClientDataSet1->Active())
    TellNote(Format(ProgramText(TText::NoteAllRecords),
                    {GroupedCount(ClientDataSet1->AllRecordCount(), FormatSettings().ThousandSeparator)}));
}

void TFormQuillmark::AddCommands() {
  if (!DBGrid1 || !SearchEdit1) return;
  TCommandList& commands = DBGrid1->MenuCommands();
  commands.Insert({"Find", ProgramText(TText::MenuFind), {'F', ssCtrl}, {}, TCommandScope::Control,
                   [this] { return SearchEdit1->CanFocus(); }, [this] { SearchEdit1->SetFocus(); }},
                  "Copy");
  commands.Add({"Refresh", ProgramText(TText::MenuRefresh), {VK_F5, 0}, {}, TCommandScope::Window, {},
                [this] { RefreshRecords(); }});
  commands.Add({"KeepMatching", ProgramText(TText::MenuKeepMatching), {'F', ssCtrl | ssShift}, {},
                TCommandScope::Window, {}, [this] { KeepMatchingRecords(); }});
  commands.Add({"ShowAll", ProgramText(TText::MenuShowAll), {'L', ssCtrl | ssShift}, {}, TCommandScope::Window,
                [this] { return !ClientDataSet1->Conditions().empty(); }, [this] { ShowAllRecords(); }});
}

void TFormQuillmark::RefreshRecords() { ReloadDataFile(DataFileName()); }

void TFormQuillmark::ReloadDataFile(const AnsiString& path) {
  // The read runs to its end before the next message is taken; should
  // anything run the loop while it reads, no second read starts inside it.
  if (Reloading_) return;
  const auto reloading = ScopedValue(Reloading_, true);
  // The edit hears of the new records as of any move: out of the focus it
  // shows the current record's value, in it the typed text stays.
  ClientDataSet1->ReloadFromFile(
      path, [this](const TFieldDefs& fields, bool reopening) { KeepSearchField(fields, reopening); });
  UpdateNote();
}

// A search field the new file no longer has gives way to the one the edit
// had at start, as a start would bind it; it is bound at once, so only
// where the old records have it too. A table opened anew is opened as at
// start, with the focus in the grid: the edit, emptied as the table
// closes, searches nothing.
void TFormQuillmark::KeepSearchField(const TFieldDefs& fields, bool reopening) {
  if (reopening && Screen->ActiveControl() == SearchEdit1) DBGrid1->SetFocus();
  const AnsiString field = SearchEdit1->DataField();
  if (field == StartSearchField_ || (!field.empty() && fields.IndexOf(field) >= 0)) return;
  if (!ClientDataSet1->FindField(StartSearchField_)) return;
  SearchEdit1->SetDataField(StartSearchField_);
}

void TFormQuillmark::DBGrid1TitleClick(TColumn* Column) {
  const AnsiString field = Column->FieldName();
  SearchEdit1->SetDataField(field);
  StripSortMarkers(Column->Grid());
  TDataSource* source = Column->Grid()->DataSource();
  if (auto* table = dynamic_cast<TClientDataSet*>(source ? source->DataSet() : nullptr)) {
    if (!table->IndexFieldNames().empty()) {
      // Sorted ascending now: descending, through a definition made once.
      const AnsiString indexName = "i" + field;
      if (table->IndexDefs().IndexOf(indexName) < 0) {
        TIndexDef* def = table->IndexDefs().AddIndexDef();
        def->SetName(indexName);
        def->SetFields(field);
        def->SetDescFields(field);
      }
      table->SetIndexFieldNames("");
      table->SetIndexName(indexName);
      Column->Title()->SetCaption(AnsiString(DescendingSortMarker) + Column->Title()->Caption());
    } else {
      table->SetIndexName("");
      table->SetIndexFieldNames(field);
      Column->Title()->SetCaption(AnsiString(AscendingSortMarker) + Column->Title()->Caption());
    }
  }
  SetActiveControl(SearchEdit1);
}

void TFormQuillmark::StripSortMarkers(TCustomDBGrid* grid) {
  TDBGridColumns* columns = grid->Columns();
  for (int i = 0; i < columns->Count(); ++i) {
    TColumnTitle* title = columns->Items(i)->Title();
    const AnsiString caption = title->Caption();
    const std::string_view bare = WithoutSortMarker(caption);
    if (bare.size() != caption.size()) title->SetCaption(AnsiString(bare));
  }
}
