// The registry of classes and of what each publishes: properties, events,
// and for form classes their published methods and component fields. The
// form reader and writer know a class only through what is registered here.
//
// Registering a class: one static object in the .cpp that defines the
// class's out-of-line members (so the linker always keeps it), naming the
// class, its registered parent, and one line per published item:
//
//   static const TRegisterClass<TSearchEdit, TCustomSearchEdit> SearchEditClass(
//       "TSearchEdit", [](TClassBuilder<TSearchEdit>& c) {
//         c.Set("SearchOptions", LocateOptionIdents, &TSearchEdit::SearchOptions,
//               &TSearchEdit::SetSearchOptions, TLocateOptions{loCaseInsensitive, loPartialKey});
//         c.Component("DataSource", &TSearchEdit::DataSource, &TSearchEdit::SetDataSource);
//         c.String("DataField", &TSearchEdit::DataField, &TSearchEdit::SetDataField);
//         c.Boolean("AutoSelect", &TSearchEdit::AutoSelect, &TSearchEdit::SetAutoSelect, true);
//         c.Integer("Color", &TSearchEdit::Color, &TSearchEdit::SetColor, clWindow).Idents(ColorIdents);
//         c.Integer("Left", &TSearchEdit::Left, &TSearchEdit::SetLeft);   // no default: always stored
//         c.Object("Font", &TSearchEdit::Font);                              // Font.Name = ...
//         c.Event("OnChange", &TSearchEdit::OnChange, &TSearchEdit::SetOnChange);
//       });
//
// A form class publishes its handlers and the fields filled by component name:
//         c.Method("FormCreate", &TFormQuillmark::FormCreate);
//         c.Field("DBGrid1", &TFormQuillmark::DBGrid1);
//
// Getters and setters are anything std::invoke can call on the class: member
// functions (also of a base class) or lambdas taking `const T&` / `T&`.
//
// What is stored: ordinal properties (integers, booleans, enumerations, sets)
// given a default are stored when they differ from it, and always without
// one; strings when not empty; references when set; events when bound to a
// named method; objects through their own sub-properties; collections always.
// `.Stored(predicate)` adds a condition; `.NotStored()` never stores.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "classes/Component.h"
#include "classes/Events.h"
#include "classes/Set.h"

class TCollection;

// A name for a value: enumeration names, set element names, and names of
// integer values such as colours (clBtnFace) and character sets.
struct TIdentMapEntry {
  template <class V>
    requires std::is_enum_v<V> || std::is_integral_v<V>
  constexpr TIdentMapEntry(V value, const char* name)
      : Value(static_cast<int64_t>(value)), Name(name) {}
  int64_t Value;
  const char* Name;
};
using TIdentMap = std::span<const TIdentMapEntry>;

// Names compared without regard to case. False / null when there is none.
bool IdentToInt(TIdentMap map, std::string_view ident, int64_t& value);
const char* IntToIdent(TIdentMap map, int64_t value);

enum class TPropKind {
  Integer,      // a number, or one of its Idents
  Boolean,      // True / False
  String,       // 'text'
  Enumeration,  // one of its Idents
  Set,          // [a, b] of its Idents; bit n stands for the value n
  Object,       // a persistent object read through sub-properties (Font.Name)
  Collection,   // < item ... end >
  Component,    // the name of another component, resolved after reading
  Event,        // the name of a published method of the form
};

// A published method of a form class. `Invoker` holds a
// std::function<void(TObject* self, Args...)> for the method's parameters.
struct TMethodInfo {
  AnsiString Name;
  std::any Invoker;
};

// A published field of a form class, filled with the component of its name.
struct TFieldInfo {
  AnsiString Name;
  // Stores `component` (or null) in the field of `root`; false when the
  // component is not of the field's class.
  std::function<bool(TObject& root, TComponent* component)> Assign;
};

// One published property, its accessors erased to the TObject it lives on.
// Only the accessors of its kind are set.
struct TPropInfo {
  AnsiString Name;
  TPropKind Kind = TPropKind::Integer;
  TIdentMap Idents;                 // names of values (Integer, Enumeration, Set)
  int64_t MinValue = std::numeric_limits<int64_t>::min();  // range of Integer values
  int64_t MaxValue = std::numeric_limits<int64_t>::max();
  std::optional<int64_t> Default;   // ordinal kinds: not stored while equal to it
  std::function<bool(const TObject&)> StoredIf;  // extra condition for storing; none: no condition

  std::function<int64_t(const TObject&)> GetOrdinal;        // Integer, Boolean, Enumeration, Set
  std::function<void(TObject&, int64_t)> SetOrdinal;
  std::function<AnsiString(const TObject&)> GetString;      // String
  std::function<void(TObject&, const AnsiString&)> SetString;
  std::function<TPersistent*(const TObject&)> GetObject;    // Object
  std::function<TCollection*(const TObject&)> GetCollection;  // Collection
  std::function<TComponent*(const TObject&)> GetComponent;  // Component
  std::function<bool(TObject&, TComponent*)> SetComponent;  // false: not of the property's class
  std::function<AnsiString(const TObject&)> GetMethodName;  // Event
  // Binds the event of `instance` to `method` of `root`; false when the
  // method's parameters are not the event's.
  std::function<bool(TObject& instance, TObject& root, const TMethodInfo& method)> BindMethod;

  // Whether a writer stores this property of `instance` (see the top of this file).
  bool IsStored(const TObject& instance) const;
};

class TClassInfo {
 public:
  using Factory = TComponent* (*)(TComponent* owner);

  TClassInfo(AnsiString name, std::type_index type, std::optional<std::type_index> parent,
             Factory factory);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const AnsiString& Name() const { return Name_; }
  std::type_index Type() const { return Type_; }
  const TClassInfo* Parent() const;
  bool InheritsFrom(const TClassInfo* ancestor) const;

  // Components of a concrete class can be created by name.
  bool CanCreate() const { return Factory_ != nullptr; }
  TComponent* Create(TComponent* owner) const;

  // Lookups by name without regard to case, this class first, then its
  // ancestors; a property of a class hides one of the same name above it.
  const TPropInfo* FindProperty(std::string_view name) const;
  const TMethodInfo* FindMethod(std::string_view name) const;
  const TFieldInfo* FindField(std::string_view name) const;
  // Every property, the root class's first, in order of registration; a
  // hiding property takes the place of the one it hides.
  std::vector<const TPropInfo*> Properties() const;

  // Registration (TClassBuilder).
  TPropInfo& AddProperty(TPropInfo property);
  void AddMethod(TMethodInfo method);
  void AddField(TFieldInfo field);

 private:
  AnsiString Name_;
  std::type_index Type_;
  std::optional<std::type_index> ParentType_;
  Factory Factory_;
  std::vector<std::unique_ptr<TPropInfo>> Properties_;
  std::vector<TMethodInfo> Methods_;
  std::vector<TFieldInfo> Fields_;
};

// The class registered under `name` (case ignored), or null.
const TClassInfo* FindClass(std::string_view name);
// The same, or EClassNotFound "Class %s not found".
const TClassInfo* GetClass(std::string_view name);
// The class registered for the C++ type, or null.
const TClassInfo* FindClassInfo(std::type_index type);
// The registered class of an object: its dynamic type, else the registered
// class named by its ClassName(); null when neither is registered.
const TClassInfo* ClassInfoOf(const TObject& object);
template <class T>
const TClassInfo* ClassInfoOf() { return FindClassInfo(typeid(T)); }

namespace typeinfo_detail {

TClassInfo& RegisterClassInfo(AnsiString name, std::type_index type,
                              std::optional<std::type_index> parent, TClassInfo::Factory factory);

template <class G, class T>
using GetterResult = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;

template <class V>
int64_t ToOrdinal(const V& value) {
  if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return static_cast<int64_t>(value);
  else
    return static_cast<int64_t>(value.ToBits());  // a TSet
}

template <class V>
V FromOrdinal(int64_t ordinal) {
  if constexpr (std::is_same_v<V, bool>)
    return ordinal != 0;
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return static_cast<V>(ordinal);
  else
    return V::FromBits(static_cast<uint64_t>(ordinal));
}

template <class E>
struct EventTraits;
template <class... Args>
struct EventTraits<TEvent<void(Args...)>> {
  using Invoker = std::function<void(TObject*, Args...)>;
  static std::optional<TEvent<void(Args...)>> Bind(TObject& root, const TMethodInfo& method) {
    const Invoker* invoker = std::any_cast<Invoker>(&method.Invoker);
    if (!invoker) return std::nullopt;
    TObject* self = &root;
    return TEvent<void(Args...)>(
        [f = *invoker, self](Args... args) { f(self, std::forward<Args>(args)...); }, method.Name);
  }
};

}  // namespace typeinfo_detail

// A registered property, for adding rules to it in the same line.
template <class T>
class TPropRef {
 public:
  explicit TPropRef(TPropInfo& info) : Info_(info) {}
  // Stored only while `predicate` holds (and, with a default, the value differs).
  template <class P>
  TPropRef& Stored(P predicate) {
    Info_.StoredIf = [predicate](const TObject& o) {
      return static_cast<bool>(std::invoke(predicate, static_cast<const T&>(o)));
    };
    return *this;
  }
  TPropRef& NotStored() {
    Info_.StoredIf = [](const TObject&) { return false; };
    return *this;
  }
  // Not stored while equal to `value` (an integer, bool, enumeration or TSet).
  template <class V>
  TPropRef& Default(const V& value) {
    Info_.Default = typeinfo_detail::ToOrdinal(value);
    return *this;
  }
  // Names for integer values, read and written instead of the number.
  TPropRef& Idents(TIdentMap idents) {
    Info_.Idents = idents;
    return *this;
  }

 private:
  TPropInfo& Info_;
};

template <class T>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& info) : Info_(info) {}

  template <class G, class S>
  TPropRef<T> Integer(std::string_view name, G get, S set) {
    using V = typeinfo_detail::GetterResult<G, T>;
    static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "Integer needs an integer getter");
    TPropInfo p = Ordinal<V>(name, TPropKind::Integer, get, set);
    p.MinValue = static_cast<int64_t>(std::numeric_limits<V>::min());
    if constexpr (sizeof(V) < sizeof(int64_t) || std::is_signed_v<V>)
      p.MaxValue = static_cast<int64_t>(std::numeric_limits<V>::max());
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }
  template <class G, class S, class D>
  TPropRef<T> Integer(std::string_view name, G get, S set, D defaultValue) {
    TPropRef<T> ref = Integer(name, get, set);
    ref.Default(defaultValue);
    return ref;
  }

  template <class G, class S>
  TPropRef<T> Boolean(std::string_view name, G get, S set) {
    using V = typeinfo_detail::GetterResult<G, T>;
    static_assert(std::is_same_v<V, bool>, "Boolean needs a bool getter");
    TPropInfo p = Ordinal<V>(name, TPropKind::Boolean, get, set);
    p.MinValue = 0;
    p.MaxValue = 1;
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }
  template <class G, class S>
  TPropRef<T> Boolean(std::string_view name, G get, S set, bool defaultValue) {
    TPropRef<T> ref = Boolean(name, get, set);
    ref.Default(defaultValue);
    return ref;
  }

  template <class G, class S>
  TPropRef<T> String(std::string_view name, G get, S set) {
    TPropInfo p = Named(name, TPropKind::String);
    p.GetString = [get](const TObject& o) { return AnsiString(std::invoke(get, Cast(o))); };
    p.SetString = [set](TObject& o, const AnsiString& v) { std::invoke(set, Cast(o), v); };
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }

  template <class G, class S>
  TPropRef<T> Enum(std::string_view name, TIdentMap names, G get, S set) {
    using V = typeinfo_detail::GetterResult<G, T>;
    static_assert(std::is_enum_v<V>, "Enum needs an enumeration getter");
    TPropInfo p = Ordinal<V>(name, TPropKind::Enumeration, get, set);
    p.Idents = names;
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }
  template <class G, class S, class D>
  TPropRef<T> Enum(std::string_view name, TIdentMap names, G get, S set, D defaultValue) {
    TPropRef<T> ref = Enum(name, names, get, set);
    ref.Default(defaultValue);
    return ref;
  }

  // `elements` names the values whose bits make up the set.
  template <class G, class S>
  TPropRef<T> Set(std::string_view name, TIdentMap elements, G get, S set) {
    using V = typeinfo_detail::GetterResult<G, T>;
    TPropInfo p = Ordinal<V>(name, TPropKind::Set, get, set);
    p.Idents = elements;
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }
  template <class G, class S, class D>
  TPropRef<T> Set(std::string_view name, TIdentMap elements, G get, S set, D defaultValue) {
    TPropRef<T> ref = Set(name, elements, get, set);
    ref.Default(defaultValue);
    return ref;
  }

  // A persistent object the instance owns (a font); read and written through
  // the sub-properties of its own registered class.
  template <class G>
  TPropRef<T> Object(std::string_view name, G get) {
    TPropInfo p = Named(name, TPropKind::Object);
    p.GetObject = [get](const TObject& o) -> TPersistent* { return std::invoke(get, Cast(o)); };
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }

  template <class G>
  TPropRef<T> Collection(std::string_view name, G get) {
    TPropInfo p = Named(name, TPropKind::Collection);
    p.GetCollection = [get](const TObject& o) -> TCollection* { return std::invoke(get, Cast(o)); };
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }

  // A reference to another component, of the class the getter returns.
  template <class G, class S>
  TPropRef<T> Component(std::string_view name, G get, S set) {
    using D = std::remove_pointer_t<typeinfo_detail::GetterResult<G, T>>;
    static_assert(std::is_base_of_v<TComponent, D>, "Component needs a getter returning a component pointer");
    TPropInfo p = Named(name, TPropKind::Component);
    p.GetComponent = [get](const TObject& o) -> TComponent* { return std::invoke(get, Cast(o)); };
    p.SetComponent = [set](TObject& o, TComponent* c) {
      D* target = dynamic_cast<D*>(c);
      if (c && !target) return false;
      std::invoke(set, Cast(o), target);
      return true;
    };
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }

  // An event property: the getter returns a TEvent<void(Args...)>.
  template <class G, class S>
  TPropRef<T> Event(std::string_view name, G get, S set) {
    using E = typeinfo_detail::GetterResult<G, T>;
    TPropInfo p = Named(name, TPropKind::Event);
    p.GetMethodName = [get](const TObject& o) { return AnsiString(std::invoke(get, Cast(o)).MethodName()); };
    p.BindMethod = [set](TObject& o, TObject& root, const TMethodInfo& method) {
      std::optional<E> event = typeinfo_detail::EventTraits<E>::Bind(root, method);
      if (!event) return false;
      std::invoke(set, Cast(o), *event);
      return true;
    };
    return TPropRef<T>(Info_.AddProperty(std::move(p)));
  }

  // A published method of a form class, found by name by the events of its
  // components.
  template <class C, class... Args>
  void Method(std::string_view name, void (C::*method)(Args...)) {
    static_assert(std::is_base_of_v<C, T>);
    using Invoker = std::function<void(TObject*, Args...)>;
    Info_.AddMethod(TMethodInfo{AnsiString(name), Invoker([method](TObject* self, Args... args) {
                                  (static_cast<T*>(self)->*method)(std::forward<Args>(args)...);
                                })});
  }

  // A published field of a form class, holding the component of its name.
  template <class C, class D>
  void Field(std::string_view name, D* C::*member) {
    static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<TComponent, D>);
    Info_.AddField(TFieldInfo{AnsiString(name), [member](TObject& root, TComponent* c) {
                                D* target = dynamic_cast<D*>(c);
                                if (c && !target) return false;
                                static_cast<T&>(root).*member = target;
                                return true;
                              }});
  }

 private:
  static const T& Cast(const TObject& o) { return static_cast<const T&>(o); }
  static T& Cast(TObject& o) { return static_cast<T&>(o); }

  static TPropInfo Named(std::string_view name, TPropKind kind) {
    TPropInfo p;
    p.Name = AnsiString(name);
    p.Kind = kind;
    return p;
  }

  template <class V, class G, class S>
  static TPropInfo Ordinal(std::string_view name, TPropKind kind, G get, S set) {
    TPropInfo p = Named(name, kind);
    p.GetOrdinal = [get](const TObject& o) {
      return typeinfo_detail::ToOrdinal<V>(std::invoke(get, Cast(o)));
    };
    p.SetOrdinal = [set](TObject& o, int64_t v) {
      std::invoke(set, Cast(o), typeinfo_detail::FromOrdinal<V>(v));
    };
    return p;
  }

  TClassInfo& Info_;
};

// Registers T under `name`, below its registered parent class (void for a
// class with none). `describe` receives a TClassBuilder<T>&. Components of
// concrete classes constructible from their owner can be created by name.
template <class T, class Parent>
class TRegisterClass {
 public:
  template <class Describe>
  TRegisterClass(const char* name, Describe describe) {
    std::optional<std::type_index> parent;
    if constexpr (!std::is_void_v<Parent>) {
      static_assert(std::is_base_of_v<Parent, T>);
      parent = std::type_index(typeid(Parent));
    }
    TClassInfo::Factory factory = nullptr;
    if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                  std::is_constructible_v<T, TComponent*>)
      factory = [](TComponent* owner) -> TComponent* { return new T(owner); };
    TClassBuilder<T> builder(
        typeinfo_detail::RegisterClassInfo(AnsiString(name), typeid(T), parent, factory));
    describe(builder);
  }
};
