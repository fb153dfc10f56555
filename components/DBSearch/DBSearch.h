// TCustomSearchEdit and TSearchEdit: an edit bound through a data source to
// one field of a record table. Without the focus it shows the current
// record's value of that field; with it, every change of its text asks the
// table to make current the first record that matches.
#pragma once

#include <memory>

#include "controls/Edit.h"
#include "db/DBTypes.h"

class TDataSource;
class TFieldDataLink;

class TCustomSearchEdit : public TCustomEdit {
 public:
  explicit TCustomSearchEdit(TComponent* owner);
  // Frees the data link first, which leaves its data source without telling
  // the edit anything.
  ~TCustomSearchEdit() override;
  const char* ClassName() const override { return "TCustomSearchEdit"; }

  // The data link's data source. Writing binds at once when its table is
  // open, and asks to hear of the data source's end, which the link itself
  // already follows: nothing more is done on that notice.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* dataSource);
  // The data link's field name. A different name (letter case counts)
  // rebinds at once; a name the open table lacks raises "Field '%s' not
  // found" with the edit's Name in front and leaves the text as it was.
  const AnsiString& DataField() const;
  void SetDataField(const AnsiString& dataField);

  // Handed unchanged to every locate.
  TLocateOptions SearchOptions() const { return SearchOptions_; }
  void SetSearchOptions(TLocateOptions options) { SearchOptions_ = options; }

  // The data link's data-change handler: while the edit is not the active
  // control it shows the bound field's value and selects it all; with no
  // field bound it shows nothing (its Name while designing).
  void FieldDataChange(TObject* sender);

  // The bound field's title as shown, sort marker included, and how the
  // order in force sorts by it ("KEYINTIME, sorted ascending" after the
  // marker): what a screen reader says when the edit takes the focus after
  // a title click, and again when the order changes under it. While the
  // user types, what the search found comes first: the record's value and
  // its place ("4713939534091, row 512 of 1000; ..."), or "no match".
  AnsiString AccessibleDescription() const override;
  // A note on other records shown: where the last search found its record
  // no longer holds, and is not told with it.
  void TellAccessibleNote(const AnsiString& note) override;

 protected:
  void WndProc(TMessage& message) override;
  // CM_CHANGED: while the edit is the active control, one locate on the
  // bound table with the field name, the text and the search options.
  void LocateOnChange(TMessage& message);
  void DoExit() override;

 private:
  bool IsActiveControl() const;

  std::unique_ptr<TFieldDataLink> DataLink_;
  TLocateOptions SearchOptions_;
  // What the last search found, as the description says it; empty while
  // the user is not searching.
  AnsiString Found_;
};

class TSearchEdit : public TCustomSearchEdit {
 public:
  using TCustomSearchEdit::TCustomSearchEdit;
  const char* ClassName() const override { return "TSearchEdit"; }
};
