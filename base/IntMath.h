// The two conversions the integer arithmetic of the game keeps making: a
// 64-bit intermediate kept to 32 bits the way the game's registers wrap it,
// and a floating-point value rounded to the nearest integer (halves to even,
// as the processor rounds by default).
#pragma once
#include <cmath>
#include <cstdint>

// The low 32 bits, as a signed value: the game's 32-bit arithmetic wraps.
constexpr int32_t Wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

inline int32_t RoundToInt(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline int32_t RoundToInt(float v) { return static_cast<int32_t>(std::nearbyintf(v)); }
