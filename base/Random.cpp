#include "base/Random.h"

namespace {

// PCG32: small state, fast, and good enough statistics for a game.
uint64_t State = 0x853c49e6748fea9bULL;
constexpr uint64_t Increment = 0xda3e39cb94b95bdbULL;

}  // namespace

uint32_t RandomBits() {
  const uint64_t old = State;
  State = old * 6364136223846793005ULL + Increment;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void SeedRandom(uint64_t seed) {
  State = 0;
  RandomBits();
  State += seed;
  RandomBits();
}

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  // Scale the 32-bit draw into range with a multiply, not a modulus.
  return static_cast<int32_t>((static_cast<uint64_t>(RandomBits()) * static_cast<uint32_t>(n)) >> 32);
}
