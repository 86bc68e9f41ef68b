/*
 * Steps a 64-bit state by multiply and add, and scrambles the state before the step into each
 * 32-bit draw.
 */
#include "base/Random.h"

namespace {

constexpr uint64_t Increment = 0xda3e39cb94b95bdbULL;

}  // namespace

TRandom ShowRandom;

uint32_t RandomBits(TRandom& generator) {
  uint64_t& state = generator.State;
  const uint64_t old = state;
  state = old * 6364136223846793005ULL + Increment;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // Rotates right by rot. The mask matters when rot is 0: it turns a shift by 32, which is
  // undefined, into 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void SeedRandom(TRandom& generator, uint64_t seed) {
  generator.State = 0;
  RandomBits(generator);
  generator.State += seed;
  RandomBits(generator);
}

int32_t Random(TRandom& generator, int32_t n) {
  if (n <= 0) return 0;
  // Scale the 32-bit draw into range with a multiply, not a modulus.
  return static_cast<int32_t>((static_cast<uint64_t>(RandomBits(generator)) * static_cast<uint32_t>(n)) >> 32);
}
