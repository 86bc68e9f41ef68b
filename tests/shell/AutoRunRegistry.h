// The autorun policy value as tests set and read it in the registry stand-in
// (4 bytes, little-endian).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/Registry.h"
#include "shell/Startup.h"

// Creates the policy key, with the value when one is given.
inline void PutAutoRun(std::optional<uint32_t> value) {
  plat::Registry registry;
  ASSERT_TRUE(registry.OpenKey(PolicyKey, true));
  if (!value) return;
  const uint8_t b[4] = {static_cast<uint8_t>(*value), static_cast<uint8_t>(*value >> 8),
                        static_cast<uint8_t>(*value >> 16), static_cast<uint8_t>(*value >> 24)};
  ASSERT_TRUE(registry.WriteBinaryData(AutoRunValue, b, sizeof b));
}

inline std::optional<uint32_t> AutoRunInRegistry() {
  plat::Registry registry;
  uint8_t b[4];
  if (!registry.OpenKey(PolicyKey, false) || !registry.ReadBinaryData(AutoRunValue, b, sizeof b))
    return std::nullopt;
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}
