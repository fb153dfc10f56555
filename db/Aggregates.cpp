// TAggregates and its registration for form descriptions.
#include "db/Aggregates.h"

#include "classes/TypeInfo.h"

namespace {

// Registers TAggregate with its two text properties, so that form descriptions can read and write
// them by name, and implements their setters. TAggregates only tells its base collection which
// item type to hold.
const TRegisterClass<TAggregate, TCollectionItem> AggregateClass(
    "TAggregate", [](TClassBuilder<TAggregate>& c) {
      c.String("AggregateName", &TAggregate::AggregateName, &TAggregate::SetAggregateName);
      c.String("Expression", &TAggregate::Expression, &TAggregate::SetExpression);
    });

}  // namespace

void TAggregate::SetAggregateName(const AnsiString& name) {
  // Setting an equal value returns before Changed, so the collection hears of real changes only.
  if (AggregateName_ == name) return;
  AggregateName_ = name;
  Changed(false);
}

void TAggregate::SetExpression(const AnsiString& expression) {
  if (Expression_ == expression) return;
  Expression_ = expression;
  Changed(false);
}

TAggregates::TAggregates(TPersistent* owner) : TCollection(ItemsOf<TAggregate>(), owner) {}
