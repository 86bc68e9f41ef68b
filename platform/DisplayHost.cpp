// One SDL window with a renderer whose logical size is the picture's, so
// SDL scales it to any screen with black bars and the aspect kept.
#include "platform/DisplayHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/AudioCapture.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Screenshot.h"
#include "platform/SdlSession.h"

namespace plat {

namespace {

struct HostState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  bool has_frame = false;
  bool vsync = false;
  bool fullscreen = false;
  int64_t last_retrace = 0;  // when the last retrace-locked present returned, 0 for none
  TSleepMargin retrace_margin;
  // The screenshot banner as shown: its texture, the serial of the picture
  // in it, and the line in the window's title.
  SDL_Texture* banner = nullptr;
  uint32_t banner_serial = 0;
  std::string banner_title;
  // The pixels on show (the accelerator keeps them until its next present,
  // refresh or close), for a screenshot at any moment.
  const uint32_t* shown = nullptr;
  int shown_width = 0, shown_height = 0;
};

HostState g;
// Why the last open failed, in words for the player ("" when it did not).
std::string OpenFailure;

// The display's refresh period; 60 Hz when the driver does not say.
int64_t RefreshPeriod() {
  SDL_DisplayMode mode{};
  const int display = g.window ? SDL_GetWindowDisplayIndex(g.window) : 0;
  const int hz = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
  return 1'000'000'000 / (hz > 0 ? hz : 60);
}

// Holds a retrace-locked present back to a refresh after the last one.
void WaitForRetrace() {
  const int64_t now = RealNanoseconds();
  const int64_t deadline = detail::RetraceDeadline(g.last_retrace, now, RefreshPeriod());
  WaitUntil(deadline, {RealNanoseconds, 1e9, SleepNanoseconds}, g.retrace_margin);
  g.last_retrace = std::max(deadline, now);
}

// The renderer is OpenGL drawn by the processor (Mesa's llvmpipe and its
// kin, as on a machine or a virtual display without a graphics card).
bool SoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;
  const auto* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
  if (name == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (std::strstr(name, software) != nullptr) return true;
  return false;
}

// A renderer for the window. OpenGL drawn by the processor spends several
// milliseconds of a core a frame, across its threads, to show one texture;
// SDL's own software renderer copies the picture straight to the window for
// a fraction of that. A renderer the player names (SDL_RENDER_DRIVER) is
// left alone.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer != nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && SoftwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) {
    // Else SDL puts the window's own surface on an OpenGL texture again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

bool StartWindowed() {
  const char* value = std::getenv("GRASSVANE_WINDOWED");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

bool MakeTexture(int width, int height) {
  if (g.texture != nullptr) SDL_DestroyTexture(g.texture);
  g.texture =
      SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  g.width = width;
  g.height = height;
  g.has_frame = false;
  SDL_RenderSetLogicalSize(g.renderer, width, height);
  return g.texture != nullptr;
}

// The screenshot banner over the window's picture only, never in the
// frame: the game's painted line in the top-left corner, and the line in
// the title, where it shows even before the game has painted it.
void DrawBanner() {
  const std::string& text = ScreenshotBanner().text;
  if (text != g.banner_title) {
    g.banner_title = text;
    SDL_SetWindowTitle(g.window, text.empty() ? "Grassvane" : ("Grassvane - " + text).c_str());
  }
  uint32_t serial = 0;
  const uint32_t* xrgb = nullptr;
  int width = 0, height = 0;
  if (!detail::ScreenshotBannerImage(serial, xrgb, width, height)) return;
  if (serial != g.banner_serial || g.banner == nullptr) {
    if (g.banner != nullptr) SDL_DestroyTexture(g.banner);
    g.banner = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (g.banner == nullptr) return;
    SDL_UpdateTexture(g.banner, nullptr, xrgb, width * static_cast<int>(sizeof(uint32_t)));
    g.banner_serial = serial;
  }
  const SDL_Rect corner{4, 4, std::min(width, g.width - 8), std::min(height, g.height - 8)};
  const SDL_Rect part{0, 0, corner.w, corner.h};
  if (corner.w > 0 && corner.h > 0) SDL_RenderCopy(g.renderer, g.banner, &part, &corner);
}

void Draw() {
  if (g.renderer == nullptr) return;
  SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g.renderer);
  if (g.has_frame) SDL_RenderCopy(g.renderer, g.texture, nullptr, nullptr);
  DrawBanner();
  SDL_RenderPresent(g.renderer);
}

// Full screen on the window's display. SDL's full-screen state only asks
// the window manager to cover the screen, yet SDL takes the window for the
// display's size at once and the renderer scales for that; without a window
// manager nobody resizes the window, which then shows a magnified corner of
// the picture. So the window itself first takes the display's place and
// size.
void EnterFullScreen() {
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(g.window);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
    SDL_SetWindowPosition(g.window, bounds.x, bounds.y);
    SDL_SetWindowSize(g.window, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(g.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void CloseHost(void*) {
  if (g.banner != nullptr) SDL_DestroyTexture(g.banner);
  if (g.texture != nullptr) SDL_DestroyTexture(g.texture);
  if (g.renderer != nullptr) SDL_DestroyRenderer(g.renderer);
  if (g.window != nullptr) SDL_DestroyWindow(g.window);
  g = HostState{};
}

bool Failed(const std::string& what) {
  OpenFailure = what;
  return false;
}

bool OpenHost(void*, int width, int height) {
  OpenFailure.clear();
  if (width <= 0 || height <= 0) return Failed("The game's window cannot have no size.");
  if (!detail::VideoAvailable()) return Failed("Could not open the game's window: " + detail::NoVideoReason() + ".");
  CloseHost(nullptr);
  g.fullscreen = !StartWindowed();
  // Hidden until it has its place, so no window-sized frame flashes first.
  g.window = SDL_CreateWindow("Grassvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_HIDDEN);
  if (g.window == nullptr) return Failed(std::string("Could not open the game's window: ") + SDL_GetError() + ".");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The renderer before full screen: an OpenGL one makes the window again
  // at its windowed place and size, which would undo the display's.
  g.renderer = MakeRenderer(g.window);
  if (g.renderer == nullptr || !MakeTexture(width, height)) {
    const std::string why = SDL_GetError();
    CloseHost(nullptr);
    return Failed("Could not draw in the game's window: " + why + ".");
  }
  if (g.fullscreen) EnterFullScreen();
  SDL_ShowWindow(g.window);
  detail::ApplyCursorVisibility();
  Draw();
  return true;
}

void PresentHost(void*, const uint32_t* pixels, int width, int height, bool wait_retrace) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  detail::NoteFramePresented(pixels, width, height);
  g.shown = pixels;
  g.shown_width = width;
  g.shown_height = height;
  if (wait_retrace) detail::AdvanceVirtualClockToRetrace();
  // Game time moves a frame at a time under the virtual clock: so does the sound.
  if (VirtualClockEnabled()) {
    const uint64_t n = FramesPresented();
    AdvanceAudio(static_cast<uint32_t>(PacedAudioFrames(n) - PacedAudioFrames(n - 1)));
  }
  if (g.renderer == nullptr) return;
  if ((width != g.width || height != g.height) && !MakeTexture(width, height)) return;
  SDL_UpdateTexture(g.texture, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t)));
  g.has_frame = true;
  // The dummy driver has no retrace to wait for.
  if (wait_retrace != g.vsync && !detail::DummyVideo()) {
    SDL_RenderSetVSync(g.renderer, wait_retrace ? 1 : 0);
    g.vsync = wait_retrace;
  }
  Draw();
  // The game takes a retrace-locked swap for its 60 Hz pacing; where the
  // driver gives no vertical sync (Xvfb, some desktops) the swap must not
  // come back sooner than the display could show it.
  if (wait_retrace && !VirtualClockEnabled() && !detail::DummyVideo())
    WaitForRetrace();
  else
    g.last_retrace = 0;
}

// A gamma change shows the same frame again: no new frame is counted or
// captured, and nothing waits for the retrace.
void RefreshHost(void*, const uint32_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  g.shown = pixels;
  g.shown_width = width;
  g.shown_height = height;
  if (g.renderer == nullptr || width != g.width || height != g.height) return;
  SDL_UpdateTexture(g.texture, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t)));
  g.has_frame = true;
  Draw();
}

void ControlHost(void*, uint32_t code) {
  // A window on the desktop stays where it is; only full screen gives way.
  if (g.window == nullptr || !g.fullscreen) return;
  if (code == GV_CONTROL_DEACTIVATE) {
    SDL_MinimizeWindow(g.window);
  } else if (code == GV_CONTROL_ACTIVATE) {
    SDL_RestoreWindow(g.window);
    SDL_RaiseWindow(g.window);
    Draw();
  }
}

const GvHost kHost = {nullptr, OpenHost, PresentHost, ControlHost, CloseHost, RefreshHost};

}  // namespace

namespace detail {

int64_t RetraceDeadline(int64_t previous, int64_t now, int64_t period) {
  // Well within one refresh of the last: no vertical sync held it back.
  if (previous != 0 && now - previous < period - period / 32) return previous + period;
  return now;
}

SDL_Window* HostWindow() { return g.window; }

void ToggleFullScreen() {
  if (g.window == nullptr) return;
  g.fullscreen = !g.fullscreen;
  if (g.fullscreen) {
    EnterFullScreen();
  } else {
    SDL_SetWindowFullscreen(g.window, 0);
    SDL_SetWindowSize(g.window, g.width, g.height);
    SDL_SetWindowPosition(g.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  Draw();
}

void RepaintHostWindow() { Draw(); }

void ScreenshotOfShownFrame() {
  TakeScreenshot(g.shown, g.shown_width, g.shown_height);
  // The line shows at once, on a screen that waits for a key too.
  Draw();
}

void HostWindowEvent(const SDL_WindowEvent& ev) {
  if (g.window == nullptr || ev.windowID != SDL_GetWindowID(g.window)) return;
  switch (ev.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: Draw(); break;
    default: break;
  }
}

}  // namespace detail

const GvHost* DisplayHost() { return &kHost; }

bool DisplayHostOpen() { return g.window != nullptr; }

const std::string& DisplayHostFailure() { return OpenFailure; }

bool DisplayHostFullScreen() { return g.window != nullptr && g.fullscreen; }

}  // namespace plat
