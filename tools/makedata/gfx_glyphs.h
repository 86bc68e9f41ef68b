// The game's two bitmap faces, drawn by hand: the proportional font (the
// capitals band and the lower-case band of the font strips) and the 4x5
// small font. Rows are strings of '#' (ink) and '.' (paper).
#pragma once
#include <string_view>
#include <vector>

namespace makedata {

struct GlyphArt {
  unsigned char code;  // the character (Windows ANSI)
  int top;             // band row of the first line (0..9)
  std::vector<std::string_view> rows;
};

// Glyph order of the two bands, as the font scan numbers them.
inline constexpr std::string_view kCapitalsOrder = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-=:.,@\xA3$";
inline constexpr std::string_view kLowerOrder = "abcdefghijklmnopqrstuvwxyz?()\xA9!&";

// Proportional glyphs in band order: capitals band then lower-case band.
const std::vector<GlyphArt>& CapitalGlyphs();
const std::vector<GlyphArt>& LowerGlyphs();
// Small font: one 3x5 glyph per character of kCapitalsOrder.
const std::vector<GlyphArt>& SmallGlyphs();

}  // namespace makedata
