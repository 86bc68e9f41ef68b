// The proportional font located in texture page "gfx\stuff.gfx" by a scan
// of its columns, the character map into it, and text drawn with it: on the
// screen as keyed glyph copies, or into the score page as texels. A small
// fixed-pitch font of 4 x 5 glyphs sits in the same page.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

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
// The page slots text is drawn from and written into.
constexpr int32_t FontPageSlot = 8;
constexpr int32_t ScorePageSlot = 9;
// The small font: glyph g (capitals order) at columns 4g..4g + 3 of rows
// SmallFontTop..SmallFontTop + 4.
constexpr int32_t SmallFontTop = 188;
constexpr int32_t SmallGlyphWidth = 4;
constexpr int32_t SmallGlyphHeight = 5;
// A tab in screen text continues the line this far right of the x given
// (or a glyph's width on, when the text before it reaches past that).
constexpr int32_t TabStop = 70;

// The style byte of every text call: bits 0..2 the alignment, bits 3..7
// the colour strip.
enum : uint8_t { taLeft = 0, taRight = 1, taCentre = 2 };
constexpr uint8_t TextStyle(int32_t strip, uint8_t align) { return static_cast<uint8_t>(strip << 3 | align); }
constexpr uint8_t TextAlign(uint8_t style) { return style & 7; }
constexpr int32_t TextStrip(uint8_t style) { return style >> 3; }

// Fills CharMap and Glyphs from the page of the given slot. A slot without
// a 256 x 256 page leaves every glyph at its starting width of 4.
void BuildFont(int32_t slot);

// Text is a byte string ended by its length or by a zero byte, whichever
// comes first. x is the left edge (alignment left, and any alignment bits
// other than right and centre), the right edge (right) or the centre.

// Sum of the advances of the text's characters; 4 for each without a glyph.
int32_t TextWidth(std::string_view text);
// The longest start of the text no wider than width, without the blanks it
// would end in: a name cut at a whole character so that it stays in its
// box. Never wider than width; empty when width is below the first glyph.
std::string_view FitText(std::string_view text, int32_t width);
// Proportional text on the screen, two pixels below y, each glyph a keyed
// copy cut at the right and bottom screen edges. A tab continues the line
// at the x given plus TabStop, whatever the alignment.
void DrawText(int32_t x, int32_t y, std::string_view text, uint8_t style);
// The characters drawn from (x, y) rightward in the given colour strip: no
// alignment, no tab, no offset below y.
void DrawGlyphs(int32_t x, int32_t y, std::string_view text, int32_t strip);
// DrawText at the panel origin (PanelX, PanelY) plus (x, y).
void DrawPanelText(int32_t x, int32_t y, std::string_view text, uint8_t style);
// The small font, one pixel below y, every character 4 pixels wide; only
// the alignment bits count. Lower case shows as capitals ("?" as "0"): the
// source column 4g runs past the page and the texture wraps.
void DrawSmallText(int32_t x, int32_t y, std::string_view text, uint8_t style);
void DrawPanelSmallText(int32_t x, int32_t y, std::string_view text, uint8_t style);
// Writes the text's glyphs into the score page at page position (x, y)
// (from the top of the picture), aligned as DrawText; returns the text's
// width. The caller sends the pages again (DownloadTextures).
int32_t WriteTextToPage(int32_t x, int32_t y, std::string_view text, uint8_t style);
// The text in the given colour strip as a picture of its own (XRGB, rows
// top-down) on black, with a margin of pad pixels all round: for lines the
// window shows outside the frames. Empty when the font has no page.
std::vector<uint32_t> TextPicture(std::string_view text, int32_t strip, int32_t pad, int32_t& width,
                                  int32_t& height);
// Copies a rectangle of texels, black included, between two 256 x 256
// pages, both rectangles from the top of the picture. What falls outside
// either page is left out; a slot without a page copies nothing.
void CopyPageRect(int32_t destination_slot, int32_t x, int32_t y, int32_t source_slot, int32_t sx, int32_t sy,
                  int32_t width, int32_t height);

// The font as before BuildFont (tests).
void ResetFont();
