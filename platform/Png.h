// PNG files of XRGB8888 pixels (0x00RRGGBB, rows top-down), for frame
// captures and the golden images of the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// An 8-bit RGB PNG's bytes; false (png left empty) when it cannot be made.
bool EncodePng(const uint32_t* xrgb, int width, int height, std::vector<uint8_t>& png);
// Writes an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* xrgb, int width, int height);
// Reads any PNG as XRGB8888 (alpha dropped); false when it cannot be read.
bool ReadPng(const std::string& path, std::vector<uint32_t>& xrgb, int& width, int& height);

}  // namespace plat
