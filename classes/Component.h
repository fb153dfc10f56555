// TPersistent and TComponent: the object model every part of a window is
// built on. A component is owned by another and freed by it; components can
// ask to be told when another one goes away.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"

class TComponent;

class TObject {
 public:
  virtual ~TObject() = default;
  // The registered class name ("TDBGrid"); "TObject" for plain objects.
  virtual const char* ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {
 public:
  const char* ClassName() const override { return "TPersistent"; }
  // The component that owns this object in a form description, for naming
  // nested properties; none for free-standing objects.
  virtual TPersistent* GetOwner() const { return nullptr; }
};

enum TComponentStateFlag : uint16_t {
  csLoading = 1 << 0,     // being read from a form description
  csReading = 1 << 1,     // its own properties are being read
  csWriting = 1 << 2,
  csDestroying = 1 << 3,  // its destructor has begun
  csDesigning = 1 << 4,   // in a designer; never set at run time
  csUpdating = 1 << 5,
};
using TComponentState = uint16_t;

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return "TComponent"; }
  TPersistent* GetOwner() const override { return Owner_; }

  TComponent* Owner() const { return Owner_; }
  int ComponentCount() const { return static_cast<int>(Components_.size()); }
  TComponent* Components(int index) const { return Components_.at(index); }
  // The owned component of that name, compared without regard to case.
  TComponent* FindComponent(std::string_view name) const;

  const AnsiString& Name() const { return Name_; }
  // Names are identifiers, unique among the owner's components without
  // regard to case ("A component named %s already exists"). The owner's
  // published field of the name (TClassBuilder::Field) follows the name and
  // is emptied when the component leaves its owner.
  virtual void SetName(const AnsiString& name);

  intptr_t Tag() const { return Tag_; }
  void SetTag(intptr_t tag) { Tag_ = tag; }

  TComponentState ComponentState() const { return State_; }
  bool HasState(TComponentStateFlag flag) const { return (State_ & flag) != 0; }
  void SetDesigning(bool designing);

  // Links this component and `component` so that whichever is freed first
  // tells the other (Notification with opRemove), which then forgets it;
  // `x->FreeNotification(this)` is the usual way to hear of x's end.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Reading from a form description: Loading() before the first property is
  // read, Loaded() once every component is read and every reference resolved.
  virtual void Loading();
  virtual void Loaded();

  // The nesting of a form description. The reader hands each component the
  // one it is nested in (the root for top-level entries) before reading its
  // properties; controls make it their parent. The writer nests a component
  // under its GetParentComponent() and lists what GetChildren() gives.
  virtual void SetParentComponent(TComponent* parent);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  // The components written nested in this one, in order. As the root: every
  // owned component without a parent, in order of creation.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);

  // Where a designer places a component without a window of its own: the
  // "Left" and "Top" of a non-visual component; no effect at run time.
  int32_t DesignLeft() const { return DesignLeft_; }
  void SetDesignLeft(int32_t left) { DesignLeft_ = left; }
  int32_t DesignTop() const { return DesignTop_; }
  void SetDesignTop(int32_t top) { DesignTop_ = top; }

  // Ownership moves: InsertComponent makes this the owner of `component`.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

 protected:
  // Told of components inserted into or removed from this owner, and of the
  // freeing of components this one asked to hear about.
  virtual void Notification(TComponent* component, TOperation operation);
  // Frees every owned component, last created first.
  void DestroyComponents();
  void SetStateFlag(TComponentStateFlag flag, bool on);

 private:
  friend class TFormReader;  // sets csReading around a component's own properties
  // Fills (or empties) the owner's published field of this component's name.
  void SetReference(bool enable);
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  static bool IsValidIdent(std::string_view name);

  TComponent* Owner_ = nullptr;
  std::vector<TComponent*> Components_;      // owned, in order of creation
  std::vector<TComponent*> FreeNotifies_;    // told when this one is freed, both ways
  AnsiString Name_;
  intptr_t Tag_ = 0;
  TComponentState State_ = 0;
  int32_t DesignLeft_ = 0;
  int32_t DesignTop_ = 0;
};
