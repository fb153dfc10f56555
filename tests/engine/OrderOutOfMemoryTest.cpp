// Memory running out at each allocation in turn while the table builds an
// order or matches a key: every time the change ends in the platform's
// out-of-memory error with the order in force and the current record as
// they were, and nothing built is left behind; once memory suffices the
// change is made.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "support/AllocationFailures.h"

namespace enginetest {
namespace {

constexpr int RecordCount = 2000;
constexpr int KeyField = 0, QtyField = 1, KindField = 2;

// Key-in times in no order, quantities with repeats, and a few kinds of
// paper: each sort path of the engine has a field to take.
std::unique_ptr<engine::Table> SampleTable() {
  engine::PacketContents c = MakeContents({MakeField("KEYINTIME", FieldType::String, 19),
                                           MakeField("QTY", FieldType::Int, 4),
                                           MakeField("KIND", FieldType::String, 20)});
  const char* kinds[] = {"A4 210x297mm", "B5 176x250mm", "Letter 216x279mm", "A3 297x420mm"};
  for (int i = 0; i < RecordCount; ++i) {
    int second = (i * 7919) % RecordCount;
    char key[32];
    std::snprintf(key, sizeof key, "2026/12/15 %02d:%02d:%02d", 8 + second / 3600, second / 60 % 60, second % 60);
    c.Store.At(KeyField).AppendBytes(key);
    c.Store.At(QtyField).AppendInt((i * 37) % 500);
    c.Store.At(KindField).AppendBytes(kinds[i % 4]);
  }
  return std::make_unique<engine::Table>(std::move(c));
}

// The current record's number followed by every record of the order in force.
std::vector<uint32_t> OrderAndCursor(const engine::Table& t) {
  std::vector<uint32_t> seen{uint32_t(t.RecNo())};
  for (int r = 1; r <= t.RecordCount(); ++r) seen.push_back(t.RowAt(r));
  return seen;
}

struct OrderChange {
  const char* Name;
  std::function<void(engine::Table&)> Before;  // the order in force and current record beforehand
  std::function<void(engine::Table&)> Change;
};
void PrintTo(const OrderChange& c, std::ostream* os) { *os << c.Name; }

class OrderOutOfMemory : public testing::TestWithParam<OrderChange> {};

TEST_P(OrderOutOfMemory, AtEveryAllocationTheChangeFailsAndTheOrderInForceStays) {
  const OrderChange& change = GetParam();
  std::vector<uint32_t> changed, before(1);
  {
    // A first change with memory enough builds what lives until the process
    // ends, and shows what the change makes.
    auto t = SampleTable();
    change.Before(*t);
    change.Change(*t);
    changed = OrderAndCursor(*t);
  }
  uint64_t n = 1;
  for (;; ++n) {
    int64_t live = testsupport::LiveAllocations();  // `before` holds one block all along
    auto t = SampleTable();
    change.Before(*t);
    before = OrderAndCursor(*t);
    ASSERT_NE(before, changed) << "the change changes nothing to compare";
    testsupport::FailingRun run = testsupport::RunWithFailingAllocations(n, [&] { change.Change(*t); });
    if (!run.Failed) {
      EXPECT_EQ(OrderAndCursor(*t), changed) << "with memory enough from allocation " << n;
      break;
    }
    EXPECT_TRUE(run.OutOfMemory && std::strcmp(run.Message, "Out of memory") == 0)
        << "allocation " << n << " failing gave \"" << run.Message << "\"";
    EXPECT_EQ(OrderAndCursor(*t), before) << "allocation " << n << " failing changed the order or the cursor";
    // The table still orders and searches.
    t->SetFieldOrder({QtyField});
    EXPECT_TRUE(t->Locate(KeyField, "2026/12/15 08:00:0", engine::loPartialKey, TFormatSettings()));
    t.reset();
    EXPECT_EQ(testsupport::LiveAllocations(), live) << "allocation " << n << " failing left memory behind";
    if (HasFailure()) break;
  }
  // The change did allocate, so the failures reached it.
  EXPECT_GT(n, 1u);
}

// The field lists, made before memory runs out.
const std::vector<int> Key{KeyField}, Qty{QtyField}, Kind{KindField}, KindAndQty{KindField, QtyField},
    KindAndKey{KindField, KeyField};

void DescendingOnQty(engine::Table& t) {
  t.SelectIndex("QTY_DESC", Qty, Qty);
  t.SetRecNo(700);
}
void AscendingOnKind(engine::Table& t) {
  t.SetFieldOrder(Kind);
  t.SetRecNo(1500);
}
void DefaultOrder(engine::Table& t) { t.SetRecNo(300); }

INSTANTIATE_TEST_SUITE_P(
    Changes, OrderOutOfMemory,
    testing::Values(
        OrderChange{"AscendingOnDistinctTexts", DescendingOnQty, [](engine::Table& t) { t.SetFieldOrder(Key); }},
        OrderChange{"AscendingOnNumbers", DefaultOrder, [](engine::Table& t) { t.SetFieldOrder(Qty); }},
        OrderChange{"AscendingOnFewTexts", DescendingOnQty, [](engine::Table& t) { t.SetFieldOrder(Kind); }},
        OrderChange{"AscendingOnTwoFields", DescendingOnQty, [](engine::Table& t) { t.SetFieldOrder(KindAndQty); }},
        OrderChange{"ReplacingTheFieldOrderInForce", AscendingOnKind, [](engine::Table& t) { t.SetFieldOrder(Key); }},
        OrderChange{"NewDescendingIndex", AscendingOnKind,
                    [](engine::Table& t) { t.SelectIndex("KEYINTIME_DESC", Key, Key); }},
        OrderChange{"NewIndexWithALongName", DescendingOnQty,
                    [](engine::Table& t) { t.SelectIndex("KIND_THEN_KEYINTIME_DESCENDING", KindAndKey, Kind); }},
        // A key with letters, matched without case, is folded in a copy of its own.
        OrderChange{"LocateWithoutCase", AscendingOnKind,
                    [](engine::Table& t) {
                      t.Locate(KindField, "letter 216X279MM", engine::loPartialKey | engine::loCaseInsensitive,
                               TFormatSettings());
                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
