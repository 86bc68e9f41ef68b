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

// Whether a joystick id other than `id` already reads the device.
bool HeldByOther(unsigned id, SDL_JoystickID device) {
  for (unsigned j = 0; j < kMaxJoysticks; ++j)
    if (j != id && g.open[j] != nullptr && SDL_JoystickInstanceID(g.open[j]) == device) return true;
  return false;
}

// The device to open as joystick `id`: the one in that place of SDL's list.
// When the first of two pads is pulled out the second moves up to its
// place while another id still reads it; then the first device no id reads
// (a pad plugged in again), or none.
int DeviceFor(unsigned id) {
  const int count = SDL_NumJoysticks();
  if (static_cast<int>(id) >= count) return -1;
  if (!HeldByOther(id, SDL_JoystickGetDeviceInstanceID(static_cast<int>(id)))) return static_cast<int>(id);
  for (int d = 0; d < count; ++d)
    if (!HeldByOther(id, SDL_JoystickGetDeviceInstanceID(d))) return d;
  return -1;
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
    const int device = DeviceFor(id);
    if (device < 0) return false;
    joy = SDL_JoystickOpen(device);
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
