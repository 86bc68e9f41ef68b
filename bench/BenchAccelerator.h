// The software accelerator as the benchmarks open it: the library from the
// game folder below the build folder (or beside the program), a 640x480
// (or 800x600) display with two colour buffers.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/Glide.h"

// The game folder: the library and the data tree.
inline std::string BenchGameFolder() {
  const std::string beside = DefaultGlideLibrary();
  return beside.substr(0, beside.rfind('/') + 1) + "game/";
}

inline bool OpenBenchAccelerator(int32_t resolution = GV_RES_640x480) {
  if (!GlideLoaded && !LoadGlide(BenchGameFolder() + "libgvglide.so") && !LoadGlide(DefaultGlideLibrary()))
    return false;
  if (!GlideComplete()) return false;
  Glide.gvSetHost(nullptr);
  Glide.grGlideInit();
  return Glide.grSstWinOpen(0, resolution, GV_REFRESH_60HZ, GV_COLORFORMAT_ARGB, GV_ORIGIN_UPPER_LEFT, 2,
                            1) != 0;
}
