/*
 * Packs an Image8 into a complete 8-bit bitmap file held in memory. WriteGfx settles the pixel
 * data first, as raw rows or as the stream from EncodeRle8, because the sizes in the header depend
 * on its length; then it writes headers, palette and data in that order. Both forms of pixel data
 * take the rows from the last to the first. Multi-byte fields go through Put16 and Put32, low byte
 * first.
 */
#include "tools/makedata/gfx_bitmap.h"

#include "tools/makedata/gfx_palette.h"

namespace makedata {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Length of the run of equal bytes starting at i (at most 255).
int RunLength(const uint8_t* row, int i, int width) {
  int n = 1;
  while (i + n < width && n < 255 && row[i + n] == row[i]) ++n;
  return n;
}

}  // namespace

std::vector<uint8_t> EncodeRle8(const Image8& image) {
  std::vector<uint8_t> out;
  for (int y = image.height - 1; y >= 0; --y) {
    const uint8_t* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
    int i = 0;
    while (i < image.width) {
      const int run = RunLength(row, i, image.width);
      // Pixels 5 5 5 7 8 8 9 become the run 3 5 and the literal 0 4 7 8 8 9. The pair of 8s stays
      // inside the literal, where it costs the same two bytes as a run and avoids opening another
      // code.
      if (run >= 2) {
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(row[i]);
        i += run;
        continue;
      }
      // Literal: gather bytes until a run of 3 or more starts.
      int n = 1;
      while (i + n < image.width && n < 255 && RunLength(row, i + n, image.width) < 3) ++n;
      if (n < 3) {
        // Literal codes 1 and 2 mean end-of-bitmap and delta: single runs.
        for (int k = 0; k < n; ++k) {
          out.push_back(1);
          out.push_back(row[i + k]);
        }
      } else {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), row + i, row + i + n);
        if (n & 1) out.push_back(0);  // keeps every code pair on an even offset
      }
      i += n;
    }
    out.push_back(0);
    out.push_back(0);  // end of line
  }
  out.push_back(0);
  out.push_back(1);  // end of bitmap
  return out;
}

std::vector<uint8_t> WriteGfx(const Image8& image, GfxCompression compression) {
  std::vector<uint8_t> data;
  bool rle = compression == GfxCompression::kRle8;
  if (compression != GfxCompression::kNone) {
    data = EncodeRle8(image);
    // The stream has to be strictly smaller; on a tie the raw rows win.
    if (compression == GfxCompression::kSmaller) rle = data.size() < image.pixels.size();
  }
  if (!rle) {
    data.clear();
    data.reserve(image.pixels.size());
    for (int y = image.height - 1; y >= 0; --y) {
      const auto first = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
      data.insert(data.end(), first, first + image.width);
    }
  }
  // File header, info header and 256 palette entries of 4 bytes, so pixel data starts at offset
  // 1078.
  const uint32_t header_bytes = 14 + 40 + 1024;
  std::vector<uint8_t> out;
  out.reserve(header_bytes + data.size());
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(header_bytes + data.size()));
  Put32(out, 0);
  Put32(out, header_bytes);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.width));
  // A positive height tells readers that the rows are stored bottom-up.
  Put32(out, static_cast<uint32_t>(image.height));
  Put16(out, 1);
  Put16(out, 8);
  // Compression field: 1 is RLE8, 0 is uncompressed.
  Put32(out, rle ? 1 : 0);
  Put32(out, static_cast<uint32_t>(data.size()));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 0);
  for (const auto& c : pal::GamePalette()) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace makedata
