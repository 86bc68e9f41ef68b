// The 2D primitives: the submission layer's rejection and clipping, the
// tone rules, thick lines and disc sprites, through the real accelerator.
#include <cmath>
#include <vector>

#include "graphics/Draw2D.h"
#include "tests/accel/AccelFixture.h"
#include "tests/graphics/images_fixture.h"

namespace {

using accel_test::Crop;
using accel_test::ExpectGolden;

std::vector<ScreenVertex> Drawn;  // the corners of every triangle that reached the accelerator

// The base fixture opens a 640 x 480 display. On top of that, the data folder has to be set before
// the disc page is loaded, and the page loaded before DownloadTextures can send it. ClearScreen
// comes last, so each picture test starts on a black screen.
class Draw2DTest : public images_test::ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    ResetDraw2D();
    UseGameFolder();
    SetupPalette();
    SlotCount = 9;  // the disc page sits in slot 9, as at start-up
    LoadTexturePage("gfx\\circle.gfx");
    DownloadTextures();
    ClearScreen(0);
  }
  void TearDown() override {
    StopRecording();
    ResetDraw2D();
    ImagesTest::TearDown();
  }
  // Triangles go to the recorder instead of the screen.
  void Record() {
    // The recorder has to be a plain function pointer, so the lambda captures nothing and writes
    // to the namespace-level Drawn. Call StopRecording before calling Record again, or saved_
    // would hold the recorder itself and the real entry would be lost.
    saved_ = Glide.grDrawTriangle;
    Drawn.clear();
    Glide.grDrawTriangle = [](const GrVertex* a, const GrVertex* b, const GrVertex* c) {
      Drawn.insert(Drawn.end(), {*a, *b, *c});
    };
  }
  // Glide is a table shared by all tests, so the real entry must go back. A null saved_ means
  // nothing was recorded, which lets TearDown call this after every test.
  void StopRecording() {
    if (saved_) Glide.grDrawTriangle = saved_;
    saved_ = nullptr;
  }
  static ScreenVertex At(float x, float y) {
    ScreenVertex v{};
    v.x = x;
    v.y = y;
    v.a = 255;
    v.oow = 1;
    return v;
  }
  decltype(Glide.grDrawTriangle) saved_ = nullptr;
};

// Multiplying a float by 16 changes just its exponent, so the comparison is exact: 1.0625 gives 17
// and passes, 1.03 gives about 16.48 and fails.
bool OnSixteenths(float v) { return std::floor(v * 16.0f) == v * 16.0f; }

TEST_F(Draw2DTest, RejectionAndClippingKeepWhatLiesOnTheScreen) {
  struct Case {
    const char* what;
    bool clip;
    float x[3], y[3];
    size_t triangles;
  } cases[] = {
      {"wholly above", true, {10, 100, 50}, {-50, -40, -1}, 0},
      {"wholly left", true, {-10, -100, -1}, {50, 40, 90}, 0},
      {"wholly below", true, {10, 100, 50}, {481, 500, 600}, 0},
      {"inside", true, {10, 100, 50}, {10, 20, 90}, 1},
      {"one corner left", true, {-20, 100, 100}, {100, 50, 150}, 2},
      {"partly off, clipping off", false, {-20, 100, 100}, {100, 50, 150}, 1},
  };
  Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn.clear();
    ClipActive = c.clip;
    SubmitTriangle(At(c.x[0], c.y[0]), At(c.x[1], c.y[1]), At(c.x[2], c.y[2]));
    // Fatal on a mismatch, because Drawn[0] is read next and an empty list has no such element.
    ASSERT_EQ(Drawn.size(), 3 * c.triangles);
    if (!c.clip) {
      EXPECT_EQ(Drawn[0].x, c.x[0]) << "handed on unchanged";
      continue;
    }
    // Cutting (-20, 100), (100, 50), (100, 150) at x = 0 gives new corners near y = 91.67 and
    // 108.33, so four corners and two triangles. Either diagonal of that quad ends at one new
    // corner, which is counted twice: 2 + 1 = 3.
    int on_edge = 0;
    for (const ScreenVertex& v : Drawn) {
      EXPECT_GE(v.x, 0.0f);
      EXPECT_GE(v.y, 0.0f);
      EXPECT_TRUE(OnSixteenths(v.x) && OnSixteenths(v.y)) << v.x << "," << v.y;
      on_edge += v.x == 0.0f;
    }
    if (c.triangles == 2) {
      EXPECT_EQ(on_edge, 3) << "the two new corners, one of them shared";
    }
  }
}

TEST_F(Draw2DTest, FarOffCornersAreCutOnceAndEnd) {
  Record();
  ClipActive = true;
  // At 1.0e7 neighbouring floats are a whole unit apart, so cut points cannot be exact to a
  // sixteenth and a clipper that cuts again until all fits might not end. Four edges can leave a
  // triangle at most 7 corners, or 5 triangles, far below the limit of 64.
  SubmitTriangle(At(-1.0e7f, -3.0e6f), At(2.0e7f, 240), At(320, 9.0e6f));
  EXPECT_FALSE(Drawn.empty());
  EXPECT_LT(Drawn.size(), 3u * 64);
  for (const ScreenVertex& v : Drawn)
    EXPECT_TRUE(v.x >= 0 && v.x <= 640 && v.y >= 0 && v.y <= 480) << v.x << "," << v.y;
}

TEST_F(Draw2DTest, TrianglesCutAtEveryEdgeAndCorner) {
  ClipActive = true;
  // One colour for each triangle, matched by index, so a new entry in tris needs one here too.
  const uint32_t colours[] = {0xFF4040, 0x40FF40, 0x4040FF, 0xFFFF40, 0xFF40FF, 0x40FFFF, 0xFFFFFF};
  const TPoint2 tris[][3] = {
      {{-60, 100}, {80, 40}, {90, 200}},      // left
      {{560, 60}, {700, 120}, {600, 220}},    // right
      {{250, -80}, {380, 30}, {200, 60}},     // top
      {{300, 420}, {420, 530}, {250, 470}},   // bottom
      {{-40, -30}, {70, 10}, {20, 90}},       // the top-left corner
      {{600, 400}, {700, 520}, {560, 520}},   // the bottom-right corner
      {{-100, 240}, {740, 200}, {320, 600}},  // across three edges
  };
  for (size_t i = 0; i < std::size(tris); ++i)
    DrawFlatTriangle(tris[i][0], tris[i][1], tris[i][2], colours[i]);
  ExpectGolden("draw2d/clip_edges", Read());
}

TEST_F(Draw2DTest, ToneShapesLightenAndDarken) {
  // A striped background shows what the translucent shapes do to it.
  for (int i = 0; i < 8; ++i) {
    // Band i covers the rows from 20 * i to 20 * i + 20, so the eight bands fill the 320 x 160
    // area that is compared below.
    const TPoint2 band[4] = {{0, 20.0f * i}, {320, 20.0f * i}, {320, 20.0f * i + 20}, {0, 20.0f * i + 20}};
    DrawFlatQuad(band, i % 2 ? 0x3060A0 : 0xA06030);
  }
  const uint8_t tones[] = {0, 64, 127, 128, 192, 255};
  for (int i = 0; i < 6; ++i) {
    const float x = 10.0f + 50.0f * i;
    DrawToneTriangle({x, 5}, {x + 40, 5}, {x + 20, 45}, tones[i]);
    const TPoint2 quad[4] = {{x, 55}, {x + 40, 55}, {x + 40, 95}, {x, 95}};
    DrawToneQuad(quad, tones[i]);
    // The triangle after this line takes tones[5 - i], which differs from the line's tone for
    // every i from 0 to 5, so a colour left over from the line would show.
    DrawToneLine({x, 105}, {x + 40, 150}, tones[i]);
    // A tone triangle after a tone line keeps its own colour.
    DrawToneTriangle({x, 115}, {x + 30, 115}, {x + 15, 155}, tones[5 - i]);
  }
  ExpectGolden("draw2d/tones", Crop(Read(), 640, 0, 0, 320, 160), 320, 160);
}

TEST_F(Draw2DTest, ThickLinesHaveSquareEndsAndTwoEqualPointsDrawNothing) {
  const struct {
    TPoint2 a, b;
    float width;
  } lines[] = {{{20, 20}, {200, 20}, 3},      {{20, 40}, {200, 100}, 6},    {{30, 140}, {30, 60}, 10},
               {{220, 20}, {300, 140}, 1.5f}, {{120, 120}, {121, 121}, 29}, {{250, 70}, {250, 70}, 20}};
  // The line from (120, 120) to (121, 121) is about 1.4 long but 29 wide, so its direction rests
  // on a very short step. The last entry has no length and so no direction.
  for (const auto& l : lines) DrawThickLine(l.a, l.b, 0xE0E0E0, l.width);
  ExpectGolden("draw2d/thick_lines", Crop(Read(), 640, 0, 0, 320, 160), 320, 160);
}

TEST_F(Draw2DTest, BallSpritesAndDiscsOfEverySize) {
  const uint8_t sizes[] = {1, 2, 3, 5, 8, 12, 16, 24, 32, 40};
  float x = 4;
  for (uint8_t s : sizes) {
    // Dividing by 2.0f keeps the half pixel of odd sizes, so every sprite starts exactly at x.
    // Size 40 is larger than the biggest disc on the page, which is 32 across.
    DrawBallSprite({x + s / 2.0f, 24}, s, 251);
    DrawDisc({x + s / 2.0f, 70}, s, 18);
    x += static_cast<float>(s) + 6;
  }
  ExpectGolden("draw2d/sprites", Crop(Read(), 640, 0, 0, 240, 96), 240, 96);
}

TEST_F(Draw2DTest, GouraudPanelsAndTexturedQuads) {
  const TPoint2 box[4] = {{10, 10}, {150, 10}, {150, 70}, {10, 70}};
  const uint8_t levels[4] = {160, 96, 160, 96};
  DrawGouraudQuad(box, levels, 70);
  // The disc page, flat and seen at a slant (per-vertex depths).
  const TPoint2 flat[4] = {{170, 10}, {234, 10}, {234, 74}, {170, 74}};
  // From corner to corner the low byte grows along x and the high byte down y. In the slanted quad
  // the left corners have depth 1000 and the right ones 3000.
  const uint16_t uv[4] = {0x0000, 0x0080, 0x8080, 0x8000};
  const int32_t same[4] = {1000, 1000, 1000, 1000};
  DrawTexturedQuad(flat, uv, same, 9);
  const TPoint2 slant[4] = {{250, 20}, {310, 10}, {310, 80}, {250, 70}};
  const int32_t depths[4] = {1000, 3000, 3000, 1000};
  DrawTexturedQuad(slant, uv, depths, 9);
  ExpectGolden("draw2d/gouraud_textured", Crop(Read(), 640, 0, 0, 320, 90), 320, 90);
}

TEST(Snap16, RoundsToSixteenthsOfAPixel) {
  const struct {
    float in, out;
  } cases[] = {{0.0f, 0.0f},    {1.03f, 1.0f},      {1.04f, 1.0625f},
               {-2.97f, -3.0f}, {-2.95f, -2.9375f}, {639.99f, 640.0f}};
  // Rounding is to the nearest sixteenth, below zero too: -2.97 * 16 = -47.52 becomes -48, so -3,
  // where cutting off the fraction would give -2.9375. Sixteenths are exact in a float, so plain
  // equality will do.
  for (const auto& c : cases) EXPECT_EQ(Snap16(c.in), c.out) << c.in;
}

}  // namespace
