// One picture of a data folder damaged as start-up must notice it: a
// sampled byte changed (its integrity test fails) or its pixel data cut
// short (the file is malformed).
#pragma once
#include <string>

#include "graphics/Images.h"
#include "tests/shell/TempFolder.h"

enum class Damage { None, ChangedByte, CutShort };

// file is the name in "gfx/" ("crwd.gfx"); nothing happens for Damage::None.
inline void DamagePicture(const TempFolder& data, const char* file, Damage damage) {
  if (damage == Damage::None) return;
  const std::string name = std::string("gfx/") + file;
  auto bytes = data.Get(name);
  if (damage == Damage::CutShort)
    bytes.resize(GfxHeaderBytes + 100);
  else
    bytes[GfxHeaderBytes + 71] ^= 1;  // the second byte the check value samples
  data.Put(name, bytes.data(), bytes.size());
}
