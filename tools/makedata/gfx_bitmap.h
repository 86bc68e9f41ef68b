// 8-bit pictures in the game's ".gfx" form: a Windows bitmap with a
// 256-colour palette, rows bottom-up without padding, stored raw or RLE8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace makedata {

// Palette indices, rows top-down (row 0 is the top of the picture).
struct Image8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Image8() = default;
  Image8(int w, int h, uint8_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// RLE8 stream of the rows as stored (bottom-up): runs, literal runs padded
// to an even length, an end-of-line after every row, end-of-bitmap last.
std::vector<uint8_t> EncodeRle8(const Image8& image);

enum class GfxCompression { kNone, kRle8, kSmaller };

// The whole file with the game palette.
std::vector<uint8_t> WriteGfx(const Image8& image, GfxCompression compression);

}  // namespace makedata
