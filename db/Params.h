// TParams: the parameters a client dataset would hand to its provider. This
// program has no provider; the collection is kept so that a form
// description storing it (empty) reads back as it was written.
#pragma once

#include "classes/Collection.h"
#include "rtl/AnsiString.h"

class TParam : public TCollectionItem {
 public:
  explicit TParam(TCollection* collection) : TCollectionItem(collection) {}
  const char* ClassName() const override { return "TParam"; }
  AnsiString DisplayName() const override { return Name_; }

  const AnsiString& Name() const { return Name_; }
  void SetName(const AnsiString& name);
  // The value as text.
  const AnsiString& Value() const { return Value_; }
  void SetValue(const AnsiString& value);

 private:
  AnsiString Name_;
  AnsiString Value_;
};

class TParams : public TCollection {
 public:
  explicit TParams(TPersistent* owner = nullptr);
  const char* ClassName() const override { return "TParams"; }
  TParam* operator[](int index) const { return static_cast<TParam*>(Items(index)); }
};
