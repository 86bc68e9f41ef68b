// Picture copies and panels: where the copies are cut, what the keyed
// copies leave out, the tiled copy's pieces, and how the boxes look.
#include <vector>

#include "graphics/Blit.h"
#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"

namespace {

using accel_test::ExpectGolden;
using draw_recorder::Quad;
using draw_recorder::Recorder;
using overlay_test::OverlayTest;

constexpr int32_t PictureSlot = 2;  // the tactics pitch, 16-bit pixels

// The 16-bit copies that reach the back buffer.
struct Region {
  int x, y, w, h;
  int sx, sy;  // where in the picture the rows come from
};
std::vector<Region>& Regions() {
  static std::vector<Region> r;
  return r;
}

class CopyTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    write_ = Glide.grLfbWriteRegion;
    Regions().clear();
    Write() = write_;
    Glide.grLfbWriteRegion = [](int32_t buffer, uint32_t x, uint32_t y, int32_t format, uint32_t w,
                                uint32_t h, int32_t stride, const void* data) {
      const TPictureSlot& p = PictureSlots[PictureSlot];
      const auto offset = static_cast<const uint16_t*>(data) - p.Pixels;
      Regions().push_back({static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h),
                           static_cast<int>(offset % p.Width), static_cast<int>(offset / p.Width)});
      return Write()(buffer, x, y, format, w, h, stride, data);
    };
  }
  void TearDown() override {
    Glide.grLfbWriteRegion = write_;
    OverlayTest::TearDown();
  }
  static decltype(Glide.grLfbWriteRegion)& Write() {
    static decltype(Glide.grLfbWriteRegion) f = nullptr;
    return f;
  }
  // A band of palette colour 70 behind the copies, so keyed holes show.
  static void Backdrop(int x, int y, int w, int h) {
    const TPoint2 box[4] = {{float(x), float(y)},
                            {float(x + w), float(y)},
                            {float(x + w), float(y + h)},
                            {float(x), float(y + h)}};
    DrawFlatQuad(box, 0x305070);
  }
  decltype(Glide.grLfbWriteRegion) write_ = nullptr;
};

TEST_F(CopyTest, BlitIsCutAtTheRightAndBottomEdgesOnly) {
  const int w = ScreenWidth, h = ScreenHeight;
  struct Case {
    const char* what;
    int x, y, width, height;
    bool drawn;
    int cut_width, cut_height;
  } cases[] = {
      {"inside", 100, 100, 50, 20, true, 50, 20},
      {"50 wide at ScreenWidth - 10: 10 columns", w - 10, 100, 50, 20, true, 10, 20},
      {"past the bottom", 100, h - 5, 50, 20, true, 50, 5},
      {"past the corner", w - 7, h - 3, 50, 20, true, 7, 3},
      {"beyond the right edge", w + 1, 100, 50, 20, false, 0, 0},
      {"beyond the bottom edge", 100, h + 1, 50, 20, false, 0, 0},
      {"off the left edge: not cut", -10, 100, 50, 20, true, 50, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Recorder rec;
      Blit(FontPageSlot, c.x, c.y, 16, 40, c.width, c.height);
      const std::vector<Quad> quads = rec.Quads(rmDecal);
      ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u);
      if (c.drawn) {
        EXPECT_EQ(quads[0].x0, float(c.x));
        EXPECT_EQ(quads[0].Width(), c.cut_width);
        EXPECT_EQ(quads[0].Height(), c.cut_height);
        EXPECT_EQ(quads[0].s0, 16.0f);
        EXPECT_EQ(quads[0].s1, float(16 + c.cut_width)) << "the texels are cut with the quad, not squeezed";
        EXPECT_EQ(quads[0].t0, float(256 - 40));
      }
    }
    Regions().clear();
    Blit(PictureSlot, c.x, c.y, 16, 40, c.width, c.height);
    ASSERT_EQ(Regions().size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      // The 16-bit copy never writes off the screen: the left edge is cut
      // by moving into the picture.
      const int lost = c.x < 0 ? -c.x : 0;
      EXPECT_EQ(Regions()[0].x, c.x + lost);
      EXPECT_EQ(Regions()[0].w, c.cut_width - lost);
      EXPECT_EQ(Regions()[0].h, c.cut_height);
      EXPECT_EQ(Regions()[0].sx, 16 + lost);
      EXPECT_EQ(Regions()[0].sy, 40);
    }
  }
}

TEST_F(CopyTest, KeyedCopiesLeaveClippingOffAndOnlyTheClippedOneIsCut) {
  struct Case {
    const char* what;
    void (*copy)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    uint8_t mode;
    int width;        // of the quad at ScreenWidth - 10
    bool clip_after;  // ClipActive afterwards, when it was set before
  } cases[] = {
      {"Blit", Blit, rmDecal, 10, true},
      {"BlitKeyed", BlitKeyed, rmKeyedShaded, 50, false},
      {"BlitKeyedClipped", BlitKeyedClipped, rmKeyedShaded, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipActive = true;
    Recorder rec;
    c.copy(FontPageSlot, ScreenWidth - 10, 100, 0, 0, 50, 20);
    EXPECT_EQ(ClipActive, c.clip_after);
    const std::vector<Quad> quads = rec.Quads(c.mode);
    // With clipping on, the quad of Blit goes through the clipper and
    // reaches the accelerator cut into triangles of its own.
    if (c.clip_after) continue;
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Width(), c.width);
  }
}

TEST_F(CopyTest, KeyedGlyphDrawsOnlyItsColouredTexels) {
  const TGlyph& a = Glyphs[CharMap['A']];
  Backdrop(0, 0, 120, 40);
  const auto backdrop = Read();
  // Each glyph ends in its blank separating column: a black right part.
  BlitKeyed(FontPageSlot, 10, 10, a.X, FontStripTop, a.Width, FontBandHeight);
  Blit(FontPageSlot, 30, 10, a.X, FontStripTop, a.Width, FontBandHeight);
  const auto after = Read();
  const uint8_t* page = PictureSlots[FontPageSlot].Page;
  int coloured = 0;
  for (int row = 0; row < FontBandHeight; ++row)
    for (int col = 0; col < a.Width; ++col) {
      const uint8_t texel = page[(255 - (FontStripTop + row)) * 256 + a.X + col];
      const size_t keyed = static_cast<size_t>(10 + row) * ScreenWidth + 10 + col;
      const size_t plain = static_cast<size_t>(10 + row) * ScreenWidth + 30 + col;
      if (texel == 0) {
        EXPECT_EQ(after[keyed], backdrop[keyed]) << col << "," << row << ": black is not drawn";
        EXPECT_EQ(after[plain] & 0xFFFFFF, 0u) << "the decal copy draws black";
      } else {
        ++coloured;
        EXPECT_NE(after[keyed], backdrop[keyed]) << col << "," << row;
      }
    }
  EXPECT_GT(coloured, 10);
  for (int row = 0; row < FontBandHeight; ++row) {
    const size_t right = static_cast<size_t>(10 + row) * ScreenWidth + 10 + a.Width - 1;
    EXPECT_EQ(after[right], backdrop[right]) << "the separating column";
  }
}

TEST_F(CopyTest, CopiesAtTheEdgesAndKeyedArtwork) {
  const int w = ScreenWidth;
  Backdrop(w - 160, 0, 160, 150);
  Blit(FontPageSlot, w - 10, 4, 40, 0, 50, 50);                 // the ball art: 10 columns
  Blit(PictureSlot, w - 10, 58, 0, 0, 50, 30);                  // the pitch picture: 10 columns
  Blit(FontPageSlot, w - 150, 4, 40, 0, 64, 64);                // the ball art whole, black around it
  BlitKeyed(FontPageSlot, w - 80, 4, 40, 0, 64, 64);            // the same without the black
  BlitKeyed(FontPageSlot, w - 150, 72, 224, 224, 32, 32);       // the replay sign
  BlitKeyedClipped(FontPageSlot, w - 110, 72, 40, 0, 204, 70);  // the heading art, cut at the edge
  ExpectGolden("panels/copies", Crop(w - 160, 0, 160, 150), 160, 150);
}

TEST_F(CopyTest, TiledCopyWrapsInPieces) {
  BlitTiled(10, 20, 216, 100, PictureSlot);
  // 256 - 172 = 84 rows, then 16 from row 0; each band 20 columns from
  // column 236, then 196 from column 0.
  const std::vector<Region> expected = {{10, 20, 20, 84, 236, 172},
                                        {30, 20, 196, 84, 0, 172},
                                        {10, 104, 20, 16, 236, 0},
                                        {30, 104, 196, 16, 0, 0}};
  ASSERT_EQ(Regions().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Region &r = Regions()[i], &e = expected[i];
    EXPECT_TRUE(r.x == e.x && r.y == e.y && r.w == e.w && r.h == e.h && r.sx == e.sx && r.sy == e.sy)
        << i << ": (" << r.x << "," << r.y << ") " << r.w << "x" << r.h << " from (" << r.sx << "," << r.sy
        << ")";
  }
  ExpectGolden("panels/tiled", Crop(0, 10, 236, 120), 236, 120);
  // A page slot is not tiled.
  Regions().clear();
  BlitTiled(10, 20, 216, 100, FontPageSlot);
  EXPECT_TRUE(Regions().empty());
}

TEST_F(OverlayTest, PanelsAreCutAtTheRightEdge) {
  struct Case {
    const char* what;
    int32_t colour;
    uint8_t mode;
  } cases[] = {{"shaded", 70, rmGouraud}, {"translucent", -64, rmFlatTranslucent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    DrawPanel(ScreenWidth - 30, 10, 100, 20, c.colour);
    const std::vector<Quad> quads = rec.Quads(c.mode);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].x1, float(ScreenWidth));
  }
}

TEST_F(OverlayTest, BoxesFramesAndThePanelStrip) {
  // Stripes behind everything, so translucency shows.
  for (int i = 0; i < 10; ++i) {
    const TPoint2 band[4] = {{0, 16.0f * i}, {640, 16.0f * i}, {640, 16.0f * i + 16}, {0, 16.0f * i + 16}};
    DrawFlatQuad(band, i % 2 ? 0x3060A0 : 0xA06030);
  }
  DrawPanel(6, 6, 60, 30, 70);     // shaded, palette colour 70
  DrawPanel(72, 6, 60, 30, 11);    // shaded, the highlight colour
  DrawPanel(138, 6, 60, 30, -64);  // dark translucent
  DrawPanel(6, 44, 60, 30, -200);  // light translucent
  DrawDarkPanel(72, 44, 60, 30);
  DrawOutline(138, 44, 60, 30);
  DrawBevelBox(6, 84, 60, 30);
  DrawBevelBox(72, 84, 60, 30);
  DrawPanel(72 + 3, 84 + 3, 55, 9, 255);  // a heading bar inside a frame
  ExpectGolden("panels/boxes", Crop(0, 0, 204, 120), 204, 120);

  // The menu panel's parts at the panel origin, and the right edge.
  PanelX = ScreenWidth - StatsPanelWidth;
  PanelY = 24;
  PanelHeight = 130;
  DrawPanelStrip();
  DrawMenuHeader();
  DrawPanelBevel(20, 76, 174, 40);
  DrawPanelBox(20, 76, 174, 9, 255);
  DrawPanelBox(22, 86, 170, 12, 11);
  DrawPanel(ScreenWidth - 30, 160 - 4, 100, 12, 70);  // cut to 30 wide
  DrawBevelBox(ScreenWidth - 60, 150, 100, 10);       // cut one pixel past the edge
  ExpectGolden("panels/strip_header", Crop(ScreenWidth - StatsPanelWidth - 4, 20, StatsPanelWidth + 4, 150),
               StatsPanelWidth + 4, 150);
}

}  // namespace
