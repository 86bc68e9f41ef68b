// The one 256-colour palette every picture and texture page is drawn with.
// Some indices have fixed roles the game's code relies on; the rest are
// grouped in ranges so the other data (kits, people, art) can pick from
// them by name. Colours are mid-tones: lighting comes from the shade table.
#pragma once
#include <array>
#include <cstdint>

namespace makedata::pal {

struct Rgb {
  uint8_t r, g, b;
};

// The whole palette, index -> colour.
const std::array<Rgb, 256>& GamePalette();

// Fixed roles.
inline constexpr uint8_t kBlack = 0;               // also transparent in keyed pages
inline constexpr uint8_t kWhite = 255;             // font strip 0, outlines, heading bars
inline constexpr uint8_t kHighlightBar = 11;       // highlighted menu row
inline constexpr uint8_t kMenuHighlightText = 12;  // font strip 1
inline constexpr uint8_t kKeeperShirt = 13;
inline constexpr uint8_t kWarningText = 14;  // font strip 2
inline constexpr uint8_t kGrassShadow = 18;
inline constexpr uint8_t kBackdrop = 70;  // sky band of the replay views
inline constexpr uint8_t kRedCard = 221;
inline constexpr uint8_t kYellowCard = 251;
inline constexpr uint8_t kPitchLine = 228;  // penalty spots and arcs
inline constexpr uint8_t kBallTrail = 239;
// Rating bars of the tactics screen.
inline constexpr uint8_t kBarKeep = 183, kBarSpeed = 250, kBarControl = 190, kBarTackle = 254, kBarPass = 230,
                         kBarShoot = 246;

// Neutral greys, dark to light.
inline constexpr int kGreyFirst = 1, kGreyCount = 10;
// Grass greens, dark to light.
inline constexpr int kGrassFirst = 19, kGrassCount = 32;
// Person colours (player entry bytes 21 and 22): skin, pale to dark, and hair.
inline constexpr int kSkinFirst = 51, kSkinCount = 8;
inline constexpr int kHairFirst = 59, kHairCount = 8;
inline constexpr uint8_t kHairBlack = 59, kHairDarkBrown = 60, kHairBrown = 61, kHairLightBrown = 62,
                         kHairGinger = 63, kHairBlond = 64, kHairPaleBlond = 65, kHairGrey = 66;
// Sky, deep to pale (the backdrop sits among them).
inline constexpr int kSkyFirst = 71, kSkyCount = 9;

// Kit colours: strong, distinct from their neighbours, readable on grass.
inline constexpr int kKitFirst = 80, kKitCount = 32;
inline constexpr uint8_t kKitRed = 80, kKitMaroon = 81, kKitClaret = 82, kKitPink = 83, kKitOrange = 84,
                         kKitAmber = 85, kKitYellow = 86, kKitLemon = 87, kKitLime = 88, kKitGreen = 89,
                         kKitDarkGreen = 90, kKitTeal = 91, kKitSkyBlue = 92, kKitLightBlue = 93,
                         kKitRoyalBlue = 94, kKitNavy = 95, kKitPurple = 96, kKitLilac = 97, kKitWhite = 98,
                         kKitLightGrey = 99, kKitDarkGrey = 100, kKitBlack = 101, kKitBrown = 102,
                         kKitSand = 103, kKitGold = 104, kKitSilver = 105, kKitCyan = 106, kKitMagenta = 107,
                         kKitScarlet = 108, kKitCobalt = 109, kKitEmerald = 110, kKitTangerine = 111;

// Stadium concrete, seats and roofs.
inline constexpr int kStadiumFirst = 112, kStadiumCount = 16;
// Crowd clothing, varied mid-tones.
inline constexpr int kCrowdFirst = 128, kCrowdCount = 48;
// Light greys up to near white, for the shaded discs and highlights.
inline constexpr int kLightFirst = 191, kLightCount = 16;

}  // namespace makedata::pal
