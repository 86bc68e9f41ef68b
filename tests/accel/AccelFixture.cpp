/*
 * Gives the accelerator tests a known starting point and a way to judge what was drawn. SetUp
 * loads the library if needed and opens a display without a host; a test may then attach a
 * CapturingHost, whose callbacks record what the library sends. Drawing goes through SetMode, V,
 * Tri and Quad with the page from LoadTestPage, and Read fetches a buffer that ExpectGolden
 * compares with a stored picture. The Glide function table is global, so tests share it and
 * TearDown has to close the display and detach the host.
 */
#include "tests/accel/AccelFixture.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>

#include "platform/Png.h"

namespace accel_test {

std::string LibraryPath() { return std::string(GV_GAME_DIR) + "/libgvglide.so"; }

namespace {

// The call is counted and the size recorded even when refuse_open makes it fail, so a test can
// tell a refused open from one that was never asked for.
bool HostOpen(void* context, int width, int height) {
  auto* host = static_cast<CapturingHost*>(context);
  ++host->opens;
  host->open_width = width;
  host->open_height = height;
  return !host->refuse_open;
}

void HostPresent(void* context, const uint32_t* pixels, int width, int height, bool wait) {
  auto* host = static_cast<CapturingHost*>(context);
  ++host->presents;
  host->last_wait = wait;
  // Copies the pixels, so a test can look at them after the library has gone on to use its
  // buffers.
  host->frame.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
  host->frame_width = width;
  host->frame_height = height;
}

void HostRefresh(void* context, const uint32_t* pixels, int width, int height) {
  auto* host = static_cast<CapturingHost*>(context);
  ++host->refreshes;
  host->frame.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
}

void HostControl(void* context, uint32_t code) {
  static_cast<CapturingHost*>(context)->controls.push_back(code);
}

void HostClose(void* context) { ++static_cast<CapturingHost*>(context)->closes; }

}  // namespace

GvHost CapturingHost::Host() {
  // The context is this object's address, so the CapturingHost must stay in place and alive while
  // the library may call it.
  return GvHost{this, HostOpen, HostPresent, HostControl, HostClose, HostRefresh};
}

void AccelTest::SetUp() {
  // The library stays loaded from one test to the next, and is loaded again only after a loader
  // test has freed it.
  if (!GlideLoaded) {
    ASSERT_TRUE(LoadGlide(LibraryPath())) << LibraryPath();
  }
  ASSERT_TRUE(GlideComplete());
  // The host, texture memory size and gamma are set again here because tests change them and the
  // library outlives each test.
  Glide.gvSetHost(nullptr);
  Glide.gvSetTextureMemorySize(4u << 20);
  Glide.grGlideInit();
  Glide.grGammaCorrectionValue(1.0f);
  ASSERT_NE(
      Glide.grSstWinOpen(0, GV_RES_640x480, GV_REFRESH_60HZ, GV_COLORFORMAT_ARGB, GV_ORIGIN_UPPER_LEFT, 2, 1),
      0);
  Glide.grTexClampMode(GV_TMU0, GV_TEXTURECLAMP_WRAP, GV_TEXTURECLAMP_WRAP);
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_BILINEAR, GV_TEXTUREFILTER_BILINEAR);
  Glide.grChromakeyValue(0);
}

void AccelTest::TearDown() {
  // SetUp can fail before the table is filled, hence the pointer check. Shutdown comes before the
  // host is detached, while a host held by the test's fixture still exists.
  if (GlideLoaded && Glide.grGlideShutdown) {
    Glide.grGlideShutdown();
    Glide.gvSetHost(nullptr);
  }
}

std::vector<uint32_t> AccelTest::Read(int32_t buffer) const {
  std::vector<uint32_t> pixels(kWidth * kHeight);
  // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
  // value. If the read fails, the caller still gets a full-size vector.
  EXPECT_EQ(Glide.gvReadBuffer(buffer, pixels.data()), 1);
  return pixels;
}

// Resets the shared state first, then lets the mode change what differs, so the result does not
// depend on the mode set before. Call it before any filter override, because it sets the filter
// too.
void SetMode(int mode) {
  // The state every mode starts from: opaque, unkeyed, filtered.
  Glide.grAlphaCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_CONSTANT, 1);
  Glide.grAlphaBlendFunction(GV_BLEND_ONE, GV_BLEND_ZERO, GV_BLEND_ONE, GV_BLEND_ZERO);
  Glide.grChromakeyMode(GV_CHROMAKEY_DISABLE);
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_BILINEAR, GV_TEXTUREFILTER_BILINEAR);
  const bool translucent = mode == kFlatTranslucent || mode == kDecalTranslucent;
  switch (mode) {
    case kFlat:
    case kFlatTranslucent:
      Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                           GV_COMBINE_OTHER_CONSTANT, 0);
      break;
    case kDecal:
    case kDecalTranslucent:
      Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                           GV_COMBINE_OTHER_TEXTURE, 0);
      break;
    case kKeyedShaded:
      // Texture colour is multiplied by the vertex colour. Point sampling keeps texels unmixed, so
      // the key colour is not blended with its neighbours.
      Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_LOCAL,
                           GV_COMBINE_LOCAL_ITERATED, GV_COMBINE_OTHER_TEXTURE, 0);
      Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_POINT_SAMPLED, GV_TEXTUREFILTER_POINT_SAMPLED);
      Glide.grChromakeyMode(GV_CHROMAKEY_ENABLE);
      break;
    case kGouraud:
      Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                           GV_COMBINE_OTHER_ITERATED, 0);
      break;
  }
  if (translucent) {
    // Alpha comes from the vertices here, so V's a argument sets how much of the background shows
    // through.
    Glide.grAlphaCombine(GV_COMBINE_FUNCTION_LOCAL, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_LOCAL_ITERATED,
                         GV_COMBINE_OTHER_CONSTANT, 0);
    Glide.grAlphaBlendFunction(GV_BLEND_SRC_ALPHA, GV_BLEND_ONE_MINUS_SRC_ALPHA, GV_BLEND_ZERO,
                               GV_BLEND_ZERO);
  }
}

GrVertex V(float x, float y, float r, float g, float b, float a, float s, float t, float oow) {
  GrVertex v{};
  v.x = x;
  v.y = y;
  v.r = r;
  v.g = g;
  v.b = b;
  v.a = a;
  v.oow = oow;
  // Glide takes texture coordinates already multiplied by 1/w: s = 128 with oow = 0.5 is stored as
  // 64.
  v.tmuvtx[0] = {s * oow, t * oow, oow};
  return v;
}

void Tri(const GrVertex& a, const GrVertex& b, const GrVertex& c) { Glide.grDrawTriangle(&a, &b, &c); }

void Quad(const GrVertex& a, const GrVertex& b, const GrVertex& c, const GrVertex& d) {
  Tri(a, b, c);
  Tri(a, c, d);
}

int32_t LockBackBuffer(GrLfbInfo& info) {
  info.size = sizeof(info);
  return Glide.grLfbLock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER, GV_LFBWRITEMODE_555, GV_ORIGIN_UPPER_LEFT,
                         1, &info);
}

std::vector<uint32_t> TestPalette() {
  std::vector<uint32_t> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[i] = static_cast<uint32_t>(((i * 97 + 40) & 255) << 16 | ((i * 57 + 90) & 255) << 8 |
                                       ((i * 31 + 20) & 255));
  palette[0] = 0x000000;
  palette[1] = 0xC03030;  // red
  palette[2] = 0x30A040;  // green
  palette[3] = 0x3050C0;  // blue
  palette[4] = 0xE0C040;  // yellow
  palette[5] = 0xFFFFFF;  // grid
  // Entries 16 to 79 run from level 3 to 255 in steps of 4, so no ramp entry equals the black of
  // index 0.
  for (int k = 0; k < 64; ++k) {
    const uint32_t level = static_cast<uint32_t>(3 + 4 * k);
    palette[16 + k] = level << 16 | level << 8 | level;
  }
  return palette;
}

std::vector<uint8_t> TestPage() {
  std::vector<uint8_t> page(256 * 256);
  for (int y = 0; y < 256; ++y) {  // y counted from the top of the picture
    for (int x = 0; x < 256; ++x) {
      // Later assignments win: quadrant, then ramp, then grid, then the letter.
      uint8_t index = x < 128 ? (y < 128 ? 1 : 3) : (y < 128 ? 2 : 4);
      if (y >= 224) index = static_cast<uint8_t>(16 + x / 4);
      if (x % 32 == 0 || y % 32 == 0) index = 5;
      const bool stem = x >= 24 && x < 40 && y >= 24 && y < 104;
      const bool top_bar = x >= 24 && x < 96 && y >= 24 && y < 40;
      const bool mid_bar = x >= 24 && x < 80 && y >= 56 && y < 72;
      if (stem || top_bar || mid_bar) index = 0;
      // Picture row 0 goes to stored row 255, which makes the page bottom-up.
      page[static_cast<size_t>(255 - y) * 256 + static_cast<size_t>(x)] = index;
    }
  }
  return page;
}

void LoadTestPage(uint32_t address) {
  // Static, so the data is built once and the pointers handed to the library stay valid after the
  // call.
  static std::vector<uint8_t> page = TestPage();
  static std::vector<uint32_t> palette = TestPalette();
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, page.data()};
  Glide.grTexDownloadMipMap(GV_TMU0, address, GV_MIPMAPLEVELMASK_EVEN, &info);
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
  Glide.grTexSource(GV_TMU0, address, GV_MIPMAPLEVELMASK_EVEN, &info);
}

void ExpectGolden(const std::string& name, const std::vector<uint32_t>& pixels, int width, int height) {
  // A bare name is the accelerator's own; "folder/name" is another layer's.
  const std::string relative = name.find('/') == std::string::npos ? "accel/" + name : name;
  const std::string path = std::string(GV_SOURCE_DIR) + "/tests/golden/" + relative + ".png";
  if (!std::filesystem::exists(path)) {
    const char* update = std::getenv("GV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_TRUE(plat::WritePng(path, pixels.data(), width, height)) << path;
      // Fails even after a successful write, so a new picture cannot pass unseen.
      FAIL() << "golden image written to " << path << ": look at it and commit it if it is right";
    }
    FAIL() << "golden image " << path << " is missing (set GV_UPDATE_GOLDEN=1 to write it)";
  }
  std::vector<uint32_t> golden;
  int gw = 0, gh = 0;
  ASSERT_TRUE(plat::ReadPng(path, golden, gw, gh)) << path;
  ASSERT_EQ(gw, width);
  ASSERT_EQ(gh, height);
  size_t differing = 0;
  // Only the drawn pixel's top byte is masked; the golden value is compared whole.
  for (size_t i = 0; i < golden.size(); ++i)
    if ((pixels[i] & 0xFFFFFFu) != golden[i]) ++differing;
  if (differing != 0) {
    std::string actual = name + "_actual.png";
    // A name with a folder becomes a flat file name, so no directory has to exist for it.
    std::replace(actual.begin(), actual.end(), '/', '_');
    plat::WritePng(actual, pixels.data(), width, height);
    ADD_FAILURE() << name << ": " << differing << " pixels differ from the golden image; this run's "
                  << "picture is in " << actual;
  }
}

// The rectangle must lie inside the frame: if x + width exceeds frame_width, a row runs on into
// the next one.
std::vector<uint32_t> Crop(const std::vector<uint32_t>& pixels, int frame_width, int x, int y, int width,
                           int height) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(width) * height);
  for (int row = y; row < y + height; ++row)
    for (int col = x; col < x + width; ++col)
      out.push_back(pixels[static_cast<size_t>(row) * frame_width + col]);
  return out;
}

}  // namespace accel_test
