// The real accelerator in the state the game leaves it in after start-up,
// with the shipped pictures text and panels are drawn from: the tactics
// pitch picture in slot 2 (16-bit), the font page in slot 8 and the disc
// (score) page in slot 9, the font built and the palette set.
#pragma once
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Panels.h"
#include "tests/accel/AccelFixture.h"
#include "tests/graphics/images_fixture.h"

namespace overlay_test {

// The widest text of a length in the built font: every character the
// font's widest glyph (a name as long and wide as a record can hold).
inline std::string WidestText(size_t length) {
  unsigned char widest = 'A';
  for (int c = 33; c < 256; ++c)
    if (CharMap[c] != 255 && Glyphs[CharMap[c]].Width > Glyphs[CharMap[widest]].Width)
      widest = static_cast<unsigned char>(c);
  return std::string(length, static_cast<char>(widest));
}

class OverlayTest : public images_test::ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    ResetDraw2D();
    UseGameFolder();
    SlotCount = 2;
    LoadPicture("gfx\\gr03d.gfx");
    SlotCount = FontPageSlot;
    LoadTexturePage("gfx\\stuff.gfx");
    LoadTexturePage("gfx\\circle.gfx");
    SetupPalette();
    BuildFont(FontPageSlot);
    Prepare();
  }
  void TearDown() override {
    ResetDraw2D();
    PanelX = 0;
    PanelY = 0;
    PanelHeight = 0;
    ImagesTest::TearDown();
  }
  // The display at another size, in the same state.
  void ReopenAt(int32_t width, int32_t height) {
    Reopen(width, height);
    RenderMode = 0;
    Prepare();
  }
  // A cropped rectangle of the back buffer.
  std::vector<uint32_t> Crop(int x, int y, int width, int height) const {
    return accel_test::Crop(Read(), ScreenWidth, x, y, width, height);
  }

 private:
  // The states the display sets when it opens, the pages in texture
  // memory, a cleared screen.
  void Prepare() {
    SetDisplayStates();
    DownloadTextures();
    ClearScreen(0);
  }
};

}  // namespace overlay_test
