// TParams and its registration for form descriptions.
#include "db/Params.h"

#include "classes/TypeInfo.h"

namespace {

// Registers a parameter's name and text value as properties; both setters skip equal values and
// call Changed only after storing a new one.
const TRegisterClass<TParam, TCollectionItem> ParamClass(
    "TParam", [](TClassBuilder<TParam>& c) {
      c.String("Name", &TParam::Name, &TParam::SetName);
      c.String("Value", &TParam::Value, &TParam::SetValue);
    });

}  // namespace

// No check for duplicates here: two parameters may share a name.
void TParam::SetName(const AnsiString& name) {
  if (Name_ == name) return;
  Name_ = name;
  Changed(false);
}

void TParam::SetValue(const AnsiString& value) {
  if (Value_ == value) return;
  Value_ = value;
  Changed(false);
}

TParams::TParams(TPersistent* owner) : TCollection(ItemsOf<TParam>(), owner) {}
