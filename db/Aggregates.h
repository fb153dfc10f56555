// TAggregates: summary expressions over a client dataset's records. This
// program defines none; the collection is kept so that a form description
// storing it (empty) reads back as it was written.
#pragma once

#include "classes/Collection.h"
#include "rtl/AnsiString.h"

class TAggregate : public TCollectionItem {
 public:
  explicit TAggregate(TCollection* collection) : TCollectionItem(collection) {}
  const char* ClassName() const override { return "TAggregate"; }
  AnsiString DisplayName() const override { return AggregateName_; }

  const AnsiString& AggregateName() const { return AggregateName_; }
  void SetAggregateName(const AnsiString& name);
  const AnsiString& Expression() const { return Expression_; }
  void SetExpression(const AnsiString& expression);

 private:
  AnsiString AggregateName_;
  AnsiString Expression_;
};

class TAggregates : public TCollection {
 public:
  explicit TAggregates(TPersistent* owner = nullptr);
  const char* ClassName() const override { return "TAggregates"; }
  TAggregate* operator[](int index) const { return static_cast<TAggregate*>(Items(index)); }
};
