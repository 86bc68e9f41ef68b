/*
 * Translates keys and joysticks into ControlInputs, one record per side, and maintains the
 * bindings and key names. ReadDevice picks the reader by controller type; the readers rebuild the
 * direction on each call as a horizontal part (0, 3 or 6) plus a vertical part (0, 1 or 2). Key
 * taps come from the latches that PumpMessages fills, so a pump has to come before the read. No
 * reader clears Forget: once ClearControlInputs has set it, it stays until other code resets the
 * record.
 */
#include "input/Controls.h"

#include <cstdio>

#include "input/Keys.h"
#include "platform/Win.h"

uint8_t KeyBindings[2][6];
TJoystickSettings JoystickSettings[2];
char KeyNames[256][KeyNameLength + 1];

namespace {

// One button's edges from its state this frame: Pressed only in the frame it
// goes down, Released only in the frame it comes up.
bool BoundKeyDown(uint8_t vk) {
  if (vk == 0) return false;
  // Taken before the test so that the tap is used up even when the key is down; a short-circuited
  // call would leave it for another read.
  const bool tapped = TakeKeyTap(vk);
  return KeyDown(vk) != 0 || tapped;
}

// Rows are rotations, columns the stick's left, right, up and down. In the direction code 6 is
// left, 3 right, 1 up and 2 down, so at 90 degrees pushing up gives 3, right. Each row keeps 3 and
// 6 on one axis and 1 and 2 on the other, which holds every sum within 0..8.
constexpr uint8_t JoyParts[4][4] = {
    {6, 3, 1, 2},  // none
    {1, 2, 3, 6},  // 90 degrees
    {3, 6, 2, 1},  // 180 degrees
    {2, 1, 6, 3},  // 270 degrees
};

constexpr uint32_t JoyLow = 16384;   // strictly below: left or up
constexpr uint32_t JoyHigh = 49152;  // strictly above: right or down

struct NamedKey {
  uint8_t code;
  const char* text;
};
constexpr NamedKey OtherKeyNames[] = {
    {0x03, "Break"},       {0x0C, "Clear"},        {0x13, "Pause"},        {0x14, "Caps Lock"},
    {0x1B, "Escape"},      {0x21, "Page Up"},      {0x22, "Page Down"},    {0x23, "End"},
    {0x24, "Home"},        {0x25, "LEFT"},         {0x26, "UP"},           {0x27, "RIGHT"},
    {0x28, "DOWN"},        {0x29, "Select"},       {0x2B, "Execute"},      {0x2C, "Print Scrn"},
    {0x2D, "Insert"},      {0x2F, "Help"},         {0x5B, "Left Win"},     {0x5C, "Right Win"},
    {0x5D, "Menu"},        {0x5F, "Sleep"},        {0x6C, "Numpad ,"},     {0x90, "Num Lock"},
    {0x91, "Scroll Lock"}, {0xA0, "Left Shift"},   {0xA1, "Right Shift"},  {0xA2, "Left Ctrl"},
    {0xA3, "Right Ctrl"},  {0xA4, "Left Alt"},     {0xA5, "Right Alt"},    {0xA6, "Back"},
    {0xA7, "Forward"},     {0xA8, "Refresh"},      {0xA9, "Stop"},         {0xAA, "Search"},
    {0xAB, "Favourites"},  {0xAC, "Web Home"},     {0xAD, "Mute"},         {0xAE, "Volume Down"},
    {0xAF, "Volume Up"},   {0xB0, "Next Track"},   {0xB1, "Prev Track"},   {0xB2, "Media Stop"},
    {0xB3, "Play"},        {0xB4, "Mail"},         {0xBA, "Semicolon"},    {0xBB, "="},
    {0xBC, ","},           {0xBD, "-"},            {0xBE, "."},            {0xBF, "Slash"},
    {0xC0, "Backquote"},   {0xDB, "Open Brkt"},    {0xDC, "Backslash"},    {0xDD, "Close Brkt"},
    {0xDE, "Apostrophe"},  {0xE2, "Extra Key"},
};

}  // namespace

void ReadKeyboard(int side, int set) {
  TControlInput& in = ControlInputs[side];
  const uint8_t* keys = KeyBindings[set - 1];
  // All four keys are read before any is chosen, so the tap of a key that loses to its opposite is
  // used up as well.
  const bool minus_x = BoundKeyDown(keys[kbMinusX]);
  const bool plus_x = BoundKeyDown(keys[kbPlusX]);
  const bool minus_y = BoundKeyDown(keys[kbMinusY]);
  const bool plus_y = BoundKeyDown(keys[kbPlusY]);
  in.Dir = 0;
  // Left wins over right and up over down when both are held. Left with down gives 6 + 2 = 8.
  if (minus_x)
    in.Dir = 6;
  else if (plus_x)
    in.Dir = 3;
  if (minus_y)
    in.Dir += 1;
  else if (plus_y)
    in.Dir += 2;
  const uint8_t kick = keys[kbKick], pass = keys[kbPass];
  // The test for 0 keeps an empty binding from reading entry 0 of the key table.
  in.KickDown = kick != 0 && KeyDown(kick) != 0;
  in.KickTapped = kick != 0 && TakeKeyTap(kick);
  in.PassDown = pass != 0 && KeyDown(pass) != 0;
  in.PassTapped = pass != 0 && TakeKeyTap(pass);
}

void ReadJoystick(int side, int id) {
  // Default settings for an id outside the two configured sticks, so the table is not indexed out
  // of range.
  static const TJoystickSettings Plain;
  const TJoystickSettings& device = id == 0 || id == 1 ? JoystickSettings[id] : Plain;
  TControlInput& in = ControlInputs[side];
  in.Dir = 0;
  // A stick has no latch to report short presses, so its buttons show through the Down fields
  // alone.
  in.KickTapped = in.PassTapped = false;
  plat::JoyInfo info;
  // No joystick: no direction, and the buttons stay as they were (held
  // ones held, without an edge).
  if (!plat::JoyGetPos(static_cast<unsigned>(id), info)) return;
  // Rotation 1..4 becomes row 0..3; other values read as unrotated.
  const int rot = device.Rotation >= 1 && device.Rotation <= 4 ? device.Rotation - 1 : 0;
  const uint8_t* parts = JoyParts[rot];
  // With rotation 2, a stick pushed left and down gives 1 + 6 = 7, left and up. Positions from
  // JoyLow to JoyHigh inclusive add nothing.
  if (info.x < JoyLow)
    in.Dir = parts[0];
  else if (info.x > JoyHigh)
    in.Dir = parts[1];
  if (info.y < JoyLow)
    in.Dir += parts[2];
  else if (info.y > JoyHigh)
    in.Dir += parts[3];
  const auto buttons = static_cast<uint8_t>(info.buttons & 0xFF);
  // The settings are bit masks, so one button in the mask being down is enough.
  in.KickDown = (buttons & device.KickButtons) != 0;
  in.PassDown = (buttons & device.PassButtons) != 0;
}

void ReadDevice(int side, uint8_t controller_type) {
  switch (controller_type) {
    case ctKeys1: ReadKeyboard(side, 1); break;
    case ctKeys2: ReadKeyboard(side, 2); break;
    case ctJoystick1: ReadJoystick(side, 0); break;
    case ctJoystick2: ReadJoystick(side, 1); break;
    // Everything is emptied except Forget, so a loss of focus is still reported for a side without
    // a device.
    default: ControlInputs[side] = TControlInput{.Forget = ControlInputs[side].Forget}; break;
  }
}

// The options' order differs from the slot order: choice[0], Up, lands in slot 2, while Left,
// choice[2], lands in slot 0.
void SetKeyBindings(int set, const int16_t choice[6]) {
  uint8_t* keys = KeyBindings[set - 1];
  const auto code = [&](int i) { return static_cast<uint8_t>(static_cast<uint16_t>(choice[i]) & 0xFF); };
  keys[kbMinusY] = code(0);  // Up
  keys[kbPlusY] = code(1);   // Down
  keys[kbMinusX] = code(2);  // Left
  keys[kbPlusX] = code(3);   // Right
  keys[kbKick] = code(4);
  keys[kbPass] = code(5);
}

// Stores button masks, 1 for the first button and 2 for the second. Values other than 2 for
// buttons select the first layout, and a rotation outside 1..4 becomes 1.
void SetJoystickOptions(TJoystickSettings& stick, int32_t buttons, int32_t rotation) {
  if (buttons == 2) {  // "1-Pass 2-Kick"
    stick.KickButtons = 2;
    stick.PassButtons = 1;
  } else {  // "1-Kick 2-Pass"
    stick.KickButtons = 1;
    stick.PassButtons = 2;
  }
  stick.Rotation = static_cast<uint8_t>(rotation >= 1 && rotation <= 4 ? rotation : 1);
}

void BuildKeyNames() {
  for (int code = 0; code < 256; ++code) {
    // Letters and digits keep this entry, as their key codes equal their character codes; code 0
    // becomes an empty name.
    KeyNames[code][0] = static_cast<char>(code);
    KeyNames[code][1] = '\0';
  }
  const auto name = [](int code, const char* text) {
    // Cuts a name longer than KeyNameLength and still terminates it.
    std::snprintf(KeyNames[code], sizeof KeyNames[code], "%s", text);
  };
  name(0x08, "Backspace");
  name(0x09, "Tab");
  name(0x0D, "Return");
  name(0x10, "Shift");
  name(0x11, "Control");
  name(0x12, "Alt");
  name(0x20, "Space");
  name(0x2E, "Delete");
  for (int n = 0; n <= 9; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "Numpad %d", n);
    name(0x60 + n, text);
  }
  name(0x6A, "Numpad Mul");
  name(0x6B, "Numpad Add");
  name(0x6D, "Numpad Sub");
  name(0x6E, "Numpad .");
  name(0x6F, "Numpad Div");
  // The rest of a PC keyboard, so that no key shows as a stray character
  // (the arrows' own codes are "%&'(") or as nothing. Punctuation the font
  // has no glyph for goes by words.
  for (const auto& [code, text] : OtherKeyNames) name(code, text);
  for (int n = 1; n <= 24; ++n) {
    char text[8];
    std::snprintf(text, sizeof text, "F%d", n);
    // F1 is 0x70, so F12 lands on 0x7B and F24 on 0x87.
    name(0x70 + n - 1, text);
  }
}

// Differs from ResetControls in setting Forget, which tells a lost focus from a plain reset.
void ClearControlInputs() {
  for (TControlInput& in : ControlInputs) in = TControlInput{.Forget = true};
}
