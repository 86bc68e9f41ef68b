// Rendered frames of each render mode and feature, compared byte for byte
// with the committed golden images.
#include <cmath>

#include "tests/accel/AccelFixture.h"

namespace accel_test {
namespace {

// Stripes under the translucent and keyed cases so blending shows.
void StripedBackground() {
  Glide.grBufferClear(0x202830, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.grConstantColorValue(0xD0D0D0);
  for (int x = 0; x < kWidth; x += 64) {
    const float x0 = static_cast<float>(x), x1 = x0 + 32;
    Quad(V(x0, 0), V(x1, 0), V(x1, kHeight), V(x0, kHeight));
  }
}

void DrawFlat() {
  Glide.grBufferClear(0x101010, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.grConstantColorValue(0xE04020);
  Tri(V(40.25f, 30.5f), V(300.75f, 60.0f), V(120.0f, 250.3125f));
  Glide.grConstantColorValue(0x20C0E0);
  Tri(V(620, 20), V(340.5f, 200.5f), V(600.0625f, 460));
  // Thin slivers and a quad with sub-pixel corners.
  Glide.grConstantColorValue(0xF0F0F0);
  Tri(V(20, 300), V(320, 302.5f), V(20, 301));
  Tri(V(200, 320), V(201.5f, 470), V(200.5f, 320));
  Glide.grConstantColorValue(0x80FF40);
  Quad(V(250.1f, 300.2f), V(330.6f, 290.9f), V(340.3f, 420.4f), V(240.8f, 410.7f));
}

void DrawGouraud() {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  SetMode(kGouraud);
  Tri(V(320, 20, 255, 0, 0), V(600, 440, 0, 255, 0), V(40, 440, 0, 0, 255));
  Quad(V(20, 20, 0, 0, 0), V(200, 20, 255, 255, 255), V(200, 120, 255, 128, 0), V(20, 120, 0, 128, 255));
}

void DrawDecalWrap() {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  LoadTestPage();
  SetMode(kDecal);
  // The page once, right way up, at its own size.
  Quad(V(10, 10, 255, 255, 255, 255, 0, 256), V(266, 10, 255, 255, 255, 255, 256, 256),
       V(266, 266, 255, 255, 255, 255, 256, 0), V(10, 266, 255, 255, 255, 255, 0, 0));
  // Two and a half repeats each way from a negative start, squeezed.
  Quad(V(290, 10, 255, 255, 255, 255, -128, 512), V(630, 10, 255, 255, 255, 255, 512, 512),
       V(630, 470, 255, 255, 255, 255, 512, -128), V(290, 470, 255, 255, 255, 255, -128, -128));
}

void DrawTextureClamp() {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  LoadTestPage();
  SetMode(kDecal);
  Glide.grTexClampMode(GV_TMU0, GV_TEXTURECLAMP_CLAMP, GV_TEXTURECLAMP_CLAMP);
  Quad(V(40, 40, 255, 255, 255, 255, -128, 384), V(600, 40, 255, 255, 255, 255, 384, 384),
       V(600, 440, 255, 255, 255, 255, 384, -128), V(40, 440, 255, 255, 255, 255, -128, -128));
}

// A 16x16 texel patch around a quadrant corner, magnified 16 times.
void MagnifiedPatch(int32_t filter) {
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  LoadTestPage();
  SetMode(kDecal);
  Glide.grTexFilterMode(GV_TMU0, filter, filter);
  const float s0 = 120, t0 = 136;  // stored rows, t = 136 is picture row 119
  Quad(V(64, 0, 255, 255, 255, 255, s0, t0), V(320, 0, 255, 255, 255, 255, s0 + 16, t0),
       V(320, 256, 255, 255, 255, 255, s0 + 16, t0 - 16), V(64, 256, 255, 255, 255, 255, s0, t0 - 16));
}

void DrawBilinear() { MagnifiedPatch(GV_TEXTUREFILTER_BILINEAR); }

void DrawPoint() { MagnifiedPatch(GV_TEXTUREFILTER_POINT_SAMPLED); }

void DrawKeyedShaded() {
  StripedBackground();
  LoadTestPage();
  SetMode(kKeyedShaded);
  // Texel times vertex colour; the black "F" is keyed out.
  Quad(V(20, 20, 255, 255, 255, 255, 0, 256), V(296, 20, 255, 64, 64, 255, 256, 256),
       V(296, 296, 64, 64, 255, 255, 256, 0), V(20, 296, 128, 255, 128, 255, 0, 0));
  // The glyph's corner only, twice the size, at full brightness.
  Quad(V(330, 20, 255, 255, 255, 255, 16, 240), V(610, 20, 255, 255, 255, 255, 112, 240),
       V(610, 320, 255, 255, 255, 255, 112, 140), V(330, 320, 255, 255, 255, 255, 16, 140));
}

void DrawFlatTranslucent() {
  StripedBackground();
  SetMode(kFlatTranslucent);
  Glide.grConstantColorValue(0xFFFFFF);
  Quad(V(20, 20, 255, 255, 255, 0), V(300, 20, 255, 255, 255, 255), V(300, 220, 255, 255, 255, 128),
       V(20, 220, 255, 255, 255, 64));
  Glide.grConstantColorValue(0x000000);
  Quad(V(340, 20, 0, 0, 0, 96), V(620, 20, 0, 0, 0, 160), V(620, 220, 0, 0, 0, 96),
       V(340, 220, 0, 0, 0, 160));
  // Alphas beyond 0..255 (as some tone boxes hand on) saturate.
  Glide.grConstantColorValue(0x4080FF);
  Tri(V(40, 260, 0, 0, 0, -200), V(600, 270, 0, 0, 0, 400), V(300, 460, 0, 0, 0, 256));
}

void DrawDecalTranslucent() {
  StripedBackground();
  LoadTestPage();
  SetMode(kDecalTranslucent);
  Quad(V(20, 20, 255, 255, 255, 255, 0, 256), V(300, 20, 255, 255, 255, 255, 256, 256),
       V(300, 300, 255, 255, 255, 32, 256, 0), V(20, 300, 255, 255, 255, 128, 0, 0));
  Quad(V(330, 100, 255, 255, 255, 128, 0, 256), V(620, 100, 255, 255, 255, 128, 256, 256),
       V(620, 400, 255, 255, 255, 128, 256, 0), V(330, 400, 255, 255, 255, 128, 0, 0));
}

void DrawPerspective() {
  Glide.grBufferClear(0x304060, 0, 0xFFFF);
  LoadTestPage();
  SetMode(kDecal);
  // A floor receding from depth 1 at the bottom to depth 8 at the top, the
  // page repeated four times along it.
  const float near_w = 1.0f, far_w = 8.0f;
  auto P = [](float x, float y, float s, float t, float w) {
    return V(x, y, 255, 255, 255, 255, s, t, 1.0f / w);
  };
  Quad(P(280, 100, 0, 1024, far_w), P(360, 100, 256, 1024, far_w), P(620, 470, 256, 0, near_w),
       P(20, 470, 0, 0, near_w));
}

void DrawLines() {
  Glide.grBufferClear(0x406080, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.guColorCombineFunction(GV_COLORCOMBINE_ONE);
  for (int i = 0; i < 32; ++i) {  // a star of white lines at every angle
    const double angle = i * 3.14159265358979 / 16;
    const GrVertex a = V(160, 160);
    const GrVertex b =
        V(static_cast<float>(160 + 140 * std::cos(angle)), static_cast<float>(160 + 140 * std::sin(angle)));
    Glide.grDrawLine(&a, &b);
  }
  Glide.guColorCombineFunction(GV_COLORCOMBINE_ZERO);
  for (int i = 0; i < 8; ++i) {  // black lines with sub-pixel ends
    const GrVertex a = V(340.0f + i * 0.25f, 20.0f + i * 10.3f);
    const GrVertex b = V(620.5f, 25.0f + i * 17.6f);
    Glide.grDrawLine(&a, &b);
  }
  // The radar frame: horizontal and vertical lines from integer points.
  const GrVertex h0 = V(12, 340), h1 = V(120, 340), v0 = V(12, 340), v1 = V(12, 470);
  Glide.grDrawLine(&h0, &h1);
  Glide.grDrawLine(&v0, &v1);
  SetMode(kGouraud);
  const GrVertex g0 = V(340, 300, 255, 0, 0), g1 = V(620, 460, 0, 0, 255);
  Glide.grDrawLine(&g0, &g1);
  SetMode(kFlatTranslucent);
  Glide.guColorCombineFunction(GV_COLORCOMBINE_ONE);
  for (int i = 0; i < 6; ++i) {
    const GrVertex t0 = V(140, 300.0f + i * 30, 255, 255, 255, 255);
    const GrVertex t1 = V(320, 300.0f + i * 30, 255, 255, 255, 0);
    Glide.grDrawLine(&t0, &t1);
  }
}

void DrawLfb() {
  Glide.grBufferClear(0x204020, 0, 0xFFFF);
  SetMode(kFlat);
  Glide.grConstantColorValue(0x808080);
  Quad(V(12, 12), V(120, 12), V(120, 184), V(12, 184));
  GrLfbInfo info{};
  ASSERT_EQ(LockBackBuffer(info), 1);
  auto* pixels = static_cast<uint16_t*>(info.lfbPtr);
  const uint32_t stride = info.strideInBytes / 2;
  auto plot = [&](int x, int y, uint16_t c) { pixels[y * stride + x] = c; };
  // Radar-style dots with their shadow, in red and blue, and a cross.
  for (int i = 0; i < 10; ++i) {
    const int x = 20 + i * 9, y = 30 + i * 14;
    const uint16_t c = i % 2 ? 0x7C00 : 0x001F;
    plot(x, y, c);
    plot(x + 1, y, c);
    plot(x, y + 1, c);
    plot(x + 1, y + 1, c);
    plot(x + 2, y + 1, 0);
    plot(x + 1, y + 2, 0);
    plot(x + 2, y + 2, 0);
  }
  for (auto [dx, dy] : {std::pair{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}) plot(66 + dx, 98 + dy, 0x7FFF);
  ASSERT_EQ(Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER), 1);
  // A 555 picture copied in, running off the right and bottom edges.
  std::vector<uint16_t> picture(100 * 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      picture[y * 100 + x] = static_cast<uint16_t>((x * 31 / 99) << 10 | (y * 31 / 59) << 5 | 16);
  EXPECT_EQ(Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, 200, 100, GV_LFBWRITEMODE_555, 100, 60, 200,
                                   picture.data()),
            1);
  EXPECT_EQ(Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, 580, 440, GV_LFBWRITEMODE_555, 100, 60, 200,
                                   picture.data()),
            1);
}

struct GoldenCase {
  const char* name;
  void (*draw)();
};

const GoldenCase kCases[] = {
    {"flat", DrawFlat},
    {"gouraud", DrawGouraud},
    {"decal_wrap", DrawDecalWrap},
    {"texture_clamp", DrawTextureClamp},
    {"filter_bilinear", DrawBilinear},
    {"filter_point", DrawPoint},
    {"keyed_shaded", DrawKeyedShaded},
    {"flat_translucent", DrawFlatTranslucent},
    {"decal_translucent", DrawDecalTranslucent},
    {"receding_floor", DrawPerspective},
    {"lines", DrawLines},
    {"lfb", DrawLfb},
};

class AccelGolden : public AccelTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(AccelGolden, MatchesGoldenImage) {
  GetParam().draw();
  if (HasFatalFailure()) return;
  ExpectGolden(GetParam().name, Read());
}

INSTANTIATE_TEST_SUITE_P(Accel, AccelGolden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The presented frame carries gamma; the buffers keep the drawn colours.
class AccelGamma : public AccelTest, public ::testing::WithParamInterface<float> {};

TEST_P(AccelGamma, PresentedFrameMatchesGoldenImage) {
  CapturingHost host;
  const GvHost h = host.Host();
  Glide.gvSetHost(&h);
  Glide.grBufferClear(0x000000, 0, 0xFFFF);
  SetMode(kGouraud);
  Quad(V(0, 0, 0, 0, 0), V(640, 0, 255, 255, 255), V(640, 240, 255, 0, 0), V(0, 240, 0, 0, 0));
  Quad(V(0, 240, 0, 0, 0), V(640, 240, 0, 255, 0), V(640, 480, 0, 0, 255), V(0, 480, 0, 0, 0));
  const std::vector<uint32_t> drawn = Read();
  Glide.grGammaCorrectionValue(GetParam());
  Glide.grBufferSwap(1);
  ASSERT_EQ(host.presents, 1);
  EXPECT_EQ(Read(GV_BUFFER_FRONTBUFFER), drawn);
  const int tenths = static_cast<int>(GetParam() * 10 + 0.5f);
  ExpectGolden("gamma_" + std::to_string(tenths / 10) + "_" + std::to_string(tenths % 10), host.frame);
}

INSTANTIATE_TEST_SUITE_P(Accel, AccelGamma, ::testing::Values(0.0f, 0.5f, 1.0f));

}  // namespace
}  // namespace accel_test
