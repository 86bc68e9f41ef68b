// The game's pseudo-random generator, as a value: the match keeps its own
// in its record (every draw of the match comes from there, in the order the
// game makes them, so a seed replays a whole match exactly) and the
// presentation has another, so nothing on the screen moves a match.
#pragma once
#include <cstdint>

struct TRandom {
  // PCG32: small state, fast, and good enough statistics for a game.
  uint64_t State = 0x853c49e6748fea9bULL;
  bool operator==(const TRandom&) const = default;
};

// Uniform over 0 .. n - 1; 0 when n <= 0 (nothing to choose from).
int32_t Random(TRandom& generator, int32_t n);
// Restarts the sequence from a seed.
void SeedRandom(TRandom& generator, uint64_t seed);
// The raw 32-bit draw underneath Random.
uint32_t RandomBits(TRandom& generator);

// The presentation's own generator: the title, the menus, the figures.
extern TRandom ShowRandom;
