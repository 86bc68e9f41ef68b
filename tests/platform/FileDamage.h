// Seeded damage to the game's real data files for the mutation tests: bytes
// changed at random, half of them where damage hurts most when the caller
// names such a range (headers, counts), and now and then the file cut
// short. A load of a damaged copy must succeed or be refused cleanly; the
// sanitizer build watches memory and arithmetic.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace filedamage {

// xorshift32: the same damage on every run.
inline uint32_t Next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A file of the built game's data tree, by its path below it.
inline std::vector<uint8_t> GameFile(const std::filesystem::path& relative) {
  std::ifstream in(std::filesystem::path(GV_GAME_DIR) / relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct ByteRange {
  size_t first = 0, size = 0;
};

// One to six bytes changed, each with even odds inside `hot` when it is
// given; one copy in eight also cut short.
inline std::vector<uint8_t> Damaged(const std::vector<uint8_t>& bytes, uint32_t& state, ByteRange hot = {}) {
  std::vector<uint8_t> damaged = bytes;
  if (damaged.empty()) return damaged;
  const int changes = 1 + static_cast<int>(Next(state) % 6);
  for (int k = 0; k < changes; ++k) {
    const bool in_hot = hot.size > 0 && (Next(state) & 1);
    const size_t at = in_hot ? hot.first + Next(state) % hot.size : Next(state) % damaged.size();
    if (at < damaged.size()) damaged[at] = static_cast<uint8_t>(Next(state));
  }
  if (Next(state) % 8 == 0) damaged.resize(Next(state) % damaged.size());
  return damaged;
}

}  // namespace filedamage
