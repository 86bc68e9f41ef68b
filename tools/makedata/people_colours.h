// The palette indexes the team set and referee records use, by role. The
// one shared palette is designed with the pictures; this table is the only
// place that knows which index holds which kit, skin or hair colour, so the
// people can be re-mapped by editing it alone. The RGB values are the
// colours those indexes are meant to hold: the kit choices are checked
// against them (readable on grass, distinct from the other kit).
#pragma once
#include <cstdint>

namespace makedata {

struct PaletteColour {
  uint8_t index;
  uint8_t r, g, b;
};

// Kit colours, by name.
enum KitColour : int {
  kcBlack, kcWhite, kcRed, kcMaroon, kcOrange, kcYellow, kcSky, kcRoyal, kcNavy,
  kcPurple, kcClaret, kcCharcoal, kcGrey, kcPink, kcGold, kcCream, kcTeal, kcBrown,
  KitColourCount
};

inline constexpr PaletteColour kKitColours[KitColourCount] = {
    {0, 0, 0, 0},          // black (palette 0: fine for shorts and socks, never a shirt)
    {255, 255, 255, 255},  // white
    {32, 200, 32, 32},     // red
    {33, 118, 24, 40},     // maroon
    {34, 236, 122, 24},    // orange
    {35, 238, 204, 40},    // yellow
    {36, 110, 170, 228},   // sky blue
    {37, 32, 64, 184},     // royal blue
    {38, 22, 32, 92},      // navy
    {39, 104, 44, 148},    // purple
    {40, 140, 28, 74},     // claret
    {41, 38, 38, 42},      // charcoal: the "black" of shirts and patterns
    {42, 150, 150, 156},   // grey
    {43, 232, 112, 160},   // pink
    {44, 204, 156, 40},    // gold
    {45, 236, 226, 196},   // cream
    {46, 22, 128, 138},    // teal
    {47, 112, 68, 36},     // brown
};

// Skin tones, light to dark: the first person colour.
inline constexpr PaletteColour kSkinTones[6] = {
    {48, 255, 220, 185}, {49, 240, 196, 160}, {50, 214, 160, 120},
    {51, 176, 120, 84},  {52, 130, 86, 56},   {53, 92, 60, 40},
};

// Hair tones: the second person colour.
inline constexpr PaletteColour kHairTones[6] = {
    {54, 24, 20, 18},  {55, 60, 40, 26},     {56, 104, 70, 40},
    {57, 140, 64, 30}, {58, 214, 180, 110},  {59, 160, 160, 160},
};

// The grass the kits are seen on (a mid pitch green), for the contrast checks.
inline constexpr PaletteColour kGrassReference = {0, 64, 132, 52};

}  // namespace makedata
