// Real device input for tests: SDL events pushed into SDL's own queue, so
// they travel the whole path from SDL to the game's messages. Keys are
// named as SDL names them ("A", "Left Shift", "Keypad 5", "F13").
#pragma once
#include <cstdint>

namespace plat::inject {

// False when SDL does not know the name.
bool Key(const char* key_name, bool down, bool repeat = false);
// Every key of the keyboard by number, 1 .. KeyCount() - 1; false for a
// number no key has.
int KeyCount();
bool KeyByNumber(int number, bool down, bool repeat = false);
// 1 left, 2 middle, 3 right, 4 and 5 the extra buttons.
void MouseButton(int button, bool down);
void Focus(bool gained);
void WindowClose();
void Quit();
void WindowExposed();

// A virtual joystick; its device index (the game's joystick id), or -1.
// Later calls name it by that index even after a pad before it is gone.
// A plain joystick: read by its raw axes and buttons.
int AttachJoystick(int axes, int buttons);
// A pad SDL's game-controller mapping knows, as a common pad plugged in:
// its buttons and axes numbered as below for the two calls that follow.
int AttachPad();
enum PadButton : int {
  padA, padB, padX, padY, padBack, padGuide, padStart, padLeftStick, padRightStick,
  padLeftShoulder, padRightShoulder, padUp, padDown, padLeft, padRight, padButtonCount
};
enum PadAxis : int { padLeftX, padLeftY, padRightX, padRightY, padLeftTrigger, padRightTrigger, padAxisCount };
void SetJoystickAxis(int index, int axis, int16_t value);
void SetJoystickButton(int index, int button, bool down);
void DetachJoystick(int index);

}  // namespace plat::inject
