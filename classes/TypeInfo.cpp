// The class registry: classes by name and by C++ type, and the lookups of
// properties, methods and fields along a class's ancestry.
#include "classes/TypeInfo.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "classes/ReaderConsts.h"
#include "rtl/Exceptions.h"

namespace {

// Classes owns the entries; the two maps only point at them. Each entry sits in its own heap
// block, so those pointers, and the ones handed out by the lookups, stay valid while the vector
// grows.
struct TClassRegistry {
  std::vector<std::unique_ptr<TClassInfo>> Classes;
  std::unordered_map<std::type_index, TClassInfo*> ByType;
  // Keys are upper-cased on registration, and FindClass() must do the same to a name before
  // searching; this makes class names case-insensitive.
  std::unordered_map<AnsiString, TClassInfo*> ByUpperName;
};

// Built on first use, so registrations made while other files are
// initialised always find it.
TClassRegistry& Registry() {
  static TClassRegistry registry;
  return registry;
}

}  // namespace

// Ignores case. When the name is not found, value is left as it was, so the result must be checked
// before value is used.
bool IdentToInt(TIdentMap map, std::string_view ident, int64_t& value) {
  for (const TIdentMapEntry& e : map)
    if (SameText(e.Name, ident)) {
      value = e.Value;
      return true;
    }
  return false;
}

// The first entry with the value wins, so if a table gives two names to one value, the earlier one
// is written. Null means the value has no name.
const char* IntToIdent(TIdentMap map, int64_t value) {
  for (const TIdentMapEntry& e : map)
    if (e.Value == value) return e.Name;
  return nullptr;
}

// StoredIf can only veto: when it agrees or is absent, the kind decides. The writer relies on the
// null tests here before it follows object, collection and component pointers.
bool TPropInfo::IsStored(const TObject& instance) const {
  if (StoredIf && !StoredIf(instance)) return false;
  switch (Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Set:
      // Without a declared default the value is stored even when it is 0. With a default of 1, a
      // value of 1 is left out and 0 is written.
      return !Default || GetOrdinal(instance) != *Default;
    case TPropKind::String:
      return !GetString(instance).empty();
    case TPropKind::Object:
      return GetObject(instance) != nullptr;
    case TPropKind::Collection:
      return GetCollection(instance) != nullptr;
    case TPropKind::Component:
      return GetComponent(instance) != nullptr;
    case TPropKind::Event:
      return !GetMethodName(instance).empty();
  }
  return false;
}

// The parent is kept as a type and looked up later by Parent(), so construction itself needs no
// registry access.
TClassInfo::TClassInfo(AnsiString name, std::type_index type,
                       std::optional<std::type_index> parent, Factory factory)
    : Name_(std::move(name)), Type_(type), ParentType_(parent), Factory_(factory) {}

// Null marks the top of the registered ancestry, where the loops over ancestors stop.
const TClassInfo* TClassInfo::Parent() const {
  if (!ParentType_) return nullptr;
  const TClassInfo* parent = FindClassInfo(*ParentType_);
  // A class is registered below a registered parent; anything else is a
  // registration mistake in the program.
  assert(parent && "parent class is not registered");
  return parent;
}

// A class counts as its own ancestor. Comparing pointers is enough because the registry holds one
// entry per class; a null ancestor gives false.
bool TClassInfo::InheritsFrom(const TClassInfo* ancestor) const {
  for (const TClassInfo* c = this; c; c = c->Parent())
    if (c == ancestor) return true;
  return false;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  if (!Factory_) throw EReadError(Format(classesconsts::SCannotCreateClass, {Name_}));
  return Factory_(owner);
}

// The search runs from this class upwards, so a property redeclared in a descendant hides the
// inherited one of that name.
const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const TClassInfo* c = this; c; c = c->Parent())
    for (const auto& p : c->Properties_)
      if (SameText(p->Name, name)) return p.get();
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  for (const TClassInfo* c = this; c; c = c->Parent())
    for (const TMethodInfo& m : c->Methods_)
      if (SameText(m.Name, name)) return &m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
  // Unnamed components are normal, and an empty name must not match a field.
  if (name.empty()) return nullptr;
  for (const TClassInfo* c = this; c; c = c->Parent())
    for (const TFieldInfo& f : c->Fields_)
      if (SameText(f.Name, name)) return &f;
  return nullptr;
}

// Lists ancestors' properties first, each class in its order of registration. If the base has A
// and B, and the descendant redeclares A and adds C, the result is the descendant's A, then B,
// then C.
std::vector<const TPropInfo*> TClassInfo::Properties() const {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = this; c; c = c->Parent()) chain.push_back(c);
  std::vector<const TPropInfo*> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& p : (*it)->Properties_) {
      auto hidden = std::find_if(result.begin(), result.end(),
                                 [&](const TPropInfo* q) { return SameText(q->Name, p->Name); });
      // The redeclared property takes over the place of the inherited one, so each name appears
      // once and the writing order does not change.
      if (hidden != result.end())
        *hidden = p.get();
      else
        result.push_back(p.get());
    }
  return result;
}

// The reference stays valid when more properties are added, as each one is allocated separately.
TPropInfo& TClassInfo::AddProperty(TPropInfo property) {
  Properties_.push_back(std::make_unique<TPropInfo>(std::move(property)));
  return *Properties_.back();
}

void TClassInfo::AddMethod(TMethodInfo method) { Methods_.push_back(std::move(method)); }

void TClassInfo::AddField(TFieldInfo field) { Fields_.push_back(std::move(field)); }

// For callers that can cope with an unknown name; GetClass() raises EClassNotFound instead of
// returning null.
const TClassInfo* FindClass(std::string_view name) {
  auto& byName = Registry().ByUpperName;
  auto it = byName.find(AnsiUpperCase(name));
  return it == byName.end() ? nullptr : it->second;
}

const TClassInfo* GetClass(std::string_view name) {
  const TClassInfo* info = FindClass(name);
  if (!info) throw EClassNotFound(Format(classesconsts::SClassNotFound, {name}));
  return info;
}

// Matches the exact type only: an unregistered descendant of a registered class is not found.
const TClassInfo* FindClassInfo(std::type_index type) {
  auto& byType = Registry().ByType;
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

// The dynamic type is tried first. If it is not registered, the name the object reports is looked
// up, and the result can still be null, so callers must check it.
const TClassInfo* ClassInfoOf(const TObject& object) {
  if (const TClassInfo* info = FindClassInfo(typeid(object))) return info;
  return FindClass(object.ClassName());
}

namespace typeinfo_detail {

TClassInfo& RegisterClassInfo(AnsiString name, std::type_index type,
                              std::optional<std::type_index> parent, TClassInfo::Factory factory) {
  TClassRegistry& registry = Registry();
  // The key has to be made before name is moved into the new entry below.
  AnsiString key = AnsiUpperCase(name);
  // Two registrations of one name or one type are a mistake in the program.
  assert(!registry.ByUpperName.contains(key) && "class name registered twice");
  assert(!registry.ByType.contains(type) && "class registered twice");
  registry.Classes.push_back(std::make_unique<TClassInfo>(std::move(name), type, parent, factory));
  TClassInfo* info = registry.Classes.back().get();
  registry.ByUpperName.emplace(std::move(key), info);
  registry.ByType.emplace(type, info);
  // Returned without const so that the registering code can go on to add properties, methods and
  // fields.
  return *info;
}

}  // namespace typeinfo_detail
