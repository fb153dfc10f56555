// TCustomSearchEdit: following the bound field while the user is elsewhere,
// locating as the user types; TSearchEdit's published properties.
#include "components/DBSearch/DBSearch.h"

#include "classes/TypeInfo.h"
#include "controls/Publish.h"
#include "controls/RowPosition.h"
#include "controls/Screen.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/FieldDataLink.h"
#include "rtl/ScopeExit.h"
#include "rtl/Texts.h"

static constexpr TIdentMapEntry LocateOptionNames[] = {{loCaseInsensitive, "loCaseInsensitive"},
                                                       {loPartialKey, "loPartialKey"}};
static const TIdentMap LocateOptionIdents = LocateOptionNames;

static constexpr TLocateOptions DefaultSearchOptions{loCaseInsensitive, loPartialKey};

static const TRegisterClass<TCustomSearchEdit, TCustomEdit> CustomSearchEditClass(
    "TCustomSearchEdit", [](TClassBuilder<TCustomSearchEdit>& c) {
      c.Component("DataSource", &TCustomSearchEdit::DataSource, &TCustomSearchEdit::SetDataSource);
      c.String("DataField", &TCustomSearchEdit::DataField, &TCustomSearchEdit::SetDataField);
      c.Boolean("TabStop", &TCustomSearchEdit::TabStop, &TCustomSearchEdit::SetTabStop, true);
    });

static const TRegisterClass<TSearchEdit, TCustomSearchEdit> SearchEditClass(
    "TSearchEdit", [](TClassBuilder<TSearchEdit>& c) {
      c.Set("SearchOptions", LocateOptionIdents, &TSearchEdit::SearchOptions, &TSearchEdit::SetSearchOptions,
            DefaultSearchOptions);
      PublishEditProperties(c);
    });

TCustomSearchEdit::TCustomSearchEdit(TComponent* owner)
    : TCustomEdit(owner), DataLink_(std::make_unique<TFieldDataLink>()), SearchOptions_(DefaultSearchOptions) {
  DataLink_->SetControl(this);
  DataLink_->SetOnDataChange([this](TObject* sender) {
    FieldDataChange(sender);
    AccessibleDescriptionChanged();
  });
}

TCustomSearchEdit::~TCustomSearchEdit() { DataLink_.reset(); }

TDataSource* TCustomSearchEdit::DataSource() const { return DataLink_->DataSource(); }

void TCustomSearchEdit::SetDataSource(TDataSource* dataSource) {
  DataLink_->SetDataSource(dataSource);
  if (dataSource) dataSource->FreeNotification(this);
}

const AnsiString& TCustomSearchEdit::DataField() const { return DataLink_->FieldName(); }

void TCustomSearchEdit::SetDataField(const AnsiString& dataField) { DataLink_->SetFieldName(dataField); }

AnsiString TCustomSearchEdit::AccessibleDescription() const {
  TField* field = DataLink_->Field();
  if (!field) return {};
  TDataSet* table = DataLink_->DataSet();
  const AnsiString sort = table ? TDataSet::FieldSortText(table->FieldSort(field->FieldName())) : AnsiString();
  const AnsiString column =
      sort.empty() ? field->DisplayName() : Format(ProgramText(TText::NameAndDescription), {field->DisplayName(), sort});
  return Found_.empty() ? column : Format(ProgramText(TText::FoundAndColumn), {Found_, column});
}

void TCustomSearchEdit::TellAccessibleNote(const AnsiString& note) {
  Found_.clear();
  TCustomEdit::TellAccessibleNote(note);
}

void TCustomSearchEdit::DoExit() {
  // What the search found is told while the user searches.
  if (!Found_.empty()) {
    Found_.clear();
    AccessibleDescriptionChanged();
  }
  TCustomEdit::DoExit();
}

bool TCustomSearchEdit::IsActiveControl() const { return Screen->ActiveControl() == this; }

void TCustomSearchEdit::FieldDataChange(TObject*) {
  if (TField* field = DataLink_->Field()) {
    // The user is typing: the text is the search, not the value found.
    if (IsActiveControl()) return;
    SetText(DataLink_->CanModify() ? field->Text() : field->DisplayText());
    SelectAll();
  } else {
    SetText(HasState(csDesigning) ? Name() : AnsiString());
  }
}

void TCustomSearchEdit::WndProc(TMessage& message) {
  if (message.Msg == CM_CHANGED) {
    LocateOnChange(message);
    return;
  }
  TCustomEdit::WndProc(message);
}

void TCustomSearchEdit::LocateOnChange(TMessage&) {
  if (HasState(csDesigning) && HasState(csLoading)) return;
  // Texts written while the edit follows the table come here too; only the
  // user's own changes search.
  if (!IsActiveControl()) return;
  // Without a table there is nothing to search in. A closed table, or a
  // name it lacks, is reported by the table itself, whatever the name; only
  // an open table asked with no name at all is left alone.
  TDataSet* dataSet = DataLink_->DataSet();
  if (!dataSet) return;
  if (DataLink_->FieldName().empty() && dataSet->Active()) return;
  // The description tells what the search found, or that it found nothing,
  // once, when the search is over: the data change the search makes keeps
  // the last one. A search that throws (a key that is no value of the
  // field) leaves the column alone in it.
  AnsiString told;
  const TScopeExit tell([this, &told] {
    Found_ = std::move(told);
    AccessibleDescriptionChanged();
  });
  const bool found = dataSet->Locate(DataLink_->FieldName(), Text(), SearchOptions_);
  // An emptied edit searches for nothing a reader needs to hear of.
  if (Text().empty()) return;
  if (!found) {
    told = ProgramText(TText::NoMatch);
    return;
  }
  TField* field = DataLink_->Field();
  const AnsiString position = RowPositionText(dataSet->RecNo() - 1, dataSet->RecordCount());
  told = field ? Format(ProgramText(TText::NameAndDescription), {field->DisplayText(), position}) : position;
}
