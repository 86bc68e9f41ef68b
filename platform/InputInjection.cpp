// Test input pushed as SDL events; the message layer cannot tell it from
// a real keyboard.
#include "platform/InputInjection.h"

#include <array>

#include "platform/SdlSession.h"

namespace plat::inject {

namespace {

constexpr int kMaxJoysticks = 16;
// Indexed by the device index SDL gave at attach; null marks a slot without an open joystick.
std::array<SDL_Joystick*, kMaxJoysticks> g_joysticks{};

// 0 is no valid SDL window ID and stands for having no window.
Uint32 WindowId() {
  SDL_Window* window = detail::HostWindow();
  return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void PushWindowEvent(SDL_WindowEventID id) {
  detail::EnsureSdl();
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = static_cast<Uint8>(id);
  ev.window.windowID = WindowId();
  SDL_PushEvent(&ev);
}

// Null for an index out of range or detached, which makes the axis and button setters do nothing.
SDL_Joystick* Handle(int index) {
  return index >= 0 && index < kMaxJoysticks ? g_joysticks[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

bool Key(const char* key_name, bool down, bool repeat) {
  detail::EnsureSdl();
  // An unknown name gives SDL_SCANCODE_UNKNOWN, which KeyByNumber refuses.
  return KeyByNumber(SDL_GetScancodeFromName(key_name), down, repeat);
}

int KeyCount() { return SDL_NUM_SCANCODES; }

bool KeyByNumber(int number, bool down, bool repeat) {
  detail::EnsureSdl();
  if (number <= SDL_SCANCODE_UNKNOWN || number >= SDL_NUM_SCANCODES) return false;
  const auto scancode = static_cast<SDL_Scancode>(number);
  // SDL's scancode range has gaps; a number without a name is taken as no key.
  if (*SDL_GetScancodeName(scancode) == '\0') return false;
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.windowID = WindowId();
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.repeat = repeat ? 1 : 0;
  ev.key.keysym.scancode = scancode;
  // The key symbol follows from the scancode under the current keyboard layout, as for a real key
  // press.
  ev.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  // 1 means queued; an event dropped by a filter gives 0 and an error a negative value, both
  // reported as false. Pushing does not change the state SDL_GetKeyboardState shows.
  return SDL_PushEvent(&ev) == 1;
}

void MouseButton(int button, bool down) {
  detail::EnsureSdl();
  // Zeroed, so the click carries position 0, 0.
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.windowID = WindowId();
  ev.button.button = static_cast<Uint8>(button);
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.clicks = 1;
  SDL_PushEvent(&ev);
}

void Focus(bool gained) {
  PushWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void WindowClose() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }

void WindowExposed() { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }

void Quit() {
  detail::EnsureSdl();
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

namespace {

// SDL maps a virtual joystick of the game-controller type with its own
// virtual-controller layout (PadButton, PadAxis); any other type has no
// mapping and stays a plain joystick.
int Attach(SDL_JoystickType type, int axes, int buttons) {
  detail::EnsureSdl();
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return -1;
  const int index = SDL_JoystickAttachVirtual(type, axes, buttons, 0);
  if (index < 0 || index >= kMaxJoysticks) return -1;
  // Setting virtual axes and buttons takes an open joystick, so the handle is kept until
  // DetachJoystick.
  g_joysticks[static_cast<size_t>(index)] = SDL_JoystickOpen(index);
  return g_joysticks[static_cast<size_t>(index)] != nullptr ? index : -1;
}

}  // namespace

int AttachJoystick(int axes, int buttons) { return Attach(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons); }

int AttachPad() { return Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, padAxisCount, padButtonCount); }

void SetJoystickAxis(int index, int axis, int16_t value) {
  // SDL applies the value at its next joystick update, not at once.
  if (SDL_Joystick* joy = Handle(index)) SDL_JoystickSetVirtualAxis(joy, axis, value);
}

void SetJoystickButton(int index, int button, bool down) {
  if (SDL_Joystick* joy = Handle(index))
    SDL_JoystickSetVirtualButton(joy, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void DetachJoystick(int index) {
  int device = index;
  if (SDL_Joystick* joy = Handle(index)) {
    // Pads pulled out before it moved it up SDL's list.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joy);
    // Looks up the current device index by instance ID, which stays the same. With pads 0 and 1,
    // pulling out 0 moves the other to device 0; DetachJoystick(1) then finds it there and
    // detaches device 0. The ID has to be read before the handle is closed.
    for (int d = 0; d < SDL_NumJoysticks(); ++d)
      if (SDL_JoystickGetDeviceInstanceID(d) == instance) device = d;
    SDL_JoystickClose(joy);
    g_joysticks[static_cast<size_t>(index)] = nullptr;
  }
  SDL_JoystickDetachVirtual(device);
}

}  // namespace plat::inject
