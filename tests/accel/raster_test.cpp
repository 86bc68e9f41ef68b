// Coverage rules of the rasterizer: shared edges drawn exactly once, and no
// vertex values whatever can make it write outside the buffers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/accel/AccelFixture.h"

namespace accel_test {
namespace {

constexpr uint32_t kBackground = 0x000000;
// White at alpha 128 over black, once.
constexpr uint32_t kOnce = 0x808080;

struct Point {
  float x, y;
};

// Pixel centres strictly inside a convex quad (corners clockwise on screen).
int CentresInside(const Point q[4]) {
  int count = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      bool inside = true;
      for (int i = 0; i < 4; ++i) {
        const Point& a = q[i];
        const Point& b = q[(i + 1) % 4];
        const double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        if (cross <= 0) inside = false;
      }
      count += inside;
    }
  return count;
}

class AccelFillRule : public AccelTest {
 protected:
  void Translucent() {
    Glide.grBufferClear(kBackground, 0, 0xFFFF);
    SetMode(kFlatTranslucent);
    Glide.grConstantColorValue(0xFFFFFF);
  }
  static GrVertex W(float x, float y) { return V(x, y, 255, 255, 255, 128); }
};

TEST_F(AccelFillRule, QuadOfTwoTrianglesCoversEachPixelOnce) {
  // Corners off the pixel centres (so the reference count is unambiguous),
  // diagonals in both directions and at steep and shallow slopes.
  const Point quads[][4] = {
      {{100.3125f, 100.1875f}, {300.0625f, 120.4375f}, {280.8125f, 300.5625f}, {90.6875f, 280.9375f}},
      {{320.1875f, 10.0625f}, {330.3125f, 12.1875f}, {329.9375f, 470.0625f}, {318.0625f, 468.9375f}},
      {{10.0625f, 200.1875f}, {630.9375f, 201.0625f}, {630.1875f, 206.9375f}, {11.3125f, 205.0625f}},
      {{400.0625f, 300.0625f}, {402.9375f, 300.1875f}, {402.8125f, 303.0625f}, {400.1875f, 302.9375f}},
  };
  for (const auto& q : quads) {
    Translucent();
    Quad(W(q[0].x, q[0].y), W(q[1].x, q[1].y), W(q[2].x, q[2].y), W(q[3].x, q[3].y));
    int once = 0, other = 0;
    for (uint32_t p : Read()) {
      if (p == kOnce)
        ++once;
      else if (p != kBackground)
        ++other;
    }
    EXPECT_EQ(other, 0) << "pixels drawn twice, quad at " << q[0].x << "," << q[0].y;
    EXPECT_EQ(once, CentresInside(q)) << "quad at " << q[0].x << "," << q[0].y;
    // The other diagonal gives the same pixels.
    const std::vector<uint32_t> first = Read();
    Translucent();
    Quad(W(q[1].x, q[1].y), W(q[2].x, q[2].y), W(q[3].x, q[3].y), W(q[0].x, q[0].y));
    EXPECT_EQ(Read(), first);
  }
}

TEST_F(AccelFillRule, JitteredMeshCoversTheScreenExactlyOnce) {
  // A grid of triangles whose inner corners sit at random 1/16 positions,
  // some exactly on pixel centres and edges; the border lies off screen.
  constexpr int kCols = 23, kRows = 17;
  std::mt19937 random(12345);
  Point grid[kRows + 1][kCols + 1];
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kCols; ++i) {
      float x = -8.0f + i * (kWidth + 16.0f) / kCols;
      float y = -8.0f + j * (kHeight + 16.0f) / kRows;
      if (i > 0 && i < kCols && j > 0 && j < kRows) {
        const int mode = static_cast<int>(random() % 3);
        if (mode == 0) {  // on a pixel centre
          x = std::floor(x) + 0.5f;
          y = std::floor(y) + 0.5f;
        } else if (mode == 1) {  // on a pixel corner
          x = std::floor(x);
          y = std::floor(y);
        } else {
          x = std::floor(x) + static_cast<float>(random() % 16) / 16.0f;
          y = std::floor(y) + static_cast<float>(random() % 16) / 16.0f;
        }
      }
      grid[j][i] = {x, y};
    }
  Translucent();
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kCols; ++i) {
      const Point& a = grid[j][i];
      const Point& b = grid[j][i + 1];
      const Point& c = grid[j + 1][i + 1];
      const Point& d = grid[j + 1][i];
      if ((i + j) % 2)
        Quad(W(a.x, a.y), W(b.x, b.y), W(c.x, c.y), W(d.x, d.y));
      else
        Quad(W(b.x, b.y), W(c.x, c.y), W(d.x, d.y), W(a.x, a.y));
    }
  int wrong = 0;
  for (uint32_t p : Read()) wrong += p != kOnce;
  EXPECT_EQ(wrong, 0) << "pixels missed or drawn twice";
}

TEST_F(AccelFillRule, TopLeftRuleOnPixelAlignedSquare) {
  // A square with corners on pixel corners covers exactly its pixels; one
  // with corners on pixel centres gives the top-left ones the shared centres.
  Translucent();
  Quad(W(10, 10), W(20, 10), W(20, 20), W(10, 20));
  Quad(W(30.5f, 10.5f), W(40.5f, 10.5f), W(40.5f, 20.5f), W(30.5f, 20.5f));
  const std::vector<uint32_t> pixels = Read();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool first = x >= 10 && x < 20 && y >= 10 && y < 20;
      const bool second = x >= 30 && x < 40 && y >= 10 && y < 20;
      EXPECT_EQ(pixels[y * kWidth + x], first || second ? kOnce : kBackground) << x << "," << y;
    }
}

TEST_F(AccelFillRule, VerticesSnapToTheSixteenthPixelGrid) {
  // A rectangle whose right edge passes near the centre of column 10 (x =
  // 10.5): the edge is snapped first, halves to even, and a centre exactly on
  // a right edge is left out.
  struct Case {
    float right;
    bool covers_column_10;
  };
  const Case cases[] = {
      {10.5f, false},     {10.53f, false},   // snaps to 10.5
      {10.53125f, false},                    // 168.5 sixteenths: to even, 168
      {10.5313f, true},   {10.5625f, true},  // 169 sixteenths
      {10.46875f, false},                    // 167.5: to even, 168
  };
  for (const Case& c : cases) {
    Translucent();
    Quad(W(2, 2), W(c.right, 2), W(c.right, 6), W(2, 6));
    EXPECT_EQ(Read()[3 * kWidth + 10] == kOnce, c.covers_column_10) << "right edge " << c.right;
  }
}

// --- Safety with any coordinates --------------------------------------------

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 3.0e38f;

struct WildTriangle {
  const char* what;
  Point p[3];
  bool fills_screen;  // else draws nothing
};

const WildTriangle kWild[] = {
    {"far left", {{-1e9f, 0}, {-1e9f + 5, 100}, {-2e9f, 50}}, false},
    {"far right and below", {{1e7f, 1e7f}, {2e7f, 1e7f}, {1e7f, 3e7f}}, false},
    {"above the screen", {{0, -1}, {640, -10}, {320, -0.6f}}, false},
    {"nan corner", {{kNaN, 10}, {100, 100}, {10, 100}}, false},
    {"infinite corner", {{kInf, 10}, {100, 100}, {10, 100}}, false},
    {"minus infinity", {{10, -kInf}, {100, 100}, {10, 100}}, false},
    {"huge around the screen", {{-kHuge, -kHuge}, {kHuge, -kHuge}, {0, kHuge}}, true},
    {"big around the screen", {{-1e6f, -1e6f}, {1e7f, 0}, {0, 1e7f}}, true},
    {"crossing every edge", {{-5000, -100}, {5000, -100}, {320, 9000}}, true},
};

class AccelWild : public AccelTest, public ::testing::WithParamInterface<WildTriangle> {};

TEST_P(AccelWild, StaysInsideTheBuffers) {
  const WildTriangle& w = GetParam();
  Glide.grBufferClear(0x102030, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.grConstantColorValue(0xFFFFFF);
  const GrVertex a = V(w.p[0].x, w.p[0].y), b = V(w.p[1].x, w.p[1].y), c = V(w.p[2].x, w.p[2].y);
  Glide.grDrawTriangle(&a, &b, &c);
  Glide.guDrawTriangleWithClip(&a, &b, &c);
  // Also textured and perspective, where the wild values reach the sampler.
  LoadTestPage();
  SetMode(kDecal);
  GrVertex ta = a, tb = b, tc = c;
  ta.oow = 0.0f;
  tb.oow = kNaN;
  tc.tmuvtx[0].sow = kInf;
  if (!w.fills_screen) Glide.grDrawTriangle(&ta, &tb, &tc);
  Glide.grDrawLine(&a, &b);
  Glide.grDrawLine(&c, &a);
  SetMode(kFlat);
  Glide.grConstantColorValue(0xFFFFFF);
  Glide.grDrawTriangle(&a, &b, &c);
  const uint32_t expected = w.fills_screen ? 0xFFFFFFu : 0x102030u;
  int wrong = 0;
  for (uint32_t p : Read()) wrong += p != expected;
  EXPECT_EQ(wrong, 0);
  for (uint32_t p : Read(GV_BUFFER_FRONTBUFFER)) ASSERT_EQ(p, 0u) << "drawing reached the front buffer";
}

INSTANTIATE_TEST_SUITE_P(Accel, AccelWild, ::testing::ValuesIn(kWild), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  return name;
});

TEST_F(AccelTest, TriangleOverTheRightEdgeDoesNotWrapIntoTheNextRow) {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.grConstantColorValue(0xFFFFFF);
  Tri(V(600, 100), V(900, 100), V(600, 101));  // one row, running 260 pixels past the edge
  const std::vector<uint32_t> pixels = Read();
  for (int y = 99; y <= 102; ++y)
    for (int x = 0; x < kWidth; ++x)
      EXPECT_EQ(pixels[y * kWidth + x], y == 100 && x >= 600 ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST_F(AccelTest, ShadingOfOneColourFillsItsPixelsWithThatColourKeptToBytes) {
  // Every corner the same colour, red past 255 and green below 0: each
  // channel is kept to a byte, as along a ramp.
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  SetMode(kGouraud);
  Tri(V(10, 10, 300, -5, 77), V(200, 20, 300, -5, 77), V(50, 150, 300, -5, 77));
  const std::vector<uint32_t> pixels = Read();
  int filled = 0;
  for (uint32_t p : pixels) {
    if (p == 0) continue;
    EXPECT_EQ(p, 0xFF004Du);
    ++filled;
  }
  EXPECT_GT(filled, 10000);
}

TEST_F(AccelTest, LinesFarOutsideDrawOnlyTheirVisiblePart) {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.guColorCombineFunction(GV_COLORCOMBINE_ONE);
  const GrVertex a = V(-1e9f, 200), b = V(1e9f, 200);
  Glide.grDrawLine(&a, &b);
  const GrVertex c = V(kNaN, 0), d = V(100, 100), e = V(kInf, 5);
  Glide.grDrawLine(&c, &d);
  Glide.grDrawLine(&d, &e);
  const std::vector<uint32_t> pixels = Read();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(pixels[y * kWidth + x], y == 200 ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST_F(AccelTest, LinesLeaveOutTheirFarEnd) {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.guColorCombineFunction(GV_COLORCOMBINE_ONE);
  const GrVertex a = V(10, 10), b = V(20, 10), c = V(20, 10.0f), d = V(20, 30);
  Glide.grDrawLine(&a, &b);
  Glide.grDrawLine(&c, &d);
  const std::vector<uint32_t> pixels = Read();
  int lit = 0;
  for (uint32_t p : pixels) lit += p != 0;
  EXPECT_EQ(lit, 10 + 20);
  EXPECT_EQ(pixels[10 * kWidth + 10], 0xFFFFFFu);
  EXPECT_EQ(pixels[10 * kWidth + 19], 0xFFFFFFu);
  EXPECT_EQ(pixels[10 * kWidth + 20], 0xFFFFFFu);  // first pixel of the vertical line
  EXPECT_EQ(pixels[29 * kWidth + 20], 0xFFFFFFu);
  EXPECT_EQ(pixels[30 * kWidth + 20], 0u);
}

}  // namespace
}  // namespace accel_test
