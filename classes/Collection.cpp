// TCollection and TCollectionItem: the item list, item identities, and the
// change notices a collection's owner listens to.
#include "classes/Collection.h"

#include <algorithm>

#include "classes/TypeInfo.h"

// Keeps an ordered, owned list of items and gathers their changes into Update calls. Insert and
// Delete pair a list change with Notify and then call Changed, which updates at once or, inside
// BeginUpdate, sets a flag that the last EndUpdate turns into one Update(nullptr). An item's
// Collection_ pointer decides whether its destructor calls Detach.
static const TRegisterClass<TCollectionItem, TPersistent> CollectionItemClass(
    "TCollectionItem", [](TClassBuilder<TCollectionItem>&) {});

TCollectionItem::~TCollectionItem() {
  if (Collection_) Collection_->Detach(this);
}

TPersistent* TCollectionItem::GetOwner() const { return Collection_; }

int TCollectionItem::Index() const {
  if (!Collection_) return -1;
  const auto& items = Collection_->Items_;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  int current = Index();
  if (current < 0) return;
  auto& items = Collection_->Items_;
  // The index is the final position, counted with the item taken out: in A B C, SetIndex(9) on A
  // is clamped to 2 and gives B C A.
  index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  if (index == current) return;
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
  if (!Collection_) return;
  if (Collection_->UpdateCount_ > 0)
    Collection_->ChangedWhileUpdating_ = true;
  else
    Collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(ItemFactory itemFactory, TPersistent* owner)
    : ItemFactory_(std::move(itemFactory)), Owner_(owner) {}

TCollection::~TCollection() {
  // The derived collection is gone already: free the items without notices.
  for (TCollectionItem* item : Items_) {
    // Without this the item's destructor would call Detach and erase from Items_ during the loop.
    item->Collection_ = nullptr;
    delete item;
  }
}

TCollectionItem* TCollection::Items(int index) const { return Items_.at(index); }

TCollectionItem* TCollection::Add() { return Insert(Count()); }

TCollectionItem* TCollection::Insert(int index) {
  index = std::clamp(index, 0, Count());
  TCollectionItem* item = ItemFactory_(this);
  item->Collection_ = this;
  // The counter only grows, so a deleted item's ID is not handed out again.
  item->ID_ = NextID_++;
  Items_.insert(Items_.begin() + index, item);
  Notify(item, TCollectionNotification::cnAdded);
  Changed();
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  // Told while the item is whole and listed; Changed comes last, so Update sees the shortened
  // list.
  Notify(item, TCollectionNotification::cnDeleting);
  item->Collection_ = nullptr;
  Items_.erase(Items_.begin() + index);
  delete item;
  Changed();
}

void TCollection::Clear() {
  if (Items_.empty()) return;
  // Makes the many deletions report as one update.
  BeginUpdate();
  while (!Items_.empty()) Delete(Count() - 1);
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : Items_)
    if (item->ID_ == id) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++UpdateCount_; }

void TCollection::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored; nested calls return until the count reaches 0.
  if (UpdateCount_ == 0 || --UpdateCount_ > 0) return;
  if (!ChangedWhileUpdating_) return;
  // Cleared before the call, so changes deferred during Update are recorded afresh.
  ChangedWhileUpdating_ = false;
  Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (UpdateCount_ > 0)
    ChangedWhileUpdating_ = true;
  else
    Update(nullptr);
}

void TCollection::Detach(TCollectionItem* item) {
  auto it = std::find(Items_.begin(), Items_.end(), item);
  if (it == Items_.end()) return;
  Items_.erase(it);
  Changed();
}
