/*
 * Converts between XRGB pixel arrays and 8-bit RGB PNGs through libpng's simplified png_image
 * interface. EncodePng packs the pixels and compresses them in memory, and WritePng puts that
 * result in a file. ReadPng goes the other way, from file to pixels.
 */
#include "platform/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace plat {

bool EncodePng(const uint32_t* xrgb, int width, int height, std::vector<uint8_t>& png) {
  png.clear();
  if (!xrgb || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
    // Bits 24 to 31 are dropped: 0x00112233 becomes the bytes 11, 22, 33.
    rgb[i * 3 + 0] = static_cast<uint8_t>(xrgb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(xrgb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(xrgb[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The first call only measures.
  png_alloc_size_t size = 0;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) != 0;
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
    // The second call stores the length it wrote in size, so png is cut to exactly that, or
    // emptied on failure.
    png.resize(ok ? size : 0);
  }
  png_image_free(&image);
  return ok;
}

bool WritePng(const std::string& path, const uint32_t* xrgb, int width, int height) {
  std::vector<uint8_t> png;
  if (!EncodePng(xrgb, width, height, png)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose comes first so the file is closed even after a short write. It also flushes, so it can
  // fail when fwrite did not.
  return std::fclose(file) == 0 && written;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& xrgb, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    png_image_free(&image);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // The outputs are touched only from here on, so a failed read leaves the caller's values alone.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  xrgb.resize(n);
  for (size_t i = 0; i < n; ++i)
    xrgb[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  png_image_free(&image);
  return true;
}

}  // namespace plat
