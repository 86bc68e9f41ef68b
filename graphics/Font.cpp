#include "graphics/Font.h"

#include <cstring>

#include "graphics/Images.h"

uint8_t CharMap[256];
TGlyph Glyphs[256];

namespace {

// Position of c in text, or -1.
int IndexIn(const char* text, int c) {
  for (int i = 0; text[i]; ++i)
    if (static_cast<unsigned char>(text[i]) == c) return i;
  return -1;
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

void ResetFont() {
  std::memset(CharMap, 0, sizeof CharMap);
  std::memset(Glyphs, 0, sizeof Glyphs);
}
