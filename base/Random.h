// The one pseudo-random generator of the program. Every draw in the game
// comes from here, in the order the game makes them, so a seed replays a
// whole run exactly.
#pragma once
#include <cstdint>

// Uniform over 0 .. n - 1; 0 when n <= 0 (nothing to choose from).
int32_t Random(int32_t n);
// Restarts the sequence from a seed.
void SeedRandom(uint64_t seed);
// The raw 32-bit draw underneath Random.
uint32_t RandomBits();
