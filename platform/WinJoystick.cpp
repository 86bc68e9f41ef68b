// Joystick positions through SDL joysticks, in the 0..65535 ranges the
// game's thresholds are written for.
#include <algorithm>
#include <array>

#include "platform/SdlSession.h"
#include "platform/Win.h"

namespace plat {

namespace {

constexpr unsigned kMaxJoysticks = 16;

struct JoyState {
  bool tried = false;
  bool available = false;
  std::array<SDL_Joystick*, kMaxJoysticks> open{};
};

JoyState g;

bool EnsureJoysticks() {
  if (!g.tried) {
    g.tried = true;
    detail::EnsureSdl();
    g.available = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }
  return g.available;
}

// SDL's -32768..32767 to 0..65535: centre 32767/32768 as on Windows.
uint32_t AxisPosition(SDL_Joystick* joy, int axis) {
  if (axis >= SDL_JoystickNumAxes(joy)) return 32767;
  return static_cast<uint32_t>(static_cast<int32_t>(SDL_JoystickGetAxis(joy, axis)) + 32768);
}

}  // namespace

namespace detail {

void ResetJoysticks() {
  for (auto& joy : g.open)
    if (joy != nullptr) {
      SDL_JoystickClose(joy);
      joy = nullptr;
    }
}

}  // namespace detail

bool JoyGetPos(unsigned id, JoyInfo& info) {
  info = JoyInfo{};
  if (id >= kMaxJoysticks || !EnsureJoysticks()) return false;
  SDL_JoystickUpdate();
  SDL_Joystick*& joy = g.open[id];
  if (joy != nullptr && !SDL_JoystickGetAttached(joy)) {
    SDL_JoystickClose(joy);
    joy = nullptr;
  }
  if (joy == nullptr) {
    if (static_cast<int>(id) >= SDL_NumJoysticks()) return false;
    joy = SDL_JoystickOpen(static_cast<int>(id));
    if (joy == nullptr) return false;
  }
  info.x = AxisPosition(joy, 0);
  info.y = AxisPosition(joy, 1);
  info.z = AxisPosition(joy, 2);
  const int buttons = std::min(SDL_JoystickNumButtons(joy), 32);
  for (int b = 0; b < buttons; ++b)
    if (SDL_JoystickGetButton(joy, b) != 0) info.buttons |= 1u << b;
  return true;
}

}  // namespace plat
