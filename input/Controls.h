// Filling the control records from the devices: the two keyboard key sets
// and the two joysticks give the same eight-way direction and two buttons
// with press and release edges (a computer side is filled by the computer
// controller in the simulation). Also the key bindings and the key names
// the redefinition screens show.
#pragma once
#include <cstdint>

#include "input/Control.h"

// Slots of a key set, as the keyboard reader uses them.
constexpr int kbMinusX = 0;
constexpr int kbPlusX = 1;
constexpr int kbMinusY = 2;
constexpr int kbPlusY = 3;
constexpr int kbKick = 4;
constexpr int kbPass = 5;

// Two sets of six virtual-key codes; 0 is an empty binding, never down.
extern uint8_t KeyBindings[2][6];

// How each of the two joysticks is read, from the options: its rotation
// and which of its buttons kick and pass. The stick's own, whichever side
// it plays for: nothing of the match.
struct TJoystickSettings {
  uint8_t Rotation = 1;  // 1..4
  uint8_t KickButtons = 1, PassButtons = 2;
};
extern TJoystickSettings JoystickSettings[2];

// Short names of the virtual keys, indexed by key code.
constexpr int KeyNameLength = 23;
extern char KeyNames[256][KeyNameLength + 1];

// Reads ControlInputs[side] from the side's device by its controller type:
// key set 1 or 2, joystick 0 or 1 (with the stick's rotation and button
// layout). A computer side or one without a controller reads nothing.
void ReadDevice(int side, uint8_t controller_type);
// set is 1 or 2.
void ReadKeyboard(int side, int set);
// id is 0 or 1.
void ReadJoystick(int side, int id);

// Copies one key set from the options' six words in the order Up, Down,
// Left, Right, Kick, Pass (the low byte is the key code). set is 1 or 2.
void SetKeyBindings(int set, const int16_t choice[6]);

// Joystick options: buttons 1 "1-Kick 2-Pass" or 2 "1-Pass 2-Kick",
// rotation 1..4 ("none", "90 degrees", "180 degrees", "270 degrees").
void SetJoystickOptions(TJoystickSettings& stick, int32_t buttons, int32_t rotation);

// Fills KeyNames: every code as its own character, then the named keys.
void BuildKeyNames();

// When the program loses the focus no button may stay held: both sides'
// input is cleared and marked, so the simulation drops what the sides held
// (direction, buttons, trapping) at its next frame without a release.
void ClearControlInputs();
