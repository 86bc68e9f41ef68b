#include "platform/Png.h"

#include <png.h>

#include <cstring>

namespace plat {

bool WritePng(const std::string& path, const uint32_t* xrgb, int width, int height) {
  if (!xrgb || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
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
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& xrgb, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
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
