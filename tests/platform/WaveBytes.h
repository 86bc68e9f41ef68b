// Small RIFF/WAV files built byte by byte for the tests of the wave
// reading calls and of the sound component.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace wave_bytes {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A chunk; declared_size overrides the size field (for truncated chunks).
inline Bytes Chunk(const char* id, const Bytes& body, int64_t declared_size = -1) {
  Bytes b;
  PutId(b, id);
  Put32(b, declared_size >= 0 ? static_cast<uint32_t>(declared_size) : static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (declared_size < 0 && body.size() % 2) b.push_back(0);
  return b;
}
inline Bytes Riff(const char* type, const std::vector<Bytes>& chunks) {
  Bytes body;
  PutId(body, type);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}
inline Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& tail = {}) {
  Bytes b;
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  Put16(b, static_cast<uint16_t>(channels * bits / 8));
  Put16(b, bits);
  b.insert(b.end(), tail.begin(), tail.end());
  return Chunk("fmt ", b);
}
inline Bytes Samples16(std::initializer_list<int16_t> s) {
  Bytes b;
  for (int16_t v : s) Put16(b, static_cast<uint16_t>(v));
  return b;
}

}  // namespace wave_bytes
