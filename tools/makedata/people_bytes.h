// Little-endian fields written into fixed-size byte records, as the game's
// binary files lay them out. Shared by the tactics, options and model
// writers of the data builder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace makedata {

inline void PutU8(std::vector<uint8_t>& b, size_t at, int value) {
  b.at(at) = static_cast<uint8_t>(value & 0xFF);  // kept to 8 bits on purpose
}

inline void PutI16(std::vector<uint8_t>& b, size_t at, int value) {
  const auto v = static_cast<uint16_t>(value);
  b.at(at) = static_cast<uint8_t>(v & 0xFF);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

inline void PutI32(std::vector<uint8_t>& b, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace makedata
