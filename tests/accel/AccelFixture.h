// Shared set-up for the accelerator tests: the real library loaded through
// the game's loader, a fresh 640x480 display per test, the render modes as
// the game sets them, a test texture page and golden image comparison.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Glide.h"

namespace accel_test {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string LibraryPath();

// Records what the library hands its host.
struct CapturingHost {
  bool refuse_open = false;
  int opens = 0, closes = 0, presents = 0, refreshes = 0;
  int open_width = 0, open_height = 0;
  bool last_wait = false;
  std::vector<uint32_t> controls;
  std::vector<uint32_t> frame;
  int frame_width = 0, frame_height = 0;
  GvHost Host();
};

class AccelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The back (or front) buffer as XRGB8888.
  std::vector<uint32_t> Read(int32_t buffer = GV_BUFFER_BACKBUFFER) const;
};

// The six render modes, set in full.
enum Mode { kFlat = 1, kDecal, kKeyedShaded, kFlatTranslucent, kDecalTranslucent, kGouraud };
void SetMode(int mode);

GrVertex V(float x, float y, float r = 255, float g = 255, float b = 255, float a = 255, float s = 0,
           float t = 0, float oow = 1.0f);
void Tri(const GrVertex& a, const GrVertex& b, const GrVertex& c);
// Two triangles (a, b, c) and (a, c, d), as the game submits quads.
void Quad(const GrVertex& a, const GrVertex& b, const GrVertex& c, const GrVertex& d);

// The radar's lock: write-only back buffer, 555, origin upper left.
int32_t LockBackBuffer(GrLfbInfo& info);

// A 256x256 test picture stored bottom-up: four coloured quadrants, a white
// grid every 32 texels, a black "F" in the top-left quadrant (black = palette
// index 0, keyed out in mode 3) and a grey ramp along the bottom.
void LoadTestPage(uint32_t address = 0);
std::vector<uint8_t> TestPage();
std::vector<uint32_t> TestPalette();

// Byte-exact comparison with tests/golden/accel/<name>.png (or, for a name
// "folder/name", tests/golden/folder/name.png); a missing golden is written
// when GV_UPDATE_GOLDEN=1 and the test fails saying so.
void ExpectGolden(const std::string& name, const std::vector<uint32_t>& pixels, int width = kWidth,
                  int height = kHeight);
// The rectangle (x, y, width, height) of a frame of the given width.
std::vector<uint32_t> Crop(const std::vector<uint32_t>& pixels, int frame_width, int x, int y, int width,
                           int height);

}  // namespace accel_test
