// The arrays behind the record store and the orders: values survive growth
// from small blocks to large ones, shrinking, copies and moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "engine/LargeArray.h"

namespace {

TEST(LargeArray, KeepsItsValuesThroughGrowthShrinkingCopiesAndMoves) {
  engine::LargeArray<uint32_t> a;
  a.push_back(7);
  // Each value pushed is the last one's: a reference into the array would
  // dangle when growth moves it.
  for (uint32_t i = 1; i < 600000; ++i) a.push_back(a.back() + 1);
  ASSERT_EQ(a.size(), 600000u);
  bool ascending = true;
  for (uint32_t i = 0; i < a.size(); ++i) ascending = ascending && a[i] == 7 + i;
  EXPECT_TRUE(ascending);
  a.resize(300000);
  a.shrink_to_fit();
  EXPECT_EQ(a.back(), 7u + 299999);
  engine::LargeArray<uint32_t> copy = a;
  a.resize(400000);
  EXPECT_EQ(a[350000], 0u);  // values that growth adds are zero
  EXPECT_EQ(copy.size(), 300000u);
  EXPECT_EQ(copy[299999], 7u + 299999);
  engine::LargeArray<uint32_t> moved = std::move(copy);
  EXPECT_EQ(moved[123456], 7u + 123456);
  moved.resize(10);
  moved.shrink_to_fit();
  EXPECT_EQ(moved[9], 16u);
  EXPECT_TRUE(copy.empty());
}

}  // namespace
