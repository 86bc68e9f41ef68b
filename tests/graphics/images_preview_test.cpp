// Pictures of the shipped art as the game's own loaders see it, for a human
// to look at: set GV_PREVIEW_DIR to a folder and run this test. The font
// sheet sets sample lines with the glyph table of the real font scan.
#include <cstdlib>
#include <string>

#include "platform/Png.h"
#include "tests/graphics/images_fixture.h"

using images_test::ImagesTest;

namespace {

uint32_t Rgb(uint8_t index) {
  const TPaletteEntry& c = Palette[index];
  return uint32_t{c.R} << 16 | uint32_t{c.G} << 8 | c.B;
}

// Draws text as DrawText would (keyed glyphs, strip colours).
void SetText(std::vector<uint32_t>& out, int width, const uint8_t* page, int x, int y,
             const std::string& text, int strip) {
  for (unsigned char ch : text) {
    const uint8_t g = CharMap[ch];
    if (g != 255) {
      for (int row = 0; row < 10; ++row)
        for (int col = 0; col < Glyphs[g].Width; ++col) {
          const int py = Glyphs[g].RowOffset + 128 + 20 * strip + row;
          const uint8_t v = page[(255 - py) * 256 + Glyphs[g].X + col];
          if (v) out[static_cast<size_t>(y + 2 + row) * width + x + col] = Rgb(v);
        }
    }
    x += Glyphs[g].Width;
  }
}

}  // namespace

TEST_F(ImagesTest, PreviewPictures) {
  const char* dir = std::getenv("GV_PREVIEW_DIR");
  if (!dir) GTEST_SKIP() << "set GV_PREVIEW_DIR to write the previews";
  const std::string out = dir;
  UseGameFolder();
  for (const char* name : {"title", "loading"}) {
    ShowPicture(std::string("gfx\\") + name + ".gfx");
    const auto pixels = Read(GV_BUFFER_FRONTBUFFER);
    ASSERT_TRUE(plat::WritePng(out + "/" + name + ".png", pixels.data(), ScreenWidth, ScreenHeight));
  }
  ASSERT_TRUE(LoadStartupImages());
  BuildFont(8);
  const char* pages[] = {"gr03d", "crwd", "qvads", "tile", "stuff", "circle"};
  for (int s = 4; s < 10; ++s) {
    std::vector<uint32_t> pixels(65536);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) pixels[y * 256 + x] = Rgb(PictureSlots[s].Page[(255 - y) * 256 + x]);
    ASSERT_TRUE(plat::WritePng(out + "/page_" + pages[s - 4] + ".png", pixels.data(), 256, 256));
  }
  // Font sheet: the three strips over a dark panel and the highlight bar.
  const int w = 320, h = 150;
  std::vector<uint32_t> sheet(w * h, 0x101828);
  for (int y = 40; y < 54; ++y)
    for (int x = 0; x < w; ++x) sheet[y * w + x] = Rgb(11);
  const uint8_t* stuff = PictureSlots[8].Page;
  SetText(sheet, w, stuff, 4, 4, "Hit Space To Play", 0);
  SetText(sheet, w, stuff, 4, 18, "The quick brown fox jumps over the lazy dog!", 0);
  SetText(sheet, w, stuff, 4, 30, "THE QUICK BROWN FOX JUMPS: 0123456789", 0);
  SetText(sheet, w, stuff, 4, 42, "Options  (Target FPS 60)", 1);
  SetText(sheet, w, stuff, 4, 58, "S U S P E N D E D", 2);
  SetText(sheet, w, stuff, 4, 72, "Grassvane Rovers 2 - 1 Kestrel Athletic", 0);
  SetText(sheet, w, stuff, 4, 86,
          "\xA9 Grassvane  $12,500 = \xA3"
          "9,800 @ 45:00 & more?",
          0);
  SetText(sheet, w, stuff, 4, 100, "jiggly quays pygmy", 0);
  ASSERT_TRUE(plat::WritePng(out + "/font.png", sheet.data(), w, h));
}
