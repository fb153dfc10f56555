// TIndexDefs: a dataset's named index definitions, a collection whose names
// are unique without regard to letter case. TIndexDef is one definition.
#pragma once

#include "classes/Collection.h"
#include "db/DBTypes.h"
#include "rtl/AnsiString.h"

class TIndexDefs;

class TIndexDef : public TCollectionItem {
 public:
  explicit TIndexDef(TCollection* collection) : TCollectionItem(collection) {}
  const char* ClassName() const override { return "TIndexDef"; }
  AnsiString DisplayName() const override { return Name_; }

  const AnsiString& Name() const { return Name_; }
  // A name another definition has (letter case ignored) raises
  // "A component named %s already exists".
  void SetName(const AnsiString& name);

  // Field names separated by ";".
  const AnsiString& Fields() const { return Fields_; }
  void SetFields(const AnsiString& fields);
  // The fields sorted descending; a non-empty list adds ixDescending.
  const AnsiString& DescFields() const { return DescFields_; }
  void SetDescFields(const AnsiString& fields);
  // The fields compared without letter case; a non-empty list adds
  // ixCaseInsensitive.
  const AnsiString& CaseInsFields() const { return CaseInsFields_; }
  void SetCaseInsFields(const AnsiString& fields);

  TIndexOptions Options() const { return Options_; }
  void SetOptions(TIndexOptions options);

 private:
  AnsiString Name_;
  AnsiString Fields_;
  AnsiString DescFields_;
  AnsiString CaseInsFields_;
  TIndexOptions Options_;
};

class TIndexDefs : public TCollection {
 public:
  explicit TIndexDefs(TPersistent* owner = nullptr);
  const char* ClassName() const override { return "TIndexDefs"; }

  TIndexDef* operator[](int index) const { return static_cast<TIndexDef*>(Items(index)); }

  // A new definition at the end, with no name and no fields.
  TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(Add()); }
  TIndexDef* Add(const AnsiString& name, const AnsiString& fields, TIndexOptions options);
  using TCollection::Add;
  // Position of the definition of that name, letter case ignored; -1 if none.
  int IndexOf(std::string_view name) const;
  TIndexDef* Find(std::string_view name) const;
};
