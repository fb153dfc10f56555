// TFormQuillmark: loading the data file and sorting by a column title.
#include "forms/FrmQuillmark/FrmQuillmark.h"

#include "classes/TypeInfo.h"
#include "controls/Application.h"
#include "rtl/FileNames.h"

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

bool StartsWith(const AnsiString& text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::string_view(text).substr(0, prefix.size()) == prefix;
}
}  // namespace

std::string_view TFormQuillmark::FormDescription() const { return FrmQuillmarkDescription; }

void TFormQuillmark::FormCreate(TObject*) {
  const AnsiString path = ExtractFilePath(Application->ExeName()) + "stubroll.cds";
  if (!FileExists(path)) {
    Application->Terminate();
    return;
  }
  ClientDataSet1->LoadFromFile(path);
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
    if (StartsWith(caption, AscendingSortMarker) || StartsWith(caption, DescendingSortMarker))
      title->SetCaption(caption.substr(2));
  }
}
