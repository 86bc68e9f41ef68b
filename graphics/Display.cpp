/*
 * Opens and closes the accelerator display, keeps the screen-size values drawing code reads, and
 * wraps frame ends, clears, gamma fades and render modes. OpenDisplay sets up timing, the data
 * arena and the sizes before InitAccelerator, which picks its resolution from ScreenWidth; a
 * failing step leaves its sentence in Failure, and OpenDisplay then undoes what was started.
 * SetRenderMode sends only the changes between the mode in RenderMode and the new one, so code
 * that alters the same library states directly must put them back itself.
 */
#include "graphics/Display.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/Arena.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"
#include "platform/Clock.h"
#include "platform/DisplayHost.h"
#include "platform/Screenshot.h"
#include "platform/Win.h"

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t HalfWidth = 0;
int32_t HalfHeight = 0;
int32_t ScreenPixels = 0;
int32_t ProjScale = 0;
bool DisplayOpen = false;
int32_t MonitorRate = 0;
uint8_t RenderMode = 0;
TPaletteEntry Palette[256];

namespace {

constexpr uint16_t FarDepth = 0xFFFF;
constexpr int32_t FadeMs = 250;

// The library was initialised by InitAccelerator (shut it down again even
// when the open failed half way).
bool LibraryStarted = false;

std::string Failure;

bool Fail(std::string why) {
  Failure = std::move(why);
  return false;
}

// Step 0 .. n of a gamma ramp, n re-estimated each step so the ramp lasts
// about FadeMs whatever the speed of the machine.
void Fade(bool fade_in) {
  const int32_t t0 = ClockMs();
  int64_t n = 100;
  for (int64_t i = 0; i <= n; ++i) {
    if (fade_in) {
      // A fade in skips step 0 and a fade out skips step n, the two steps that would pass a gamma
      // value of zero.
      if (i != 0) Glide.grGammaCorrectionValue(static_cast<float>(i) / static_cast<float>(n));
    } else if (i != n) {
      Glide.grGammaCorrectionValue(static_cast<float>(n - i) / static_cast<float>(n));
    }
    // The millisecond clock wraps; the difference is taken modulo 2^32.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(ClockMs()) - static_cast<uint32_t>(t0));
    // Steps done so far, scaled from the time used to the whole of FadeMs: 10 steps in 19 ms give
    // 10 * 250 / 20 = 125. Once 250 ms have passed the quotient falls below i + 1 and the loop
    // ends, however few steps were made. A negative difference counts as no time at all, so the
    // divisor is never zero.
    n = (i + 1) * FadeMs / (elapsed >= 0 ? int64_t{elapsed} + 1 : 1);
    plat::Sleep(0);
  }
}

// The result is `other` times the factor. The default factor of one passes `other` through
// unchanged, while GV_COMBINE_FACTOR_LOCAL multiplies it by `local`, which is how texels get
// shaded by the vertex colour.
void ColourCombine(int32_t local, int32_t other, int32_t factor = GV_COMBINE_FACTOR_ONE) {
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, factor, local, other, 0);
}

// Alpha is taken from the vertices and weighs the new colour against what is already in the
// buffer, so shapes behind must be drawn first.
void TranslucentStates() {
  Glide.grAlphaCombine(GV_COMBINE_FUNCTION_LOCAL, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_LOCAL_ITERATED,
                       GV_COMBINE_OTHER_CONSTANT, 0);
  Glide.grAlphaBlendFunction(GV_BLEND_SRC_ALPHA, GV_BLEND_ONE_MINUS_SRC_ALPHA, GV_BLEND_ZERO, GV_BLEND_ZERO);
}

}  // namespace

TScreenSize ScreenSizeForArgument(const char* first_argument) {
  if (first_argument && std::strcmp(first_argument, "800") == 0) return {800, 600};
  return {640, 480};
}

bool OpenDisplay(int32_t width, int32_t height) {
  try {
    // A trial read whose value is dropped: only whether it throws matters, and that decides
    // UseCpuCounter.
    plat::ReadTimeStampCounter();
    UseCpuCounter = true;
  } catch (const plat::NoTimeStampCounter&) {
    UseCpuCounter = false;
  }
  Failure.clear();
  if (!AllocateDataArena()) return Fail("There is not enough memory for the game's pictures and models.");
  // The one measurement every rate of the game comes from.
  CounterRate = MeasureCounterRate();
  TicksPerMs = std::llround(CounterRate * 0.001);
  // These must be set before InitAccelerator, which reads ScreenWidth. They keep the requested
  // size even when the open fails; ScreenPixels is written only on success.
  ScreenWidth = width;
  ScreenHeight = height;
  // Whole-number division: 711 for a width of 640, 888 for 800.
  ProjScale = ScreenWidth * 10 / 9;
  HalfWidth = ScreenWidth / 2;
  HalfHeight = ScreenHeight / 2;
  SlotCount = 0;
  // The object-instance count of the models goes back to 0 here too.
  if (!InitAccelerator()) {
    // Nothing of a failed open outlives it.
    if (LibraryStarted) Glide.grGlideShutdown();
    LibraryStarted = false;
    FreeDataArena();
    return false;
  }
  MonitorRate = MeasureMonitorRate();
  if (MonitorRate >= 60 && MonitorRate <= 64) MonitorRate = 60;
  DisplayOpen = true;
  ScreenPixels = ScreenWidth * ScreenHeight;
  return true;
}

const std::string& DisplayFailure() { return Failure; }

bool InitAccelerator() {
  // A missing library or entry point fails like a missing board.
  if (!GlideLoaded)
    return Fail("Could not load the game's display library" +
                (GlideLoadFailure.empty() ? std::string() : ": " + GlideLoadFailure) + ".");
  if (!GlideComplete()) return Fail("The game's display library is not the one this game was built with.");
  Glide.gvSetHost(plat::DisplayHost());
  Glide.grGlideInit();
  // Set straight after the library starts, because the failures below return without shutting it
  // down and rely on OpenDisplay to do so.
  LibraryStarted = true;
  GrHwConfig hardware{};
  if (Glide.grSstQueryHardware(&hardware) == 0) return Fail("The game's display library found nothing to draw on.");
  Glide.grSstSelect(0);
  // Any width other than 640 opens the 800x600 mode.
  const int32_t resolution = ScreenWidth == 640 ? GV_RES_640x480 : GV_RES_800x600;
  if (Glide.grSstWinOpen(0, resolution, GV_REFRESH_60HZ, GV_COLORFORMAT_ARGB, GV_ORIGIN_UPPER_LEFT, 2, 1) ==
      0) {
    const std::string& why = plat::DisplayHostFailure();
    return Fail(why.empty() ? "Could not open the game's window." : why);
  }
  Glide.grGammaCorrectionValue(1.0f);
  SetDisplayStates();
  return true;
}

void SetDisplayStates() {
  Glide.grTexClampMode(GV_TMU0, GV_TEXTURECLAMP_WRAP, GV_TEXTURECLAMP_WRAP);
  Glide.grTexCombine(GV_TMU0, GV_COMBINE_FUNCTION_LOCAL, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_FUNCTION_LOCAL,
                     GV_COMBINE_FACTOR_ZERO, 0, 0);
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_BILINEAR, GV_TEXTUREFILTER_BILINEAR);
  // The key colour has no effect until rmKeyedShaded switches chroma keying on.
  Glide.grChromakeyValue(0);
}

void CloseDisplay() {
  if (!DisplayOpen) return;
  // Cleared first, so a second call returns at the test above and the library is shut down once
  // per open.
  DisplayOpen = false;
  Glide.grGlideShutdown();
  LibraryStarted = false;
  SlotCount = 0;
  FreeDataArena();
}

namespace {

// A screenshot's line in the game's font, painted for the window to show
// over the picture; only when the line changes, and never into a frame.
void PaintScreenshotBanner() {
  static uint32_t painted = 0;
  const plat::ScreenshotNote& note = plat::ScreenshotBanner();
  if (note.serial == painted) return;
  // Remembered before the empty test, so a note without text is also dealt with once. As `painted`
  // starts at 0, a first note with serial 0 is never painted.
  painted = note.serial;
  if (note.text.empty()) return;
  int32_t width = 0, height = 0;
  const std::vector<uint32_t> picture = TextPicture(note.text, 0, 3, width, height);
  if (!picture.empty()) plat::SetScreenshotBannerImage(note.serial, picture.data(), width, height);
}

}  // namespace

void EndFrame() {
  WaitIdle();
  PaintScreenshotBanner();
  Glide.grBufferSwap(1);
}

void WaitIdle() { Glide.grSstIdle(); }

void ClearScreen(uint8_t index) {
  Glide.grBufferClear(PaletteXrgb(index), 0, FarDepth);
}

void FadeIn() {
  Fade(true);
  Glide.grGammaCorrectionValue(1.0f);
  ResyncFrameClock();
}

void FadeOut() {
  Fade(false);
  // The ramp stops short of zero, so the picture itself is replaced as well. Gamma stays at its
  // last low step until FadeIn ends at 1.0.
  ClearScreen(0);
  EndFrame();
  ResyncFrameClock();
}

// Works in two stages: first the special states of the old mode are undone, then the new mode's
// are set. Asking for the current mode sends nothing to the library.
void SetRenderMode(uint8_t mode) {
  if (mode == RenderMode) return;
  const uint8_t old = RenderMode;
  if (old == rmKeyedShaded) {
    Glide.grChromakeyMode(GV_CHROMAKEY_DISABLE);
    Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_BILINEAR, GV_TEXTUREFILTER_BILINEAR);
  } else if (old == rmFlatTranslucent || old == rmDecalTranslucent) {
    // Puts back opaque drawing. This also runs between the two translucent modes, where
    // TranslucentStates then sets blending again.
    Glide.grAlphaCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                         GV_COMBINE_OTHER_CONSTANT, 1);
    Glide.grAlphaBlendFunction(GV_BLEND_ONE, GV_BLEND_ZERO, GV_BLEND_ONE, GV_BLEND_ZERO);
  }
  switch (mode) {
    case rmFlat: ColourCombine(GV_COMBINE_LOCAL_CONSTANT, GV_COMBINE_OTHER_CONSTANT); break;
    case rmDecal: ColourCombine(GV_COMBINE_LOCAL_CONSTANT, GV_COMBINE_OTHER_TEXTURE); break;
    case rmKeyedShaded:
      ColourCombine(GV_COMBINE_LOCAL_ITERATED, GV_COMBINE_OTHER_TEXTURE, GV_COMBINE_FACTOR_LOCAL);
      Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_POINT_SAMPLED, GV_TEXTUREFILTER_POINT_SAMPLED);
      Glide.grChromakeyMode(GV_CHROMAKEY_ENABLE);
      break;
    case rmFlatTranslucent:
      // Flat already has this colour combine.
      if (old != rmFlat) ColourCombine(GV_COMBINE_LOCAL_CONSTANT, GV_COMBINE_OTHER_CONSTANT);
      TranslucentStates();
      break;
    case rmDecalTranslucent:
      ColourCombine(GV_COMBINE_LOCAL_CONSTANT, GV_COMBINE_OTHER_TEXTURE);
      TranslucentStates();
      break;
    case rmGouraud: ColourCombine(GV_COMBINE_LOCAL_CONSTANT, GV_COMBINE_OTHER_ITERATED); break;
    // An unknown mode keeps the previous colour combine but is still recorded below.
    default: break;
  }
  RenderMode = mode;
}

// Resets the variables alone; the library, the window and the data arena are not touched.
void ResetDisplayState() {
  ScreenWidth = ScreenHeight = HalfWidth = HalfHeight = ScreenPixels = ProjScale = 0;
  DisplayOpen = false;
  MonitorRate = 0;
  RenderMode = 0;
  std::memset(Palette, 0, sizeof Palette);
}
