// The palette indexes the team set and referee records use, by role: kit
// colours by name, and the skin and hair ranges for the person colours. The
// colours themselves live in the one game palette; this table is the only
// place the people know indexes from.
#pragma once
#include <cstdint>

#include "tools/makedata/gfx_palette.h"

namespace makedata {

enum KitColour : int {
  kcBlack,
  kcWhite,
  kcRed,
  kcMaroon,
  kcOrange,
  kcYellow,
  kcSky,
  kcRoyal,
  kcNavy,
  kcPurple,
  kcClaret,
  kcGrey,
  kcPink,
  kcGold,
  kcCream,
  kcTeal,
  kcBrown,
  KitColourCount
};

inline constexpr uint8_t kKitIndex[KitColourCount] = {
    pal::kKitBlack,   pal::kKitWhite,     pal::kKitRed,  pal::kKitMaroon, pal::kKitOrange, pal::kKitYellow,
    pal::kKitSkyBlue, pal::kKitRoyalBlue, pal::kKitNavy, pal::kKitPurple, pal::kKitClaret, pal::kKitLightGrey,
    pal::kKitPink,    pal::kKitGold,      pal::kKitSand, pal::kKitTeal,   pal::kKitBrown,
};

// The grass the kits are seen on (the middle of the grass greens), for the
// contrast checks.
inline constexpr uint8_t kGrassReference = pal::kGrassFirst + pal::kGrassCount / 2;

}  // namespace makedata
