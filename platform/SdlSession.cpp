// SDL comes up on first use by any service, so the pointer, key state and
// message box work before (and without) a window.
#include "platform/SdlSession.h"

#include <cstring>
#include <string>

namespace plat::detail {

namespace {

struct SdlSession {
  bool tried = false;
  bool events = false;
  bool video = false;
  bool dummy = false;
  std::string no_video;  // why there is no video
};

SdlSession g;

// With no display to open, SDL falls back on a driver that shows nothing;
// a game nobody asked to run unseen would then play to nobody.
bool UnaskedHeadless(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return false;
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

bool EnsureSdl() {
  if (g.tried) return g.events;
  g.tried = true;
  // We deliver WM_CLOSE for the close button ourselves; SDL's own quit on
  // the last window would make a second one.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // No SIGINT/SIGTERM handlers of SDL's: the default of ending the process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g.no_video = std::string("no display to open a window on: ") + SDL_GetError();
  } else if (const char* driver = SDL_GetCurrentVideoDriver(); UnaskedHeadless(driver)) {
    g.no_video = std::string("no display to open a window on (is DISPLAY set?): SDL offered only its \"") +
                 driver + "\" video driver, which shows nothing";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  } else {
    g.video = true;
    g.dummy = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    // The game never wants the screen saver while it runs.
    SDL_DisableScreenSaver();
    // Key messages only; there is no character translation.
    SDL_StopTextInput();
  }
  g.events = g.video || SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  return g.events;
}

bool VideoAvailable() { return EnsureSdl() && g.video; }

const std::string& NoVideoReason() {
  EnsureSdl();
  return g.no_video;
}

bool DummyVideo() { return EnsureSdl() && g.dummy; }

}  // namespace plat::detail
