/*
 * Writes a small picture to a PNG in the working directory and reads it back, then checks that bad
 * paths and an empty size return false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/Png.h"

TEST(AccelPng, RoundTripKeepsEveryPixel) {
  const int width = 7, height = 3;
  std::vector<uint32_t> pixels;
  for (int i = 0; i < width * height; ++i)
    pixels.push_back(static_cast<uint32_t>(i * 0x0A0B0C + 0x010203) & 0xFFFFFF);
  pixels[4] |= 0xFF000000;  // the spare byte is not part of the picture
  const std::string path = "accel_png_roundtrip.png";
  ASSERT_TRUE(plat::WritePng(path, pixels.data(), width, height));
  std::vector<uint32_t> read;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(path, read, w, h));
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  // ReadPng must return the spare byte as zero, so the bits set before writing are cleared from
  // the expected pixels.
  pixels[4] &= 0xFFFFFF;
  EXPECT_EQ(read, pixels);
  std::filesystem::remove(path);
}

TEST(AccelPng, FailuresAreReported) {
  std::vector<uint32_t> read;
  int w = 0, h = 0;
  EXPECT_FALSE(plat::ReadPng("no_such_file_here.png", read, w, h));
  const uint32_t pixel = 0;
  EXPECT_FALSE(plat::WritePng("no_such_folder_here/x.png", &pixel, 1, 1));
  // The path itself is usable, so the zero width must cause the failure.
  EXPECT_FALSE(plat::WritePng("x.png", &pixel, 0, 1));
}
