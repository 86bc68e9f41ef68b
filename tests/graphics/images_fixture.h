// Shared set-up for the image loader tests: the real accelerator library
// with a display open at the chosen size, a fresh data arena, empty slots,
// a fast fake clock (fades finish in a few steps) and a data folder that is
// either the game's own or a scratch folder of hand-made files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Arena.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"
#include "platform/Files.h"
#include "tests/shell/TempFolder.h"

namespace images_test {

inline int64_t FastClock() {
  static int64_t now = 0;
  return now += 40;  // 40 ms a read with TicksPerMs = 1
}

// Pixel data 1, 2, ..., n.
inline std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i + 1);
  return v;
}

// One gfx file of our own making: every header field can be set.
struct GfxSpec {
  int32_t width = 4, height = 2;
  uint32_t compression = 0;
  int64_t image_size = -1;  // -1: the data's length
  std::vector<uint8_t> data = Counting(8);
  std::vector<uint32_t> palette;  // 0x00RRGGBB; empty: index i = (i, i, i)
};

inline std::vector<uint8_t> MakeGfx(const GfxSpec& layout) {
  std::vector<uint8_t> out(GfxHeaderBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(10, GfxHeaderBytes);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(layout.width));
  put32(22, static_cast<uint32_t>(layout.height));
  out[26] = 1;
  out[28] = 8;
  put32(30, layout.compression);
  put32(34, static_cast<uint32_t>(layout.image_size < 0 ? layout.data.size() : layout.image_size));
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = layout.palette.empty() ? uint32_t(i) * 0x010101u : layout.palette[i];
    out[54 + 4 * i] = static_cast<uint8_t>(c);
    out[55 + 4 * i] = static_cast<uint8_t>(c >> 8);
    out[56 + 4 * i] = static_cast<uint8_t>(c >> 16);
  }
  out.insert(out.end(), layout.data.begin(), layout.data.end());
  return out;
}

// The check value worked out again here, independent of the loader's.
inline uint32_t SampledSum(const std::vector<uint8_t>& data, size_t modulus) {
  uint32_t sum = 0;
  for (size_t i = 0; i <= 2000; ++i) sum += data[(i * 71) % modulus];
  return sum;
}

class ImagesTest : public ::testing::Test {
 protected:
  void OpenAt(int32_t width, int32_t height) {
    if (!GlideLoaded) {
      ASSERT_TRUE(LoadGlide(std::string(GV_GAME_DIR) + "/libgvglide.so"));
    }
    ASSERT_TRUE(GlideComplete());
    Glide.gvSetHost(nullptr);
    Glide.gvSetTextureMemorySize(4u << 20);
    Glide.grGlideInit();
    ASSERT_NE(Glide.grSstWinOpen(0, width == 800 ? GV_RES_800x600 : GV_RES_640x480, GV_REFRESH_60HZ,
                                 GV_COLORFORMAT_ARGB, GV_ORIGIN_UPPER_LEFT, 2, 1),
              0);
    ScreenWidth = width;
    ScreenHeight = height;
    HalfWidth = width / 2;
    HalfHeight = height / 2;
    open_ = true;
  }
  void SetUp() override {
    ResetDisplayState();
    ResetFrameClock();
    ResetImageState();
    ResetFont();
    CounterSource = FastClock;
    TicksPerMs = 1;
    saved_folder_ = plat::DataFolder();
    ASSERT_TRUE(AllocateDataArena());
    OpenAt(640, 480);
  }
  void TearDown() override {
    if (open_) Glide.grGlideShutdown();
    Glide.gvSetHost(nullptr);
    FreeDataArena();
    plat::SetDataFolder(saved_folder_);
    CounterSource = nullptr;
    ResetFrameClock();
    ResetDisplayState();
    ResetImageState();
    ResetFont();
  }
  void Reopen(int32_t width, int32_t height) {
    Glide.grGlideShutdown();
    OpenAt(width, height);
  }
  std::vector<uint32_t> Read(int32_t buffer = GV_BUFFER_BACKBUFFER) const {
    std::vector<uint32_t> pixels(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    EXPECT_EQ(Glide.gvReadBuffer(buffer, pixels.data()), 1);
    return pixels;
  }
  uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) const {
    return pixels[static_cast<size_t>(y) * ScreenWidth + x] & 0xFFFFFFu;
  }
  void UseGameFolder() { plat::SetDataFolder(GV_GAME_DIR); }

  std::filesystem::path saved_folder_;
  bool open_ = false;
};

}  // namespace images_test
