// SDL comes up on first use by any service, so the pointer, key state and
// message box work before (and without) a window.
#include "platform/SdlSession.h"

#include <cstring>

namespace plat::detail {

namespace {

struct SdlSession {
  bool tried = false;
  bool events = false;
  bool video = false;
  bool dummy = false;
};

SdlSession g;

}  // namespace

bool EnsureSdl() {
  if (g.tried) return g.events;
  g.tried = true;
  // We deliver WM_CLOSE for the close button ourselves; SDL's own quit on
  // the last window would make a second one.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // No SIGINT/SIGTERM handlers of SDL's: the default of ending the process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    g.video = true;
    g.events = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    g.dummy = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    // The game never wants the screen saver while it runs.
    SDL_DisableScreenSaver();
    // Key messages only; there is no character translation.
    SDL_StopTextInput();
  } else {
    g.events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  }
  return g.events;
}

bool VideoAvailable() { return EnsureSdl() && g.video; }

bool DummyVideo() { return EnsureSdl() && g.dummy; }

}  // namespace plat::detail
