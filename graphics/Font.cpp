#include "graphics/Font.h"

#include <algorithm>
#include <cstring>

#include "graphics/Blit.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "graphics/Images.h"
#include "graphics/Panels.h"

uint8_t CharMap[256];
TGlyph Glyphs[256];

namespace {

// Position of c in text, or -1.
int IndexIn(const char* text, int c) {
  for (int i = 0; text[i]; ++i)
    if (static_cast<unsigned char>(text[i]) == c) return i;
  return -1;
}

// A text ends at its length or at its first zero byte.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

const TGlyph& GlyphOf(char c) { return Glyphs[CharMap[static_cast<unsigned char>(c)]]; }

int32_t FontRow(const TGlyph& glyph, int32_t strip) {
  return glyph.RowOffset + FontStripTop + FontStripHeight * strip;
}

// x moved from the given point to the text's left edge.
int32_t AlignedLeft(int32_t x, int32_t width, uint8_t style) {
  if (TextAlign(style) == taRight) return x - width;
  if (TextAlign(style) == taCentre) return x - width / 2;
  return x;
}

bool HasPage(int32_t slot) {
  if (slot < 0 || slot >= SlotLimit) return false;
  const TPictureSlot& page = PictureSlots[slot];
  return page.Page && page.Width == PageSize && page.Height == PageSize;
}

// Draws the glyphs from x; with tabs, a tab moves on to tab_x + TabStop.
void DrawGlyphRun(int32_t x, int32_t y, std::string_view text, int32_t strip, bool tabs, int32_t tab_x) {
  for (const char c : text) {
    const uint8_t g = CharMap[static_cast<unsigned char>(c)];
    const TGlyph& glyph = Glyphs[g];
    if (g != 255)
      BlitKeyedClipped(FontPageSlot, x, y, glyph.X, FontRow(glyph, strip), glyph.Width, FontBandHeight);
    else if (tabs && c == '\t')
      // A label longer than the tab stop still gets a gap before its value.
      x = std::max(tab_x + TabStop, x);
    x += glyph.Width;
  }
}

}  // namespace

void BuildFont(int32_t slot) {
  for (int code = 0; code < 256; ++code) {
    const int lower = IndexIn(FontLowerCase, code);
    const int capital = IndexIn(FontCapitals, code);
    // Code 0 ends a text and is never looked up; it finds no glyph.
    if (code != 0 && lower >= 0)
      CharMap[code] = static_cast<uint8_t>(128 + lower);
    else if (code != 0 && capital >= 0)
      CharMap[code] = static_cast<uint8_t>(capital);
    else
      CharMap[code] = 255;
    Glyphs[code].Width = 4;
  }
  if (slot < 0 || slot >= SlotLimit) return;
  const TPictureSlot& page = PictureSlots[slot];
  if (!page.Page || page.Width != PageSize || page.Height != PageSize) return;
  for (int32_t band = 0; band < 2; ++band) {
    const int32_t top = FontStripTop + FontBandHeight * band;
    int32_t g = 128 * band;
    const int32_t limit = 128 + 127 * band;
    int32_t start = 0;
    Glyphs[g].X = start;
    Glyphs[g].RowOffset = FontBandHeight * band;
    for (int32_t x = 0; x < PageSize && g < limit; ++x) {
      bool ink = false;
      for (int32_t y = top; y < top + FontBandHeight; ++y)
        ink = ink || page.Page[static_cast<size_t>(PageSize - 1 - y) * PageSize + x] == FontInk;
      if (ink) continue;
      if (x == start) {
        start = x + 1;  // blank column before the glyph has begun
        Glyphs[g].X = start;
        continue;
      }
      // The width counts the separating column; a glyph can never be wider
      // than the page, and the byte keeps the low 8 bits.
      Glyphs[g].Width = static_cast<uint8_t>((x + 1 - start) & 0xFF);
      ++g;
      start = x + 1;
      Glyphs[g].X = start;
      Glyphs[g].RowOffset = FontBandHeight * band;
    }
  }
}

int32_t TextWidth(std::string_view text) {
  int32_t width = 0;
  for (const char c : UpToZero(text)) width += GlyphOf(c).Width;
  return width;
}

std::string_view FitText(std::string_view text, int32_t width) {
  text = UpToZero(text);
  size_t n = 0;
  for (int32_t used = 0; n < text.size(); ++n) {
    used += GlyphOf(text[n]).Width;
    if (used > width) break;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

void DrawText(int32_t x, int32_t y, std::string_view text, uint8_t style) {
  text = UpToZero(text);
  DrawGlyphRun(AlignedLeft(x, TextWidth(text), style), y + 2, text, TextStrip(style), true, x);
}

void DrawGlyphs(int32_t x, int32_t y, std::string_view text, int32_t strip) {
  DrawGlyphRun(x, y, UpToZero(text), strip, false, x);
}

void DrawPanelText(int32_t x, int32_t y, std::string_view text, uint8_t style) {
  DrawText(x + PanelX, y + PanelY, text, style);
}

void DrawSmallText(int32_t x, int32_t y, std::string_view text, uint8_t style) {
  text = UpToZero(text);
  const auto length = static_cast<int32_t>(text.size());
  if (TextAlign(style) == taRight) x -= SmallGlyphWidth * length;
  if (TextAlign(style) == taCentre) x -= SmallGlyphWidth / 2 * length;
  y += 1;
  for (const char c : text) {
    const uint8_t g = CharMap[static_cast<unsigned char>(c)];
    // Lower case (128..159) lands past the page's width: the texture's
    // wrap-around shows the capital at g - 128 (4 x 128 = 512).
    if (g != 255)
      BlitKeyedClipped(FontPageSlot, x, y, SmallGlyphWidth * g, SmallFontTop, SmallGlyphWidth,
                       SmallGlyphHeight);
    x += SmallGlyphWidth;
  }
}

void DrawPanelSmallText(int32_t x, int32_t y, std::string_view text, uint8_t style) {
  DrawSmallText(x + PanelX, y + PanelY, text, style);
}

int32_t WriteTextToPage(int32_t x, int32_t y, std::string_view text, uint8_t style) {
  text = UpToZero(text);
  const int32_t width = TextWidth(text);
  x = AlignedLeft(x, width, style);
  for (const char c : text) {
    const uint8_t g = CharMap[static_cast<unsigned char>(c)];
    const TGlyph& glyph = Glyphs[g];
    if (g != 255)
      CopyPageRect(ScorePageSlot, x, y, FontPageSlot, glyph.X, FontRow(glyph, TextStrip(style)), glyph.Width,
                   FontBandHeight);
    x += glyph.Width;
  }
  return width;
}

std::vector<uint32_t> TextPicture(std::string_view text, int32_t strip, int32_t pad, int32_t& width,
                                  int32_t& height) {
  text = UpToZero(text);
  width = TextWidth(text) + 2 * pad;
  height = FontBandHeight + 2 * pad;
  if (!HasPage(FontPageSlot) || width <= 0 || height <= 0) return {};
  std::vector<uint32_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const uint8_t* page = PictureSlots[FontPageSlot].Page;
  int32_t x = pad;
  for (const char c : text) {
    const uint8_t g = CharMap[static_cast<unsigned char>(c)];
    const TGlyph& glyph = Glyphs[g];
    for (int32_t row = 0; g != 255 && row < FontBandHeight; ++row) {
      const int32_t source_row = FontRow(glyph, strip) + row;
      if (source_row < 0 || source_row >= PageSize) continue;
      // Page rows are stored bottom-up.
      const uint8_t* from = page + static_cast<size_t>(PageSize - 1 - source_row) * PageSize;
      for (int32_t column = 0; column < glyph.Width && glyph.X + column < PageSize; ++column) {
        picture[static_cast<size_t>(pad + row) * static_cast<size_t>(width) + static_cast<size_t>(x + column)] =
            PaletteXrgb(from[glyph.X + column]);
      }
    }
    x += glyph.Width;
  }
  return picture;
}

void CopyPageRect(int32_t destination_slot, int32_t x, int32_t y, int32_t source_slot, int32_t sx, int32_t sy,
                  int32_t width, int32_t height) {
  if (!HasPage(destination_slot) || !HasPage(source_slot)) return;
  // Both rectangles cut to their pages alike; 64 bits so no cut overflows.
  int64_t dx = x, dy = y, fx = sx, fy = sy, w = width, h = height;
  const auto cut_low = [](int64_t& a, int64_t& b, int64_t& extent) {
    if (a < 0) b -= a, extent += a, a = 0;
    if (b < 0) a -= b, extent += b, b = 0;
  };
  cut_low(dx, fx, w);
  cut_low(dy, fy, h);
  w = std::min({w, PageSize - dx, PageSize - fx});
  h = std::min({h, PageSize - dy, PageSize - fy});
  if (w <= 0 || h <= 0) return;
  uint8_t* to = PictureSlots[destination_slot].Page;
  const uint8_t* from = PictureSlots[source_slot].Page;
  // Rows are stored bottom-up: row r of the picture is stored row 255 - r.
  const auto stored = [](int64_t row) { return static_cast<size_t>(PageSize - 1 - row) * PageSize; };
  // Within one page, copy in the order that reads each row before it is
  // overwritten.
  const bool upward = destination_slot == source_slot && dy > fy;
  for (int64_t i = 0; i < h; ++i) {
    const int64_t r = upward ? h - 1 - i : i;
    std::memmove(to + stored(dy + r) + static_cast<size_t>(dx),
                 from + stored(fy + r) + static_cast<size_t>(fx), static_cast<size_t>(w));
  }
}

void ResetFont() {
  std::memset(CharMap, 0, sizeof CharMap);
  std::memset(Glyphs, 0, sizeof Glyphs);
}
