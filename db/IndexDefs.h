// TIndexDefs: a dataset's named index definitions, a collection whose names
// are unique without regard to letter case. TIndexDef is one definition.
#pragma once

#include <memory>
#include <vector>

#include "db/DBTypes.h"
#include "rtl/AnsiString.h"

class TIndexDefs;

class TIndexDef {
 public:
  TIndexDefs* Collection() const { return Collection_; }
  int Index() const;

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
  void SetOptions(TIndexOptions options) { Options_ = options; }

 private:
  friend class TIndexDefs;
  explicit TIndexDef(TIndexDefs* collection) : Collection_(collection) {}

  TIndexDefs* Collection_;
  AnsiString Name_;
  AnsiString Fields_;
  AnsiString DescFields_;
  AnsiString CaseInsFields_;
  TIndexOptions Options_;
};

class TIndexDefs {
 public:
  TIndexDefs() = default;
  TIndexDefs(const TIndexDefs&) = delete;
  TIndexDefs& operator=(const TIndexDefs&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  TIndexDef* operator[](int index) const { return Items_.at(index).get(); }

  // A new definition at the end, with no name and no fields.
  TIndexDef* AddIndexDef();
  TIndexDef* Add(const AnsiString& name, const AnsiString& fields, TIndexOptions options);
  // Position of the definition of that name, letter case ignored; -1 if none.
  int IndexOf(std::string_view name) const;
  TIndexDef* Find(std::string_view name) const;
  void Delete(int index);
  void Clear() { Items_.clear(); }

 private:
  std::vector<std::unique_ptr<TIndexDef>> Items_;
};
