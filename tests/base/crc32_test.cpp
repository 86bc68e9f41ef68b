// The file checksum is the common CRC-32: the standard check value, and a
// checksum taken in pieces equals the one taken at once.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Crc32.h"

namespace {

TEST(Crc32, MatchesTheStandardCheckValueAndGoesOnOverPieces) {
  const auto* digits = reinterpret_cast<const uint8_t*>("123456789");
  EXPECT_EQ(Crc32(digits, 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(digits + 4, 5, Crc32(digits, 4)), 0xCBF43926u);
  EXPECT_EQ(Crc32(digits, 0), 0u);
  uint8_t zeros[32] = {};
  EXPECT_EQ(Crc32(zeros, sizeof zeros), 0x190A55ADu);
}

}  // namespace
