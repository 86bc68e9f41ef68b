#include <gtest/gtest.h>

#include <array>

#include "base/Random.h"

TEST(Random, SameSeedSameSequence) {
  SeedRandom(1234);
  std::array<int32_t, 16> first{};
  for (auto& v : first) v = Random(1000);
  SeedRandom(1234);
  for (auto v : first) EXPECT_EQ(v, Random(1000));
}

TEST(Random, StaysInRangeAndCoversIt) {
  SeedRandom(7);
  std::array<int, 6> seen{};
  for (int i = 0; i < 6000; ++i) {
    const int32_t v = Random(6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++seen[static_cast<size_t>(v)];
  }
  for (int count : seen) EXPECT_GT(count, 800);
}

TEST(Random, NonPositiveBoundGivesZero) {
  for (int32_t n : {0, -1, -100}) EXPECT_EQ(Random(n), 0);
  EXPECT_EQ(Random(1), 0);
}
