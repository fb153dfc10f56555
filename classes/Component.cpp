// TComponent: ownership, names and free notification.
#include "classes/Component.h"

#include <algorithm>

#include "classes/ReaderConsts.h"
#include "classes/TypeInfo.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

// Maintains the ownership tree of components and the links that go with it. InsertComponent and
// RemoveComponent keep three things in step: the owner's list with the child's Owner_, the owner's
// registered field named like the child, and the Notification sent down the list. SetName moves
// the field binding from the old name to the new. Destruction tells the free-notification partners
// first, then deletes the owned components, then leaves the owner.
static const TRegisterClass<TPersistent, void> PersistentClass("TPersistent",
                                                                [](TClassBuilder<TPersistent>&) {});

static const TRegisterClass<TComponent, TPersistent> ComponentClass(
    "TComponent", [](TClassBuilder<TComponent>& c) {
      c.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
      c.Integer("Left", &TComponent::DesignLeft, &TComponent::SetDesignLeft, 0);
      c.Integer("Top", &TComponent::DesignTop, &TComponent::SetDesignTop, 0);
    });

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  State_ |= csDestroying;
  // Everyone that asked to hear about this component hears it now, while it
  // is still whole; each side forgets the other.
  while (!FreeNotifies_.empty()) {
    TComponent* other = FreeNotifies_.back();
    // Taken off before the call, and the list is read anew on each pass, because the partner's
    // handler may change it.
    FreeNotifies_.pop_back();
    auto& theirs = other->FreeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (Owner_) Owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!Components_.empty()) {
    TComponent* last = Components_.back();
    // Clears Owner_ first, so the child's destructor does not call RemoveComponent on this owner.
    // The list is read again each time, since a destructor may free siblings.
    Remove(last);
    delete last;
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Several components may be unnamed; an empty name must not find the first of them.
  if (name.empty()) return nullptr;
  for (TComponent* c : Components_)
    if (SameText(c->Name_, name)) return c;
  return nullptr;
}

bool TComponent::IsValidIdent(std::string_view name) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // "Edit1" and "_x" pass; "", "1st" and "a-b" do not. Only ASCII letters count.
  if (name.empty() || !alpha(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void TComponent::SetName(const AnsiString& name) {
  if (Name_ == name) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format("'%s' is not a valid component name", {name}));
  if (Owner_ && !name.empty()) {
    TComponent* other = Owner_->FindComponent(name);
    // Finding itself is allowed, so a component can change just the case of its name, as from
    // "edit1" to "Edit1".
    if (other && other != this)
      throw EComponentError(Format(rtlconsts::SDuplicateName, {name}));
  }
  // SetReference looks the field up by Name_, so the old field has to be cleared before the name
  // changes.
  SetReference(false);
  AnsiString oldName = std::move(Name_);
  Name_ = name;
  try {
    SetReference(true);
  } catch (...) {
    // When the new name's field cannot hold this class, the old name and its binding come back
    // before the error goes on.
    Name_ = std::move(oldName);
    SetReference(true);
    throw;
  }
}

void TComponent::SetReference(bool enable) {
  if (!Owner_ || Name_.empty()) return;
  const TClassInfo* ownerClass = ClassInfoOf(*Owner_);
  const TFieldInfo* field = ownerClass ? ownerClass->FindField(Name_) : nullptr;
  // An owner without a field of that name is normal; only a field that refuses the component is an
  // error.
  if (!field) return;
  if (!field->Assign(*Owner_, enable ? this : nullptr))
    throw EComponentError(Format(classesconsts::SFieldClassMismatch,
                                 {ownerClass->Name(), field->Name, ClassName()}));
}

void TComponent::SetDesigning(bool designing) {
  SetStateFlag(csDesigning, designing);
  // Reaches the components owned now, at every depth; InsertComponent does not pass the flag on to
  // later ones.
  for (TComponent* c : Components_) c->SetDesigning(designing);
}

void TComponent::SetStateFlag(TComponentStateFlag flag, bool on) {
  if (on) State_ |= flag; else State_ &= ~flag;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // The link is recorded on both sides, whichever dies first, and once per pair, so repeated calls
  // still lead to one notice.
  if (std::find(FreeNotifies_.begin(), FreeNotifies_.end(), component) == FreeNotifies_.end())
    FreeNotifies_.push_back(component);
  auto& theirs = component->FreeNotifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  FreeNotifies_.erase(std::remove(FreeNotifies_.begin(), FreeNotifies_.end(), component),
                      FreeNotifies_.end());
  auto& theirs = component->FreeNotifies_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Loading() { State_ |= csLoading; }
void TComponent::Loaded() { State_ &= ~csLoading; }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Only the root lists its owned components, and those that have a parent are left out.
  if (root != this) return;
  for (TComponent* c : Components_)
    if (!c->HasParent()) proc(c);
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->Owner_ == this) return;
  // A refused name leaves the component with the owner it had.
  if (!component->Name_.empty() && FindComponent(component->Name_))
    throw EComponentError(Format(rtlconsts::SDuplicateName, {component->Name_}));
  if (component->Owner_) component->Owner_->RemoveComponent(component);
  Insert(component);
  try {
    component->SetReference(true);
  } catch (...) {
    // During construction a throw here ends the component's life, so the owner must not keep a
    // pointer to it.
    Remove(component);
    throw;
  }
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // The order matters: listeners hear of the component while it is still owned and bound, and
  // SetReference needs Owner_, which Remove clears.
  Notification(component, TOperation::opRemove);
  component->SetReference(false);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  Components_.push_back(component);
  component->Owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  Components_.erase(std::remove(Components_.begin(), Components_.end(), component),
                    Components_.end());
  component->Owner_ = nullptr;
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Owned components hear what their owner hears, as in the classic model:
  // a control learns that a data source elsewhere on its form went away.
  // A component told may free others of the list (or itself): each one is
  // told at most once, and only while it is still owned here.
  if (operation != TOperation::opRemove || !component || HasState(csDestroying)) return;
  // A copy, because handlers may change Components_ during the loop. The search in the live list
  // compares pointers only, so an entry already freed is skipped without being touched.
  const std::vector<TComponent*> told = Components_;
  for (TComponent* c : told)
    if (c != component && std::find(Components_.begin(), Components_.end(), c) != Components_.end())
      c->Notification(component, operation);
}
