// The form reader: builds components from a parsed description, sets their
// properties through the class registry, and resolves references and events
// once everything is read.
#include "classes/FormReader.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include "classes/Collection.h"
#include "classes/FormParser.h"
#include "classes/ReaderConsts.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"

namespace {

// A fault in what a property line asks for; becomes an EReadError with the
// component, the property and the line.
struct TPropertyFault {
  AnsiString Detail;
};

AnsiString AtLine(std::string_view message, int line) {
  return Format(classesconsts::SParseError, {message, IntToStr(line)});
}

// "Font.Name" gives "Font" and "Name"; a path without a dot, even an empty one, gives one part, so
// the result is never empty. The parts are views into path and last only as long as its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Whether `object` is `ancestor` or is owned, through GetOwner(), by it.
bool IsWithin(const TPersistent* object, const TPersistent* ancestor) {
  // The object itself counts, so a fix-up set directly on the collection is found as well as one
  // on its items.
  for (; object; object = object->GetOwner())
    if (object == ancestor) return true;
  return false;
}

}  // namespace

// Reads one description into an existing root, in passes: components are created and their
// properties set, depth first; then component references are resolved, events bound and Loaded()
// called. Properties that name a component or a method wait as fix-ups until the whole tree
// exists, because a name may refer to something described further down.
class TFormReader {
 public:
  TFormReader(TComponent& root, const TClassInfo& rootClass) : Root_(root), RootClass_(rootClass) {}

  void Read(const TFormObject& description) {
    try {
      ReadRoot(description);
      ResolveReferences();
      BindEvents();
      for (TComponent* component : Loaded_) component->Loaded();
    } catch (...) {
      // After a failure the flags are cleared on each component met so far, since the Loaded()
      // pass may not have reached them. The components themselves are not freed here.
      for (TComponent* component : Loaded_) {
        component->SetStateFlag(csLoading, false);
        component->SetStateFlag(csReading, false);
      }
      throw;
    }
  }

 private:
  // Where a property line is, for messages: "Panel1" and "Font.Name". A
  // member, as the fix-ups that keep one are: the reader is a friend of
  // TComponent, so it is no file-private class.
  struct TPropertySite {
    AnsiString Component;
    AnsiString Path;
    int Line = 0;
  };

  static AnsiString PropertyMessage(const TPropertySite& site, std::string_view detail) {
    return AtLine(Format(classesconsts::SPropertyError, {site.Component, site.Path, detail}), site.Line);
  }

  // A property line whose value names something found only after reading.
  struct TFixup {
    // A plain pointer to the object holding the property, so that object must live until the
    // fix-up is used; ForgetFixupsWithin drops those whose object is about to be freed.
    TPersistent* Instance;
    const TPropInfo* Property;
    AnsiString Target;
    TPropertySite Site;
  };

  void ReadRoot(const TFormObject& description) {
    const TClassInfo* named = FindClass(description.ClassName);
    // The root may be of a class derived from the one described, so a description of a base form
    // can be read into its descendant; the reverse is refused before the root is touched.
    if (!named || !RootClass_.InheritsFrom(named))
      throw EReadError(AtLine(Format(classesconsts::SRootClassMismatch,
                                     {RootClass_.Name(), description.ClassName}),
                              description.Line));
    Root_.Loading();
    // Listed right after Loading(), so that a failure in any later step still clears its flags.
    Loaded_.push_back(&Root_);
    if (!description.Name.empty()) NameComponent(Root_, description);
    ReadOwnProperties(Root_, RootClass_, description);
    ReadChildren(description, &Root_);
  }

  void ReadChildren(const TFormObject& description, TComponent* parent) {
    for (const TFormObject& child : description.Children) ReadComponent(child, parent);
  }

  void ReadComponent(const TFormObject& description, TComponent* parent) {
    const TClassInfo* componentClass = FindClass(description.ClassName);
    if (!componentClass)
      throw EClassNotFound(AtLine(Format(classesconsts::SClassNotFound, {description.ClassName}),
                                  description.Line));
    // The root is passed as owner for every component, however deeply nested; the nesting itself
    // is handed on by SetParentComponent below. This is what lets ResolveReferences find any
    // component by one lookup in the root.
    TComponent* component = WithLine(description.Line, [&] { return componentClass->Create(&Root_); });
    component->Loading();
    Loaded_.push_back(component);
    NameComponent(*component, description);
    WithLine(description.Line, [&] { component->SetParentComponent(parent); });
    ReadOwnProperties(*component, *componentClass, description);
    ReadChildren(description, component);
  }

  void NameComponent(TComponent& component, const TFormObject& description) {
    WithLine(description.Line, [&] { component.SetName(description.Name); });
  }

  // Runs `step`; an error it raises gains the line.
  template <class F>
  std::invoke_result_t<F> WithLine(int line, F step) {
    // The message is changed in the caught object, which a bare throw then passes on, so the
    // exception keeps its own class.
    try {
      return step();
    } catch (Exception& e) {
      e.SetMessage(AtLine(e.Message(), line));
      throw;
    }
  }

  void ReadOwnProperties(TComponent& component, const TClassInfo& componentClass,
                         const TFormObject& description) {
    component.SetStateFlag(csReading, true);
    AnsiString name = component.Name().empty() ? AnsiString(componentClass.Name()) : component.Name();
    ReadProperties(component, componentClass, description.Properties, name, "");
    component.SetStateFlag(csReading, false);
  }

  void ReadProperties(TPersistent& instance, const TClassInfo& instanceClass,
                      const std::vector<TFormProperty>& properties, const AnsiString& componentName,
                      const AnsiString& pathPrefix) {
    for (const TFormProperty& property : properties)
      ReadProperty(instance, instanceClass, property,
                   TPropertySite{componentName, pathPrefix + property.Path, property.Line});
  }

  void ReadProperty(TPersistent& instance, const TClassInfo& instanceClass,
                    const TFormProperty& property, const TPropertySite& site) {
    TPersistent* target = &instance;
    const TPropInfo* info = nullptr;
    try {
      info = FindTarget(target, instanceClass, property.Path);
      // Only collections get past this try block. Reading their items inside it would put the
      // outer property's place around messages that already carry an item's own.
      if (info->Kind != TPropKind::Collection) {
        SetValue(*target, *info, property.Value, site);
        return;
      }
    } catch (const TPropertyFault& fault) {
      throw EReadError(PropertyMessage(site, fault.Detail));
    } catch (Exception& e) {
      e.SetMessage(PropertyMessage(site, e.Message()));
      throw;
    }
    // Items report their own errors, each with its own line.
    ReadCollection(*target, *info, property.Value, site);
  }

  // Walks a property path ("Font.Name") down from `target`, leaving in it the
  // object that holds the last property, and returns that property.
  const TPropInfo* FindTarget(TPersistent*& target, const TClassInfo& targetClass,
                              std::string_view path) {
    const TClassInfo* currentClass = &targetClass;
    std::vector<std::string_view> parts = SplitPath(path);
    // No end condition is needed: there is at least one part, and the last one returns. For
    // "Font.Name", pass 0 finds Font, which must be an object property with an object in it, and
    // goes on with that object's registered class; pass 1 finds Name and returns it.
    for (size_t i = 0;; ++i) {
      const TPropInfo* info = currentClass->FindProperty(parts[i]);
      if (!info)
        throw TPropertyFault{Format(classesconsts::SUnknownProperty, {parts[i]})};
      if (i + 1 == parts.size()) return info;
      TPersistent* inner = info->Kind == TPropKind::Object ? info->GetObject(*target) : nullptr;
      currentClass = inner ? ClassInfoOf(*inner) : nullptr;
      if (!currentClass) throw TPropertyFault{classesconsts::SInvalidPropertyPath};
      target = inner;
    }
  }

  void SetValue(TPersistent& target, const TPropInfo& info, const TFormValue& value,
                const TPropertySite& site) {
    using TKind = TFormValue::TKind;
    // Each case checks the value fully before calling a setter, so a value refused here leaves the
    // property as it was.
    const TPropertyFault invalid{classesconsts::SInvalidPropertyValue};
    switch (info.Kind) {
      case TPropKind::Integer: {
        int64_t number = 0;
        // A number or a known identifier will do, and both then pass the same range check, limits
        // included.
        if (value.Kind == TKind::Integer)
          number = value.Integer;
        else if (value.Kind != TKind::Ident || !IdentToInt(info.Idents, value.Text, number))
          throw invalid;
        if (number < info.MinValue || number > info.MaxValue)
          throw TPropertyFault{Format(classesconsts::SValueOutOfRange,
                                      {IntToStr(info.MinValue), IntToStr(info.MaxValue)})};
        info.SetOrdinal(target, number);
        return;
      }
      case TPropKind::Boolean: {
        bool flag = false;
        if (value.Kind != TKind::Ident || !IsBooleanIdent(value.Text, flag)) throw invalid;
        info.SetOrdinal(target, flag ? 1 : 0);
        return;
      }
      case TPropKind::String:
        if (value.Kind != TKind::String) throw invalid;
        info.SetString(target, value.Text);
        return;
      case TPropKind::Enumeration: {
        int64_t ordinal = 0;
        if (value.Kind != TKind::Ident || !IdentToInt(info.Idents, value.Text, ordinal)) throw invalid;
        info.SetOrdinal(target, ordinal);
        return;
      }
      case TPropKind::Set: {
        if (value.Kind != TKind::Set) throw invalid;
        uint64_t bits = 0;
        for (const AnsiString& element : value.Elements) {
          int64_t ordinal = 0;
          // Each element sets the bit of its ordinal: ordinals 0 and 2 give 1 + 4 = 5, a repeated
          // one changes nothing and an empty set gives 0. Ordinals beyond 63 have no bit in the
          // 64-bit value, and shifting by them would be undefined.
          if (!IdentToInt(info.Idents, element, ordinal) || ordinal < 0 || ordinal >= 64) throw invalid;
          bits |= uint64_t{1} << ordinal;
        }
        info.SetOrdinal(target, static_cast<int64_t>(bits));
        return;
      }
      case TPropKind::Component:
      case TPropKind::Event: {
        if (value.Kind != TKind::Ident) throw invalid;
        // Only the identifier is recorded now. Whether it exists is found out after the whole tree
        // is read, which is why the site travels along for the message.
        TFixup fixup{&target, &info, value.Text, site};
        (info.Kind == TPropKind::Component ? References_ : Events_).push_back(std::move(fixup));
        return;
      }
      // An object property is set only through a path into it, such as "Font.Name". Collections
      // are sent to ReadCollection before this switch is reached.
      case TPropKind::Object:
      case TPropKind::Collection:
        throw invalid;
    }
  }

  static bool IsBooleanIdent(std::string_view ident, bool& flag) {
    if (SameText(ident, "True")) flag = true;
    else if (SameText(ident, "False")) flag = false;
    else return false;
    return true;
  }

  // "Columns = < item ... end ... >": the collection's items are replaced by
  // those listed, each read like a component's properties.
  void ReadCollection(TPersistent& target, const TPropInfo& info, const TFormValue& value,
                      const TPropertySite& site) {
    TCollection* collection = info.GetCollection(target);
    try {
      if (value.Kind != TFormValue::TKind::Collection || !collection)
        throw TPropertyFault{classesconsts::SInvalidPropertyValue};
      // Must come before Clear(), while the owner links that IsWithin follows still lead from
      // living items.
      ForgetFixupsWithin(*collection);
    } catch (const TPropertyFault& fault) {
      throw EReadError(PropertyMessage(site, fault.Detail));
    } catch (Exception& e) {
      e.SetMessage(PropertyMessage(site, e.Message()));
      throw;
    }
    // Clearing and adding are told as one change. Each way out below calls EndUpdate, or the
    // collection would stay in its updating state.
    collection->BeginUpdate();
    try {
      collection->Clear();
      ReadItems(*collection, value, site);
    } catch (...) {
      // The read has failed already; a complaint about the half-read
      // collection would only hide why.
      try {
        collection->EndUpdate();
      } catch (...) {
      }
      throw;
    }
    collection->EndUpdate();
  }

  void ReadItems(TCollection& collection, const TFormValue& value, const TPropertySite& site) {
    for (size_t i = 0; i < value.Items.size(); ++i) {
      const TFormItem& item = value.Items[i];
      TCollectionItem* added = WithLine(item.Line, [&] { return collection.Add(); });
      // The collection decides the item class, as the description names none; its registration is
      // looked up from the object made.
      const TClassInfo* itemClass = ClassInfoOf(*added);
      // The third item of Columns gets "Columns[2].", so a fault in its FieldName is reported as
      // "Columns[2].FieldName".
      AnsiString prefix = site.Path + "[" + IntToStr(static_cast<int64_t>(i)) + "].";
      if (!itemClass)
        throw EReadError(PropertyMessage({site.Component, site.Path, item.Line},
                                         Format(classesconsts::SClassNotFound, {added->ClassName()})));
      ReadProperties(*added, *itemClass, item.Properties, site.Component, prefix);
    }
  }

  // A collection read a second time frees its items: references and events
  // waiting on them go with them.
  void ForgetFixupsWithin(const TCollection& collection) {
    for (auto* fixups : {&References_, &Events_})
      std::erase_if(*fixups, [&](const TFixup& f) { return IsWithin(f.Instance, &collection); });
  }

  void ResolveReferences() {
    for (const TFixup& fixup : References_) {
      // The root is not among its own components, so its name is compared separately, which lets a
      // property refer to the form itself.
      TComponent* component =
          SameText(fixup.Target, Root_.Name()) ? &Root_ : Root_.FindComponent(fixup.Target);
      if (!component)
        throw EReadError(PropertyMessage(
            fixup.Site, Format(classesconsts::SComponentNotFound, {fixup.Target})));
      AssignFixup(fixup, [&] { return fixup.Property->SetComponent(*fixup.Instance, component); });
    }
  }

  void BindEvents() {
    for (const TFixup& fixup : Events_) {
      // Handlers are methods of the root, so the lookup uses its class even when the event belongs
      // to a nested component or an item.
      const TMethodInfo* method = RootClass_.FindMethod(fixup.Target);
      if (!method)
        throw EReadError(
            PropertyMessage(fixup.Site, Format(classesconsts::SMethodNotFound, {fixup.Target})));
      AnsiString mismatch = Format(classesconsts::SMethodMismatch, {fixup.Target});
      AssignFixup(fixup, [&] { return fixup.Property->BindMethod(*fixup.Instance, Root_, *method); },
                  mismatch);
    }
  }

  template <class F>
  void AssignFixup(const TFixup& fixup, F assign,
                   std::string_view refused = classesconsts::SInvalidPropertyValue) {
    // An assignment can fail in two ways: an exception from the property keeps its class and gains
    // the site, while a plain false becomes an EReadError with the refused text.
    bool accepted = false;
    try {
      accepted = assign();
    } catch (Exception& e) {
      e.SetMessage(PropertyMessage(fixup.Site, e.Message()));
      throw;
    }
    if (!accepted) throw EReadError(PropertyMessage(fixup.Site, refused));
  }

  TComponent& Root_;
  const TClassInfo& RootClass_;
  std::vector<TComponent*> Loaded_;  // the root, then every component in read order
  std::vector<TFixup> References_;
  std::vector<TFixup> Events_;
};

void ReadComponentText(TComponent& root, std::string_view text, const TClassInfo* rootClass) {
  // The whole text is parsed first, so a syntax error is raised before the root is touched.
  // Without a given class, the one registered for the root object is used.
  TFormObject description = ParseFormText(text);
  if (!rootClass) rootClass = ClassInfoOf(root);
  if (!rootClass)
    throw EClassNotFound(Format(classesconsts::SClassNotFound, {root.ClassName()}));
  TFormReader(root, *rootClass).Read(description);
}
