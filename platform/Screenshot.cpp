// Screenshots are of the frame the display host shows, whatever the screen,
// taken from the pixels handed to it, so the banner the window draws over
// them is never in one.
#include "platform/Screenshot.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Png.h"
#include "platform/SdlSession.h"

namespace plat {

namespace {

constexpr int kMaxScreenshots = 9999;
// How long the line stays on show, in real time: it is no part of the game.
constexpr int64_t kBannerNs = 2'000'000'000;

struct ScreenshotState {
  ScreenshotNote note;
  int64_t note_until = 0;
  uint32_t image_serial = 0;
  std::vector<uint32_t> image;
  int image_width = 0, image_height = 0;
};

ScreenshotState g;
// Never goes back, so a painter that remembers a serial is never fooled by
// a reset.
uint32_t LastSerial = 0;

void Show(std::string text) {
  g.note = ScreenshotNote{++LastSerial, std::move(text)};
  g.note_until = g.note.text.empty() ? 0 : RealNanoseconds() + kBannerNs;
}

// The number of a name "grassvane-NNNN.png" (any case), else 0.
int NumberOf(const std::string& name) {
  int number = 0;
  char tail[8] = {};
  if (name.size() != 18 || strncasecmp(name.c_str(), "grassvane-", 10) != 0) return 0;
  if (std::sscanf(name.c_str() + 10, "%4d%7s", &number, tail) != 2 || strcasecmp(tail, ".png") != 0) return 0;
  return number;
}

// The first number no file of the folder has, or 0 when all are taken.
int FreeNumber() {
  std::set<int> taken;
  for (const std::string& name : FindFiles("screenshots\\grassvane-*.png")) taken.insert(NumberOf(name));
  for (int n = 1; n <= kMaxScreenshots; ++n)
    // Something else of the name (a folder) is passed over too.
    if (!taken.contains(n) && !ResolveExisting(ScreenshotName(n))) return n;
  return 0;
}

std::string Save(const uint32_t* xrgb, int width, int height) {
  const int number = FreeNumber();
  if (number == 0) return "Screenshot failed: no free file name left";
  std::vector<uint8_t> png;
  if (!EncodePng(xrgb, width, height, png)) return "Screenshot failed: the picture could not be made";
  const std::string name = ScreenshotName(number);
  errno = 0;
  if (!WriteFileReplacing(name, png.data(), png.size())) {
    const int error = errno;
    return std::string("Screenshot failed: ") + (error != 0 ? std::strerror(error) : "the file could not be written");
  }
  return "Screenshot saved: " + name.substr(name.find('\\') + 1);
}

}  // namespace

namespace detail {

void TakeScreenshot(const uint32_t* xrgb, int width, int height) {
  Show(xrgb != nullptr ? Save(xrgb, width, height) : "Screenshot failed: no picture on show yet");
}

bool ScreenshotBannerImage(uint32_t& serial, const uint32_t*& xrgb, int& width, int& height) {
  if (ScreenshotBanner().text.empty() || g.image_serial != g.note.serial || g.image.empty()) return false;
  serial = g.image_serial;
  xrgb = g.image.data();
  width = g.image_width;
  height = g.image_height;
  return true;
}

void ResetScreenshots() {
  g = ScreenshotState{};
  Show("");
}

}  // namespace detail

std::string ScreenshotName(int number) {
  char name[48];
  std::snprintf(name, sizeof name, "screenshots\\grassvane-%04d.png", number);
  return name;
}

const ScreenshotNote& ScreenshotBanner() {
  if (!g.note.text.empty() && RealNanoseconds() >= g.note_until) Show("");
  return g.note;
}

void SetScreenshotBannerImage(uint32_t serial, const uint32_t* xrgb, int width, int height) {
  if (serial != g.note.serial || xrgb == nullptr || width <= 0 || height <= 0) return;
  g.image_serial = serial;
  g.image.assign(xrgb, xrgb + static_cast<size_t>(width) * static_cast<size_t>(height));
  g.image_width = width;
  g.image_height = height;
}

}  // namespace plat
