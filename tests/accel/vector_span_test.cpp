// The vector span routines against the portable ones: the same pixels, byte
// for byte, for every sampler state, in perspective and at one depth, and
// for shading ramps, with texels far outside the page, depths down to and
// through zero, spans of every short length, and pages and palettes changed
// between draws. (Where the processor has no vector forms both draws take
// the portable ones.)
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

#include "tests/accel/AccelFixture.h"

namespace accel_test {
namespace {

// A perspective vertex: texel (s, t) at depth 1 / oow.
GrVertex P(float x, float y, float s, float t, float oow) { return V(x, y, 200, 150, 100, 160, s, t, oow); }

void Floor() {
  // Receding to the top, the page repeated and gone past on both sides.
  Quad(P(200, 20, -300, 2048, 0.125f), P(440, 20, 1400, 2048, 0.125f), P(639, 300, 1400, -500, 1.0f),
       P(0, 300, -300, -500, 1.0f));
}

void EveryShortSpan() {
  // Rows from 0 to 60 pixels wide: every length of the last group.
  Tri(P(10, 310, 0, 0, 1.0f), P(70, 370, 255, 200, 0.5f), P(10, 370, 30, 255, 0.2f));
  Tri(P(80, 310, 17, 3, 0.9f), P(81, 370, 300, 40, 0.3f), P(140, 330, -40, 260, 0.6f));
}

void FarTexels() {
  // Texels beyond the vector form's range, and back inside it, along rows.
  Quad(P(150, 310, -30000, 100, 1.0f), P(400, 310, 30000, 100, 1.0f), P(400, 400, 30000, 9000, 0.1f),
       P(150, 400, -30000, 9000, 0.1f));
  Tri(P(410, 310, 0, 0, 1.0e-6f), P(630, 330, 255, 0, 1.0f), P(420, 400, 0, 255, 0.5f));
}

void DepthThroughZero() {
  // A corner behind the eye: depths cross zero inside the triangle.
  Tri(P(10, 400, 10, 10, 1.0f), P(300, 410, 200, 20, -0.5f), P(60, 479, 30, 220, 0.25f));
  Tri(P(320, 410, 10, 10, 0.0f), P(630, 420, 250, 40, 1.0f), P(400, 479, 60, 250, 1.0e-21f));
}

void OneDepth() {
  // Faces at one depth, whose texels step linearly: turned, along the rows,
  // and far beyond 32-bit 16.16 positions.
  Tri(P(20, 20, -700, 300, 0.5f), P(600, 60, 900, -200, 0.5f), P(300, 290, 100, 1300, 0.5f));
  Quad(P(450, 200, 0, 0, 1), P(630, 200, 300, 0, 1), P(630, 290, 300, 90, 1), P(450, 290, 0, 90, 1));
  Tri(P(10, 300, -9.0e6f, 5, 1), P(200, 300, 9.0e6f, 5, 1), P(100, 380, 0, 8.0e6f, 1));
}

void Shaded() {
  // Colours ramping past both ends of a byte, and spans of every short length.
  Tri(V(330, 300, -300, 40, 900), V(639, 330, 1000, 255, -200), V(420, 479, 128, -50, 60));
  Tri(V(150, 420, 0, 255, 0), V(210, 479, 255, 0, 255), V(150, 479, 90, 90, 90));
}

void ScreenAlignedRows() {
  // Rows of one texel row each, as the grass and the picture copies draw:
  // texels a pixel from a quarter to three, the steps of exactly one and
  // two texels where the vector form changes its way, mirrored, starting
  // anywhere in the page and far outside it, and spans of every short length,
  // over the grey ramp at the foot of the page.
  struct Strip {
    float s0, step;
  };
  constexpr Strip kStrips[] = {{0.0f, 0.25f},   {250.3f, 0.53f},  {-0.4f, 0.86f},    {17.0f, 1.0f},
                               {254.9f, 1.2f},  {3.5f, 1.94f},    {-1000.25f, 2.0f}, {100.0f, 2.01f},
                               {40.0f, 3.0f},   {300.0f, -0.86f}, {9.0e5f, 0.86f},   {128.0f, 0.0f}};
  float y = 2;
  for (const Strip& strip : kStrips) {
    const float s1 = strip.s0 + 600.0f * strip.step;
    Quad(P(10, y, strip.s0, 31.5f, 1), P(610, y, s1, 31.5f, 1), P(610, y + 30, s1, 0.5f, 1),
         P(10, y + 30, strip.s0, 0.5f, 1));
    y += 32;
  }
  for (int k = 1; k <= 40; ++k) {
    const auto x = static_cast<float>(k * 15);
    Quad(P(x, 400, 5, 60, 1), P(x + k * 0.37f, 400, 5 + k * 0.3f, 60, 1), P(x + k * 0.37f, 420, 5 + k * 0.3f, 40, 1),
         P(x, 420, 5, 40, 1));
  }
}

void AllScenes() {
  Shaded();
  Floor();
  OneDepth();
  EveryShortSpan();
  FarTexels();
  DepthThroughZero();
}

struct SamplerState {
  bool bilinear, clamp_s, clamp_t;
};

class VectorSpans : public AccelTest {
 protected:
  void TearDown() override {
    Glide.gvUseVectorSpans(1);
    AccelTest::TearDown();
  }
  // Draws with each form; the vector form's picture.
  static std::vector<uint32_t> ExpectSameWithEachForm(const std::function<void()>& draw) {
    std::vector<uint32_t> pictures[2];
    for (int use = 1; use >= 0; --use) {
      Glide.gvUseVectorSpans(use);
      Glide.grBufferClear(0x203040, 0, 0xFFFF);
      draw();
      pictures[use].resize(kWidth * kHeight);
      EXPECT_EQ(Glide.gvReadBuffer(GV_BUFFER_BACKBUFFER, pictures[use].data()), 1);
    }
    int differing = 0, first = -1;
    for (int i = 0; i < kWidth * kHeight; ++i)
      if (pictures[0][i] != pictures[1][i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0) << "first at (" << first % kWidth << ", " << first / kWidth << ")";
    return pictures[1];
  }

  // Draws the scene with each form in each of the render modes and every
  // sampler state.
  static void ExpectSameInEveryState(const std::function<void()>& scene, std::initializer_list<int> modes) {
    LoadTestPage();
    for (int mode : modes)
      for (int k = 0; k < 8; ++k) {
        const SamplerState st{(k & 4) != 0, (k & 2) != 0, (k & 1) != 0};
        SCOPED_TRACE(testing::Message() << "mode " << mode << " bilinear " << st.bilinear << " clamp s "
                                        << st.clamp_s << " clamp t " << st.clamp_t);
        SetMode(mode);
        const int32_t filter = st.bilinear ? GV_TEXTUREFILTER_BILINEAR : GV_TEXTUREFILTER_POINT_SAMPLED;
        Glide.grTexFilterMode(GV_TMU0, filter, filter);
        Glide.grTexClampMode(GV_TMU0, st.clamp_s ? GV_TEXTURECLAMP_CLAMP : GV_TEXTURECLAMP_WRAP,
                             st.clamp_t ? GV_TEXTURECLAMP_CLAMP : GV_TEXTURECLAMP_WRAP);
        const std::vector<uint32_t> picture = ExpectSameWithEachForm(scene);
        EXPECT_GT(std::set<uint32_t>(picture.begin(), picture.end()).size(), 64u)
            << "the scenes drew next to nothing";
      }
  }
};

TEST_F(VectorSpans, DrawAsThePortableFormsInEverySamplerStateAndMode) {
  ExpectSameInEveryState(AllScenes, {kDecal, kDecalTranslucent, kKeyedShaded, kGouraud});
}

TEST_F(VectorSpans, DrawScreenAlignedRowsAsThePortableForms) {
  ExpectSameInEveryState(ScreenAlignedRows, {kDecal, kDecalTranslucent, kKeyedShaded});
}

TEST_F(VectorSpans, BlendAndKeyAsThePortableForms) {
  // Over a textured picture, triangles whose alpha and colour ramp past
  // both ends of a byte, in each mode that blends or keys.
  LoadTestPage();
  for (int mode : {kFlatTranslucent, kDecalTranslucent, kKeyedShaded}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const std::vector<uint32_t> picture = ExpectSameWithEachForm([mode] {
      SetMode(kDecal);
      Floor();
      SetMode(mode);
      Glide.grConstantColorValue(0x3060C0);
      Tri(V(5, 5, 255, 0, 90, -120, 0, 0), V(630, 40, 0, 255, 300, 400, 255, 30), V(60, 470, -80, 128, 5, 200, 40, 255));
      Tri(V(320, 10, 10, 20, 30, 128, 10, 200), V(639, 300, 250, 240, 230, 0, 250, 60), V(200, 479, 128, 128, 128, 255, 60, 10));
      EveryShortSpan();
    });
    EXPECT_GT(std::set<uint32_t>(picture.begin(), picture.end()).size(), 64u) << "drew next to nothing";
  }
}

TEST_F(VectorSpans, FrameBufferWritesLandAsWithThePortableForm) {
  ExpectSameWithEachForm([] {
    GrLfbInfo info{};
    ASSERT_EQ(LockBackBuffer(info), 1);
    auto* pixels = static_cast<uint16_t*>(info.lfbPtr);
    // Both ends of the screen and of groups of sixteen and thirty-two, a
    // run across several groups, and a value with its top bit set.
    for (int k : {0, 15, 16, 31, 32, 47, 1000, kWidth * kHeight - 1})
      pixels[k] = static_cast<uint16_t>((k * 37 + 1) & 0x7FFF);
    for (int k = 5000; k < 5100; ++k) pixels[k] = 0x7C1F;
    pixels[7000] = 0xFFFF;
    Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER);
    // Drawn over, then locked again with nothing written: the drawing stays.
    SetMode(kFlat);
    Glide.grConstantColorValue(0x00FF00);
    Tri(V(0, 0), V(100, 0), V(0, 20));
    ASSERT_EQ(LockBackBuffer(info), 1);
    Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER);
  });
}

TEST_F(VectorSpans, FollowNewTexelsAndPalettesAndManyPages) {
  SetMode(kDecal);
  const std::vector<uint8_t> page = TestPage();
  const std::vector<uint32_t> palette = TestPalette();
  // Each page a little different; more of them than the vector form keeps.
  constexpr int kPages = 12;
  auto download = [&](int k, int shift, uint32_t address) {
    std::vector<uint8_t> bytes(page);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(b + shift * k);
    GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, bytes.data()};
    Glide.grTexDownloadMipMap(GV_TMU0, address, GV_MIPMAPLEVELMASK_EVEN, &info);
  };
  auto select = [](uint32_t address) {
    GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, nullptr};
    Glide.grTexSource(GV_TMU0, address, GV_MIPMAPLEVELMASK_EVEN, &info);
  };
  // Below, every row at the same place in the page, whatever page is
  // selected: what one page's rows were blended from is never another's.
  auto rows = [](float x) {
    Quad(P(x, 240, 0, 60.3f, 1), P(x + 50, 240, 40, 60.3f, 1), P(x + 50, 479, 40, 60.3f, 1),
         P(x, 479, 0, 60.3f, 1));
  };
  auto strips = [&] {
    for (int k = 0; k < kPages; ++k) {
      select(static_cast<uint32_t>(k) * 65536u);
      const auto x = static_cast<float>(k * 50);
      Quad(P(x, 0, 0, 255, 0.2f), P(x + 50, 0, 255, 255, 0.2f), P(x + 50, 239, 255, 0, 1.0f),
           P(x, 239, 0, 0, 1.0f));
      rows(x);
    }
  };
  auto download_all = [&](int shift) {
    for (int k = 0; k < kPages; ++k) download(k, shift, static_cast<uint32_t>(k) * 65536u);
  };
  download_all(7);
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
  ExpectSameWithEachForm([&] {
    strips();
    strips();  // the first pages again, after the later ones took their places
  });

  // New texels at the same addresses, then a new palette: nothing drawn from
  // the old ones.
  ExpectSameWithEachForm([&] {
    download_all(7);
    strips();
    download_all(13);
    strips();
  });
  std::vector<uint32_t> darker(palette);
  for (uint32_t& c : darker) c = (c >> 1) & 0x7F7F7F;
  ExpectSameWithEachForm([&] {
    strips();
    Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, darker.data());
    strips();
    Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
    // The same page's rows straight after the palette changed.
    rows(600);
  });

  // A selection outside texture memory reads the blank page.
  ExpectSameWithEachForm([&] {
    select(64u << 20);
    Floor();
  });
}

}  // namespace
}  // namespace accel_test
