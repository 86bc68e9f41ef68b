/*
 * Checks that a seed fixes the sequence, that draws stay from 0 up to but not including the bound,
 * and that each TRandom carries its own state, so draws from one leave another's sequence alone.
 */
#include <gtest/gtest.h>

#include <array>

#include "base/Random.h"

TEST(Random, SameSeedSameSequence) {
  TRandom g;
  SeedRandom(g, 1234);
  std::array<int32_t, 16> first{};
  for (auto& v : first) v = Random(g, 1000);
  SeedRandom(g, 1234);
  for (auto v : first) EXPECT_EQ(v, Random(g, 1000));
}

TEST(Random, StaysInRangeAndCoversIt) {
  TRandom g;
  SeedRandom(g, 7);
  std::array<int, 6> seen{};
  // 6000 draws over six values average 1000 each, so the floor of 800 allows for chance but
  // catches a lopsided spread.
  for (int i = 0; i < 6000; ++i) {
    const int32_t v = Random(g, 6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++seen[static_cast<size_t>(v)];
  }
  for (int count : seen) EXPECT_GT(count, 800);
}

TEST(Random, NonPositiveBoundGivesZero) {
  TRandom g;
  for (int32_t n : {0, -1, -100}) EXPECT_EQ(Random(g, n), 0);
  EXPECT_EQ(Random(g, 1), 0);
}

TEST(Random, GeneratorsAreIndependent) {
  // The screens' draws never move a match's.
  TRandom match, screen;
  SeedRandom(match, 9);
  SeedRandom(screen, 9);
  std::array<int32_t, 8> alone{};
  for (auto& v : alone) v = Random(match, 1000);
  SeedRandom(match, 9);
  for (auto v : alone) {
    Random(screen, 50);
    EXPECT_EQ(v, Random(match, 1000));
  }
}
