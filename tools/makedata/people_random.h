// A tiny deterministic generator for the data builder (names, ratings,
// person colours): the same seed gives the same data on every machine, so
// no library distribution is involved.
#pragma once
#include <cstdint>

namespace makedata {

class PeopleRandom {
 public:
  explicit PeopleRandom(uint64_t seed) : state_(seed) {}
  // splitmix64: well mixed, and defined in plain 64-bit wrapping arithmetic.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (the modulo bias is far below anything the data could show).
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // lo .. hi inclusive.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

 private:
  uint64_t state_;
};

}  // namespace makedata
