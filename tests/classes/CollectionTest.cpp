// Collections: item order, identities, and the notices an owner hears.
#include <gtest/gtest.h>

#include <string>

#include "TestComponents.h"

namespace {

// Writes every notice as "added A", "deleting A", "update A" or "update *".
class TTracingItems : public TTestItems {
 public:
  TTracingItems() : TTestItems(nullptr) {}
  std::string Log;

 protected:
  // A null item stands for a change to the collection as a whole and is logged as "*".
  void Update(TCollectionItem* item) override {
    Log += "update " + (item ? static_cast<TTestItem*>(item)->Caption() : std::string("*")) + "; ";
  }
  void Notify(TCollectionItem* item, TCollectionNotification action) override {
    Log += (action == TCollectionNotification::cnAdded ? "added " : "deleting ") +
           static_cast<TTestItem*>(item)->Caption() + "; ";
  }
};

// Adds first and sets the caption afterwards, so outside an update one call leads to separate
// notices for the two steps.
TTestItem* AddItem(TTracingItems& items, const char* caption) {
  auto* item = static_cast<TTestItem*>(items.Add());
  item->SetCaption(caption);
  return item;
}

std::string Captions(const TTestItems& items) {
  std::string result;
  for (int i = 0; i < items.Count(); ++i) result += items.Items(i)->Caption();
  return result;
}

TEST(CollectionTest, shouldTellOfEachAddedItemAndEachChangeOfOne) {
  TTracingItems items;
  AddItem(items, "A");
  // "added" is followed by no caption because the notice comes from within Add, before SetCaption
  // has run.
  EXPECT_EQ(items.Log, "added ; update *; update A; ");
}

TEST(CollectionTest, shouldInsertMoveAndDeleteKeepingIndexAndID) {
  TTracingItems items;
  TTestItem* a = AddItem(items, "A");
  TTestItem* c = AddItem(items, "C");
  auto* b = static_cast<TTestItem*>(items.Insert(1));
  b->SetCaption("B");
  EXPECT_EQ(Captions(items), "ABC");
  EXPECT_EQ(b->Index(), 1);
  // IDs follow the order of creation, not the position: A got 0, C got 1, and B, inserted at index
  // 1, got 2.
  EXPECT_EQ(b->ID(), 2);
  c->SetIndex(0);
  EXPECT_EQ(Captions(items), "CAB");
  EXPECT_EQ(items.FindItemID(0), a);

  items.Log.clear();
  // The order is now "CAB", so index 1 is A, the item with ID 0.
  items.Delete(1);
  EXPECT_EQ(Captions(items), "CB");
  EXPECT_EQ(items.Log, "deleting A; update *; ");
  EXPECT_EQ(items.FindItemID(0), nullptr);
}

TEST(CollectionTest, shouldTellOnceForEverythingBetweenBeginAndEndUpdate) {
  TTracingItems items;
  items.BeginUpdate();
  items.BeginUpdate();
  AddItem(items, "A");
  AddItem(items, "B")->SetWidth(3);
  items.EndUpdate();
  // The inner EndUpdate only undoes one of the two BeginUpdate calls. The "added" notices are not
  // held back; the updates are, including those for the caption and the width.
  EXPECT_EQ(items.Log, "added ; added ; ");
  items.EndUpdate();
  EXPECT_EQ(items.Log, "added ; added ; update *; ");
}

TEST(CollectionTest, shouldClearWithOneNoticeAndLetAnItemFreedDirectlyLeave) {
  TTracingItems items;
  AddItem(items, "A");
  TTestItem* b = AddItem(items, "B");
  AddItem(items, "C");
  items.Log.clear();
  delete b;
  EXPECT_EQ(Captions(items), "AC");
  // An item freed with delete leaves with an update but no "deleting" notice, unlike one removed
  // through Delete or Clear.
  EXPECT_EQ(items.Log, "update *; ");
  items.Log.clear();
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
  // Clear takes the items from the last to the first and sends its single update after them all.
  EXPECT_EQ(items.Log, "deleting C; deleting A; update *; ");
}

}  // namespace
