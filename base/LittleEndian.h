// Little-endian fields of the game's own file formats, whatever the
// processor's byte order.
#pragma once
#include <cstdint>

// The low `bytes` bytes of v (1..8), lowest first.
inline void PutLittleEndian(uint8_t* at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint64_t GetLittleEndian(const uint8_t* at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t{at[i]} << (8 * i);
  return v;
}
