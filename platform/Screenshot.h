// Print Screen: the frame on show is saved as a PNG in the data folder's
// "screenshots" folder, exactly as presented, and a short line
// says where (or why not) for about two seconds. The key never reaches the
// game and nothing of the game's frames, clocks or match changes.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// "screenshots\grassvane-0001.png" for 1.
std::string ScreenshotName(int number);

// The line on show after a screenshot, with a number that changes with every
// new line ("" when nothing is on show, which is a line too).
struct ScreenshotNote {
  uint32_t serial = 0;
  std::string text;
};
const ScreenshotNote& ScreenshotBanner();
// The line painted in the game's own font (xrgb, rows top-down), which the
// window then shows over the picture's top-left corner while the line with
// that serial is on show. Never part of a frame, a capture or a screenshot.
void SetScreenshotBannerImage(uint32_t serial, const uint32_t* xrgb, int width, int height);

}  // namespace plat
