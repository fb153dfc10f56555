// TCollection and TCollectionItem: an owned, ordered list of persistent
// items of one class, such as a grid's columns, stored in a form
// description as "< item ... end >".
#pragma once

#include <functional>
#include <vector>

#include "classes/Component.h"

class TCollection;

enum class TCollectionNotification { cnAdded, cnDeleting };

class TCollectionItem : public TPersistent {
 public:
  // Items are made by their collection (Add, Insert), which takes them into
  // its list once they are fully constructed.
  explicit TCollectionItem(TCollection* collection) : Collection_(collection) {}
  // An item freed directly leaves its collection.
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  const char* ClassName() const override { return "TCollectionItem"; }
  TPersistent* GetOwner() const override;

  TCollection* Collection() const { return Collection_; }
  // Position in the collection; moving an item is a change of the whole
  // collection.
  int Index() const;
  void SetIndex(int index);
  // A number unique in the collection, kept while the item lives.
  int ID() const { return ID_; }
  virtual AnsiString DisplayName() const { return ClassName(); }

 protected:
  // Tells the collection this item changed (or every item, `allItems`).
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* Collection_;
  int ID_ = -1;
};

class TCollection : public TPersistent {
 public:
  // Makes a new item of the collection's item class, not yet in the list.
  using ItemFactory = std::function<TCollectionItem*(TCollection* collection)>;
  template <class Item>
  static ItemFactory ItemsOf() {
    return [](TCollection* collection) -> TCollectionItem* { return new Item(collection); };
  }

  explicit TCollection(ItemFactory itemFactory, TPersistent* owner = nullptr);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  const char* ClassName() const override { return "TCollection"; }
  TPersistent* GetOwner() const override { return Owner_; }

  int Count() const { return static_cast<int>(Items_.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;

  // Changes between BeginUpdate and the last EndUpdate are told once, as a
  // change of the whole collection, by that EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return UpdateCount_; }

 protected:
  // An item changed, or with null the collection as a whole (items added,
  // removed or moved).
  virtual void Update(TCollectionItem* item);
  // An item just joined the list, or is about to be freed while still in it.
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  void Changed();

 private:
  friend class TCollectionItem;
  void Detach(TCollectionItem* item);

  ItemFactory ItemFactory_;
  TPersistent* Owner_;
  std::vector<TCollectionItem*> Items_;  // owned, in order
  int NextID_ = 0;
  int UpdateCount_ = 0;
  bool ChangedWhileUpdating_ = false;
};
