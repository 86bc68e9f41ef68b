// The proportional font located in texture page "gfx\stuff.gfx" by a scan
// of its columns, and the character map into it.
#pragma once
#include <cstdint>

// Character code -> glyph index, 255 = no glyph.
extern uint8_t CharMap[256];

struct TGlyph {
  int32_t X;          // first column in the page
  int32_t RowOffset;  // 0 for the capitals band, 10 for the lower-case band
  uint8_t Width;      // advance in pixels: the glyph's columns plus one
};
extern TGlyph Glyphs[256];

// Glyph order of the two bands (Windows ANSI; 0xA3 is the pound sign,
// 0xA9 the copyright sign).
constexpr const char* FontCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-=:.,@\xA3$";
constexpr const char* FontLowerCase = "abcdefghijklmnopqrstuvwxyz?()\xA9!&";
// Rows of the font in the page (from the top): colour strip c starts at
// FontStripTop + FontStripHeight * c.
constexpr int32_t FontStripTop = 128;
constexpr int32_t FontStripHeight = 20;
constexpr int32_t FontBandHeight = 10;
// The palette index that marks glyph columns in strip 0.
constexpr uint8_t FontInk = 255;

// Fills CharMap and Glyphs from the page of the given slot. A slot without
// a 256 x 256 page leaves every glyph at its starting width of 4.
void BuildFont(int32_t slot);

// The font as before BuildFont (tests).
void ResetFont();
