// The data arena: two ends that grow towards each other and must not cross.
#include <gtest/gtest.h>

#include "base/Arena.h"

namespace {

class ShellArena : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocateDataArena()); }
  void TearDown() override { FreeDataArena(); }
  static uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
};

TEST_F(ShellArena, LowEndRoundsToFourAndHighEndStartsOnA64KBoundary) {
  const uintptr_t start = Address(DataArena.Block);
  const uintptr_t top = DataArena.High;
  // The high end is the block's end rounded down to a multiple of 65536, so fewer than 65536 bytes
  // are given up above it.
  EXPECT_EQ(top % 65536, 0u);
  EXPECT_LE(top, start + DataArenaSize);
  EXPECT_GT(top + 65536, start + DataArenaSize);

  EXPECT_EQ(Address(ArenaAlloc(5)), start);
  EXPECT_EQ(Address(ArenaAlloc(4)), start + 8);
  // A request for zero bytes returns the low end without moving it, so the next request gets the
  // same address.
  EXPECT_EQ(Address(ArenaAlloc(0)), start + 12);
  EXPECT_EQ(Address(ArenaAlloc(1)), start + 12);
  EXPECT_EQ(Address(ArenaAllocHigh(65536)), top - 65536);
  EXPECT_EQ(Address(ArenaAllocHigh(3)), top - 65539);  // no rounding at the top
  // Zero-filled.
  const auto* bytes = static_cast<const uint8_t*>(ArenaAlloc(64));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
}

TEST_F(ShellArena, EndsMayMeetButNeverCross) {
  const size_t room = DataArena.High - DataArena.Low;
  // Leaves a gap of exactly 8 bytes. The refused requests must not move either end, or the two
  // 4-byte requests below could not close the gap exactly.
  ArenaAllocHigh(room - 8);
  EXPECT_THROW(ArenaAlloc(9), ArenaExhausted);  // rounds to 12
  EXPECT_THROW(ArenaAllocHigh(9), ArenaExhausted);
  ArenaAlloc(4);
  ArenaAllocHigh(4);
  EXPECT_EQ(DataArena.Low, DataArena.High);
  EXPECT_THROW(ArenaAlloc(1), ArenaExhausted);
  EXPECT_THROW(ArenaAllocHigh(1), ArenaExhausted);
  // Adding 3 and rounding down to a multiple of four would turn SIZE_MAX into 2 and then 0, a size
  // that seems to fit.
  EXPECT_THROW(ArenaAlloc(SIZE_MAX), ArenaExhausted);  // rounding must not wrap
}

TEST(ShellArenaClosed, NoBlockNoMemory) {
  FreeDataArena();
  EXPECT_THROW(ArenaAlloc(4), ArenaExhausted);
  EXPECT_THROW(ArenaAllocHigh(4), ArenaExhausted);
}

}  // namespace
