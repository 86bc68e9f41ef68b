// Joystick positions through SDL joysticks, in the 0..65535 ranges the
// game's thresholds are written for. A pad SDL's game-controller database
// knows is read through its mapping, so any common pad plays the same way
// without set-up: the left stick or the d-pad for the stick, A or X for the
// first button, B or Y for the second.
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
  bool pads = false;  // the game-controller mappings could be used
  std::array<SDL_Joystick*, kMaxJoysticks> open{};
  std::array<SDL_GameController*, kMaxJoysticks> pad{};  // when open is a known pad
};

JoyState g;

bool EnsureJoysticks() {
  if (!g.tried) {
    g.tried = true;
    detail::EnsureSdl();
    g.available = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    g.pads = g.available && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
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

void Close(unsigned id) {
  if (g.pad[id] != nullptr)
    SDL_GameControllerClose(g.pad[id]);  // closes its joystick too
  else if (g.open[id] != nullptr)
    SDL_JoystickClose(g.open[id]);
  g.pad[id] = nullptr;
  g.open[id] = nullptr;
}

// One axis of a pad's stick: the d-pad when pressed on that axis, else the
// left stick, so the d-pad and the stick can make a diagonal together.
uint32_t PadAxis(SDL_GameController* pad, SDL_GameControllerAxis axis, SDL_GameControllerButton low,
                 SDL_GameControllerButton high) {
  if (SDL_GameControllerGetButton(pad, low)) return 0;
  if (SDL_GameControllerGetButton(pad, high)) return 65535;
  return static_cast<uint32_t>(static_cast<int32_t>(SDL_GameControllerGetAxis(pad, axis)) + 32768);
}

void ReadPad(SDL_GameController* pad, JoyInfo& info) {
  info.x = PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  info.y = PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  info.z = 32767;
  const auto held = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
  if (held(SDL_CONTROLLER_BUTTON_A) || held(SDL_CONTROLLER_BUTTON_X)) info.buttons |= 1u;
  if (held(SDL_CONTROLLER_BUTTON_B) || held(SDL_CONTROLLER_BUTTON_Y)) info.buttons |= 2u;
}

}  // namespace

namespace detail {

void ResetJoysticks() {
  for (unsigned id = 0; id < kMaxJoysticks; ++id) Close(id);
}

}  // namespace detail

bool JoyGetPos(unsigned id, JoyInfo& info) {
  info = JoyInfo{};
  if (id >= kMaxJoysticks || !EnsureJoysticks()) return false;
  SDL_JoystickUpdate();
  if (g.open[id] != nullptr && !SDL_JoystickGetAttached(g.open[id])) Close(id);
  if (g.open[id] == nullptr) {
    const int device = DeviceFor(id);
    if (device < 0) return false;
    if (g.pads && SDL_IsGameController(device)) {
      g.pad[id] = SDL_GameControllerOpen(device);
      g.open[id] = g.pad[id] != nullptr ? SDL_GameControllerGetJoystick(g.pad[id]) : nullptr;
    }
    if (g.open[id] == nullptr) {
      g.pad[id] = nullptr;
      g.open[id] = SDL_JoystickOpen(device);
    }
    if (g.open[id] == nullptr) return false;
  }
  if (g.pad[id] != nullptr) {
    ReadPad(g.pad[id], info);
    return true;
  }
  SDL_Joystick* joy = g.open[id];
  info.x = AxisPosition(joy, 0);
  info.y = AxisPosition(joy, 1);
  info.z = AxisPosition(joy, 2);
  const int buttons = std::min(SDL_JoystickNumButtons(joy), 32);
  for (int b = 0; b < buttons; ++b)
    if (SDL_JoystickGetButton(joy, b) != 0) info.buttons |= 1u << b;
  return true;
}

}  // namespace plat
