// Control records from key sets and joysticks: directions, button edges,
// rotations, bindings from the options and the key names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/Controls.h"
#include "input/Keys.h"
#include "platform/InputInjection.h"
#include "platform/Win.h"
#include "sim/PlayerControl.h"
#include "sim/World.h"

namespace {

// Key set 1 on A/D/W/S with Space kick and Enter pass; set 2 on the arrows.
constexpr int16_t Set1[6] = {'W', 'S', 'A', 'D', 0x20, 0x0D};
// Same order as set 1: up, down, left and right arrows, then Control to kick and Shift to pass.
constexpr int16_t Set2[6] = {0x26, 0x28, 0x25, 0x27, 0x11, 0x10};

// Input goes in two steps: a read fills ControlInputs for a side, then Take carries it into that
// side's record in Controls. The helpers do both, so one call stands for one frame, and the edges
// a test sees depend on how many calls came before.
class ControlsTest : public ::testing::Test {
 protected:
  // Key state, records and bindings are global, so each test starts from a reset and then binds
  // both sets again.
  void SetUp() override {
    ResetKeyState();
    ResetControls();
    SetKeyBindings(1, Set1);
    SetKeyBindings(2, Set2);
  }
  // Joystick settings are put back to their defaults here because the joystick tests change
  // rotation and button layout.
  void TearDown() override {
    ResetKeyState();
    for (TJoystickSettings& s : JoystickSettings) s = TJoystickSettings{};
  }
  // The device read, then the side's record takes it as a match frame does.
  static void Take(int side, bool person = true) {
    // The old held state is dropped before the new input is taken, so a button that is down in the
    // new reading counts as a fresh press. The flag is cleared afterwards whether or not a person
    // plays the side, and so acts once.
    if (ControlInputs[side].Forget) DropHeldInput(Controls[side]);
    if (person) TakeInput(Controls[side], ControlInputs[side]);
    ControlInputs[side].Forget = false;
  }
  // Sides count from 0 and key sets from 1. Either side can read either set.
  static void Keyboard(int side, int set) {
    ReadKeyboard(side, set);
    Take(side);
  }
  // The test for a person is a range check, so it relies on the two key sets and the two joysticks
  // having neighbouring type values. For other types the read is still called but the record is
  // not touched.
  static void Device(int side) {
    ReadDevice(side, Controls[side].ControllerType);
    const uint8_t type = Controls[side].ControllerType;
    Take(side, type >= ctKeys1 && type <= ctJoystick2);
  }
  static void Joystick(int side, int id) {
    ReadJoystick(side, id);
    Take(side);
  }
  // The keys given replace those held before, as the state is reset first. They are written
  // straight into KeyState, without the key messages that a real press would bring.
  static void Hold(std::initializer_list<int> keys) {
    ResetKeyState();
    for (int k : keys) KeyState[k] = 1;
  }
};

TEST_F(ControlsTest, BindingsComeFromTheOptionsOrderUpDownLeftRightKickPass) {
  // Set 1 is stored at index 0, so the set number is one more than its place in KeyBindings.
  EXPECT_EQ(KeyBindings[0][kbMinusY], 'W');
  EXPECT_EQ(KeyBindings[0][kbPlusY], 'S');
  EXPECT_EQ(KeyBindings[0][kbMinusX], 'A');
  EXPECT_EQ(KeyBindings[0][kbPlusX], 'D');
  EXPECT_EQ(KeyBindings[0][kbKick], 0x20);
  EXPECT_EQ(KeyBindings[0][kbPass], 0x0D);
  // Only the low byte of the stored word is the key code.
  const int16_t high[6] = {0x0141, 0x0242, 0x0343, 0x0444, 0x0545, 0x0646};
  SetKeyBindings(2, high);
  EXPECT_EQ(KeyBindings[1][kbMinusY], 0x41);
  EXPECT_EQ(KeyBindings[1][kbPass], 0x46);
}

TEST_F(ControlsTest, KeyboardDirectionsAndAxisPriorities) {
  // The direction is the sum of two parts: 3 for right or 6 for left, plus 1 for up or 2 for down.
  // Right and up give 3 + 1 = 4, left and down 6 + 2 = 8, and 0 means no direction.
  struct Case {
    std::initializer_list<int> keys;
    uint8_t dir;
  } cases[] = {
      {{}, 0},
      {{'A'}, 6},
      {{'D'}, 3},
      {{'W'}, 1},
      {{'S'}, 2},
      {{'D', 'W'}, 4},
      {{'D', 'S'}, 5},
      {{'A', 'W'}, 7},
      {{'A', 'S'}, 8},
      {{'A', 'D'}, 6},            // both x keys: minus x wins
      {{'W', 'S'}, 1},            // both y keys: minus y wins
      {{'A', 'D', 'W', 'S'}, 7},  // all four
      {{0x25, 0x28}, 0},          // set 2's keys do not drive set 1
  };
  for (const Case& c : cases) {
    Hold(c.keys);
    Keyboard(0, 1);
    EXPECT_EQ(Controls[0].Dir, c.dir) << "case with " << c.keys.size() << " keys, expected " << int(c.dir);
  }
}

TEST_F(ControlsTest, KeyboardButtonEdgesLastOneFrame) {
  // Kick held three frames, then released; pass untouched.
  struct Frame {
    // Whether the kick key is down in this frame. The three flags after it are what the record
    // must show once the frame is read.
    bool down;
    bool pressed, held, released;
  } frames[] = {
      {true, true, true, false},   {true, false, true, false},   {true, false, true, false},
      {false, false, false, true}, {false, false, false, false},
  };
  for (const Frame& f : frames) {
    // Both arms name the list type because a bare brace list can't be an operand of the
    // conditional operator.
    Hold(f.down ? std::initializer_list<int>{0x20} : std::initializer_list<int>{});
    Keyboard(1, 1);
    EXPECT_EQ(Controls[1].KickPressed, f.pressed);
    EXPECT_EQ(Controls[1].KickHeld, f.held);
    EXPECT_EQ(Controls[1].KickReleased, f.released);
    EXPECT_FALSE(Controls[1].PassPressed || Controls[1].PassHeld || Controls[1].PassReleased);
  }
  // The pass button has edges of its own.
  Hold({0x0D});
  Keyboard(1, 1);
  EXPECT_TRUE(Controls[1].PassPressed && Controls[1].PassHeld);
  // With no keys held, the next read must turn the held pass button into a release.
  Hold({});
  Keyboard(1, 1);
  EXPECT_TRUE(Controls[1].PassReleased);
  EXPECT_FALSE(Controls[1].PassHeld);
}

// Kick key messages as the pump records them between frames: each frame
// is the messages that came since the last, then the frame's reading.
TEST_F(ControlsTest, AKeyPressShorterThanAFrameReachesTheRecordOnce) {
  enum Msg { Down, Repeat, Up };
  // One frame: the messages that arrive before its reading, and the kick flags expected after it.
  struct Frame {
    std::vector<Msg> messages;
    bool pressed, held, released;
  };
  // In the case of a release and a new press inside one frame, the second frame shows the release
  // alone, although the key ends it down. The press follows in the third frame, which has no
  // message of its own. A single tap likewise spreads over two frames: pressed and held, then
  // released.
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  } cases[] = {
      {"tap inside one frame",
       {{{Down, Up}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
      {"held with repeats counts once",
       {{{Down}, true, true, false},
        {{Repeat}, false, true, false},
        {{Repeat, Repeat}, false, true, false},
        {{Repeat, Up}, false, false, true},
        {{}, false, false, false}}},
      {"let go and pressed again inside one frame: the release, then the press",
       {{{Down}, true, true, false},
        {{Up, Down}, false, false, true},
        {{}, true, true, false},
        {{Up}, false, false, true}}},
      {"two taps inside one frame are one",
       {{{Down, Up, Down, Up}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetKeyState();
    // The records are reset as well as the keys, so that no held button from the case before can
    // hide a press edge.
    ResetControls();
    int n = 0;
    for (const Frame& f : c.frames) {
      // The order matters: the latches age first, then the frame's messages come in, and the
      // reading is last, so it sees what arrived since the previous reading.
      AgeKeyLatches();
      // Down and Repeat both report the key as down; the last argument tells a keyboard repeat
      // from a real press.
      for (Msg m : f.messages) RecordKeyMessage(0x20, m != Up, m == Repeat);
      Keyboard(0, 1);
      EXPECT_EQ(Controls[0].KickPressed, f.pressed) << "frame " << n;
      EXPECT_EQ(Controls[0].KickHeld, f.held) << "frame " << n;
      EXPECT_EQ(Controls[0].KickReleased, f.released) << "frame " << n;
      ++n;
    }
  }
  // A direction tap moves for one frame; a tap on the losing key of an
  // axis is not left over for when the winning key is let go.
  ResetKeyState();
  // Both keys of the x axis are tapped and let go before any reading. Left wins the first one,
  // giving 6.
  RecordKeyMessage('A', true, false);
  RecordKeyMessage('A', false, false);
  RecordKeyMessage('D', true, false);
  RecordKeyMessage('D', false, false);
  Keyboard(0, 1);
  EXPECT_EQ(Controls[0].Dir, 6);
  // No messages and no ageing come between the two readings, so the first must have used up the
  // tap on D as well. Were it left over, this one would give 3.
  Keyboard(0, 1);
  EXPECT_EQ(Controls[0].Dir, 0);
}

TEST_F(ControlsTest, AnEmptyBindingIsNeverDown) {
  const int16_t empty[6] = {0, 0, 0, 0, 0, 0};
  SetKeyBindings(1, empty);
  // Key code 0 is marked as down on purpose. A reader that looked up an empty binding like any
  // other would find all six keys held and report direction 7 with both buttons.
  Hold({0});
  Keyboard(0, 1);
  EXPECT_EQ(Controls[0].Dir, 0);
  EXPECT_FALSE(Controls[0].KickHeld);
  EXPECT_FALSE(Controls[0].PassHeld);
}

TEST_F(ControlsTest, ReadDeviceDispatchesByControllerType) {
  // The sides are crossed with the sets, side 0 on set 2 and side 1 on set 1. A read that chose
  // the set by the side's number would swap the two directions.
  Controls[0].ControllerType = ctKeys2;
  Controls[1].ControllerType = ctKeys1;
  Hold({0x27, 'A'});  // set 2 right, set 1 left
  Device(0);
  Device(1);
  EXPECT_EQ(Controls[0].Dir, 3);
  EXPECT_EQ(Controls[1].Dir, 6);
  // The computer's record is left to it, and so is one without a controller.
  for (uint8_t type : {ctComputer, ctNone}) {
    Controls[0].ControllerType = type;
    // The value 8 is a mark. The keys from above are still held and would give 3 or 6 if either
    // set were read.
    Controls[0].Dir = 8;
    Device(0);
    EXPECT_EQ(Controls[0].Dir, 8) << int(type);
  }
}

TEST_F(ControlsTest, AMissingJoystickGivesNoInputButKeepsHeldButtons) {
  Controls[0].ControllerType = ctJoystick2;
  Controls[0].Dir = 4;
  Controls[0].KickPressed = Controls[0].PassReleased = true;
  Controls[0].KickHeld = true;
  // The device side must agree with the record's held kick; the missing joystick then brings no
  // change, and the button is neither released nor pressed anew.
  ControlInputs[0].KickDown = true;  // as the last read found it
  Joystick(0, 15);  // nothing attached there
  EXPECT_EQ(Controls[0].Dir, 0);
  EXPECT_FALSE(Controls[0].KickPressed);
  EXPECT_FALSE(Controls[0].PassReleased);
  EXPECT_TRUE(Controls[0].KickHeld);
}

TEST_F(ControlsTest, LosingTheFocusLeavesNoButtonHeld) {
  // Both records are filled with a direction, held buttons and edges, so that whatever survives
  // the clearing shows. LastDir is meant to survive and gets a value of its own, 4.
  for (TControl& c : Controls) {
    c.Dir = 5;
    c.KickPressed = c.KickHeld = c.PassPressed = c.PassHeld = c.Trapping = true;
    c.LastDir = 4;
  }
  ClearControlInputs();
  // Taking the input for both sides carries the clearing into the records, as the next frame
  // would.
  Take(0);
  Take(1);
  for (const TControl& c : Controls) {
    EXPECT_EQ(c.Dir, 0);
    EXPECT_FALSE(c.KickPressed || c.KickHeld || c.PassPressed || c.PassHeld || c.Trapping);
    EXPECT_EQ(c.LastDir, 4);
  }
  // A key still down when the focus comes back presses again.
  Hold({0x20});
  // The held state was dropped, so the key counts as newly pressed even though the kick was held
  // before the focus went.
  Keyboard(0, 1);
  EXPECT_TRUE(Controls[0].KickPressed);
}

TEST_F(ControlsTest, JoystickOptionsGiveButtonsAndRotation) {
  TJoystickSettings c{};
  // The button values are bit masks, 1 for the first button and 2 for the second. Layout 1 kicks
  // with the first and passes with the second, and layout 2 swaps them.
  SetJoystickOptions(c, 1, 3);
  EXPECT_EQ(c.KickButtons, 1);
  EXPECT_EQ(c.PassButtons, 2);
  EXPECT_EQ(c.Rotation, 3);
  SetJoystickOptions(c, 2, 4);
  EXPECT_EQ(c.KickButtons, 2);
  EXPECT_EQ(c.PassButtons, 1);
  EXPECT_EQ(c.Rotation, 4);
}

// A virtual joystick drives the real path from the device to the record.
class ControlsJoystickTest : public ControlsTest {
 protected:
  // The attached device's id, or negative when there is none; TearDown uses this to decide whether
  // there is a device to detach.
  int joy = -1;
  void SetUp() override {
    ControlsTest::SetUp();
    joy = plat::inject::AttachJoystick(2, 2);
    // A machine that can't make a virtual joystick skips the test. A joystick with an id past 1 is
    // a failure, since the key sets and joystick types cover just two.
    if (joy < 0) GTEST_SKIP() << "no virtual joystick";
    ASSERT_LT(joy, 2) << "the game reads joysticks 0 and 1";
  }
  void TearDown() override {
    if (joy >= 0) plat::inject::DetachJoystick(joy);
    ControlsTest::TearDown();
  }
  // Positions 0..65535 as the game reads them.
  void Stick(int32_t x, int32_t y) {
    // The injected axis is signed, so the middle moves from 32768 to 0: position 0 becomes -32768
    // and 65535 becomes 32767.
    plat::inject::SetJoystickAxis(joy, 0, static_cast<int16_t>(x - 32768));
    plat::inject::SetJoystickAxis(joy, 1, static_cast<int16_t>(y - 32768));
  }
  uint8_t Read(uint8_t rotation) {
    // The rotation is set before the read, which applies it. The result goes to side 0 whatever
    // the joystick's id.
    JoystickSettings[joy].Rotation = rotation;
    Joystick(0, joy);
    return Controls[0].Dir;
  }
};

TEST_F(ControlsJoystickTest, ThresholdsAreStrict) {
  // The limits are a quarter and three quarters of the range, and a position exactly on one still
  // counts as centred: 16384 gives 0 and 16383 gives left; 49152 gives 0 and 49153 gives right.
  struct Case {
    int32_t x, y;
    uint8_t dir;
  } cases[] = {
      {32768, 32768, 0}, {16384, 32768, 0}, {16383, 32768, 6}, {49152, 32768, 0}, {49153, 32768, 3},
      {32768, 16384, 0}, {32768, 16383, 1}, {32768, 49152, 0}, {32768, 49153, 2}, {0, 0, 7},
      {65535, 65535, 5}, {65535, 0, 4},     {0, 65535, 8},
  };
  for (const Case& c : cases) {
    Stick(c.x, c.y);
    EXPECT_EQ(Read(1), c.dir) << c.x << ", " << c.y;
  }
}

TEST_F(ControlsJoystickTest, FourRotations) {
  constexpr int32_t L = 0, C = 32768, H = 65535;
  // Rotation 1 leaves the stick as it is, 2 turns it a quarter clockwise, 3 a half turn and 4 a
  // quarter anticlockwise. Left (6) thus becomes up (1), right (3) and down (2) in turn, and the
  // diagonals turn with it: up and left (7) becomes up and right (4).
  struct Case {
    int32_t x, y;
    uint8_t dir[4];  // rotations 1..4
  } cases[] = {
      {L, C, {6, 1, 3, 2}},  // left
      {H, C, {3, 2, 6, 1}},  // right
      {C, L, {1, 3, 2, 6}},  // up
      {C, H, {2, 6, 1, 3}},  // down
      {L, L, {7, 4, 5, 8}},  // up and left
      {H, H, {5, 8, 7, 4}},  // down and right
  };
  for (const Case& c : cases) {
    Stick(c.x, c.y);
    for (uint8_t r = 1; r <= 4; ++r)
      EXPECT_EQ(Read(r), c.dir[r - 1]) << c.x << ", " << c.y << " rotation " << int(r);
  }
}

TEST_F(ControlsJoystickTest, BothButtonLayoutsAndEdges) {
  Stick(32768, 32768);
  for (int layout = 1; layout <= 2; ++layout) {
    // The second layout starts from a clean record, so its first press is an edge again. The
    // options are set after the reset.
    ResetControls();
    SetJoystickOptions(JoystickSettings[joy], layout, 1);
    // The button numbers count from 0, so layout 1 has its kick on button 0, the mask 1. The other
    // button, 1 - kick_button, is the pass.
    const int kick_button = layout == 1 ? 0 : 1;
    plat::inject::SetJoystickButton(joy, kick_button, true);
    Joystick(0, joy);
    EXPECT_TRUE(Controls[0].KickPressed);
    EXPECT_TRUE(Controls[0].KickHeld);
    EXPECT_FALSE(Controls[0].PassHeld);
    Joystick(0, joy);
    EXPECT_FALSE(Controls[0].KickPressed);
    EXPECT_TRUE(Controls[0].KickHeld);
    plat::inject::SetJoystickButton(joy, kick_button, false);
    // Both buttons change between the same two readings, so one frame must show the kick's release
    // together with the pass's press.
    plat::inject::SetJoystickButton(joy, 1 - kick_button, true);
    Joystick(0, joy);
    EXPECT_TRUE(Controls[0].KickReleased);
    EXPECT_FALSE(Controls[0].KickHeld);
    EXPECT_TRUE(Controls[0].PassPressed);
    plat::inject::SetJoystickButton(joy, 1 - kick_button, false);
    Joystick(0, joy);
    EXPECT_TRUE(Controls[0].PassReleased);
    EXPECT_FALSE(Controls[0].KickReleased);
  }
}

// Pads SDL knows by their game-controller mapping: the left stick or the
// d-pad steer, A or X is the first button, B or Y the second, and nothing
// else of the pad counts.
class ControlsPadTest : public ControlsTest {
 protected:
  // The ids of the pads still plugged in, which TearDown detaches. A test that detaches one itself
  // must take it off this list.
  std::vector<int> pads;
  void SetUp() override {
    ControlsTest::SetUp();
    plat::JoyInfo info;
    // A real joystick at id 0 would push the virtual pads to other ids, and the tests need them at
    // 0 and 1.
    if (plat::JoyGetPos(0, info)) GTEST_SKIP() << "a real joystick is plugged in";
  }
  void TearDown() override {
    for (int pad : pads) plat::inject::DetachJoystick(pad);
    ControlsTest::TearDown();
  }
  // Gives back the new pad's id, or a negative number if none could be made; in that case nothing
  // is kept for TearDown.
  int Plug() {
    const int pad = plat::inject::AttachPad();
    if (pad >= 0) pads.push_back(pad);
    return pad;
  }
  // Puts each axis at 0 and each button up, the ones that should not count included, so no case
  // hands its input on to the next.
  static void Release(int pad) {
    for (int a = 0; a < plat::inject::padAxisCount; ++a) plat::inject::SetJoystickAxis(pad, a, 0);
    for (int b = 0; b < plat::inject::padButtonCount; ++b) plat::inject::SetJoystickButton(pad, b, false);
  }
};

TEST_F(ControlsPadTest, SticksDpadAndButtonsMakeTheRecord) {
  using namespace plat::inject;
  const int pad = Plug();
  // This covers both a failed attach, which gives a negative id, and a pad that did not become the
  // first joystick.
  if (pad != 0) GTEST_SKIP() << "no virtual pad";
  struct Axis {
    int axis;
    int16_t value;
  };
  // The d-pad overrides the stick on an axis they both move, while the other axis still adds its
  // part: stick right with d-pad up is 3 + 1 = 4, but stick right with d-pad left is 6. Axis
  // values are signed here, so -16384 is position 16384 of the joystick tests and still centred,
  // and -16385 is the first that counts as left.
  struct Case {
    const char* what;
    std::vector<Axis> axes;
    std::vector<int> buttons;
    uint8_t dir;
    bool kick, pass;
  } cases[] = {
      {"centred", {}, {}, 0, false, false},
      {"stick left", {{padLeftX, -32768}}, {}, 6, false, false},
      {"stick right", {{padLeftX, 32767}}, {}, 3, false, false},
      {"stick up", {{padLeftY, -32768}}, {}, 1, false, false},
      {"stick down", {{padLeftY, 32767}}, {}, 2, false, false},
      {"stick up left", {{padLeftX, -32768}, {padLeftY, -32768}}, {}, 7, false, false},
      {"stick up right", {{padLeftX, 32767}, {padLeftY, -32768}}, {}, 4, false, false},
      {"stick down left", {{padLeftX, -32768}, {padLeftY, 32767}}, {}, 8, false, false},
      {"stick down right", {{padLeftX, 32767}, {padLeftY, 32767}}, {}, 5, false, false},
      // The dead zone is the joystick's: half the stick's travel.
      {"left, just inside the dead zone", {{padLeftX, -16384}}, {}, 0, false, false},
      {"left, just past it", {{padLeftX, -16385}}, {}, 6, false, false},
      {"right, just inside", {{padLeftX, 16384}}, {}, 0, false, false},
      {"right, just past", {{padLeftX, 16385}}, {}, 3, false, false},
      {"up, just inside", {{padLeftY, -16384}}, {}, 0, false, false},
      {"down, just past", {{padLeftY, 16385}}, {}, 2, false, false},
      {"d-pad up", {}, {padUp}, 1, false, false},
      {"d-pad down", {}, {padDown}, 2, false, false},
      {"d-pad left", {}, {padLeft}, 6, false, false},
      {"d-pad right", {}, {padRight}, 3, false, false},
      {"d-pad up and left", {}, {padUp, padLeft}, 7, false, false},
      {"stick right, d-pad up", {{padLeftX, 32767}}, {padUp}, 4, false, false},
      {"stick right, d-pad left: the d-pad wins", {{padLeftX, 32767}}, {padLeft}, 6, false, false},
      {"A", {}, {padA}, 0, true, false},
      {"X", {}, {padX}, 0, true, false},
      {"B", {}, {padB}, 0, false, true},
      {"Y", {}, {padY}, 0, false, true},
      {"A and B", {}, {padA, padB}, 0, true, true},
      {"other buttons", {},
       {padBack, padGuide, padStart, padLeftStick, padRightStick, padLeftShoulder, padRightShoulder}, 0, false,
       false},
      {"right stick and triggers",
       {{padRightX, -32768}, {padRightY, -32768}, {padLeftTrigger, 32767}, {padRightTrigger, 32767}}, {}, 0,
       false, false},
      {"stick down left with A", {{padLeftX, -32768}, {padLeftY, 32767}}, {padA}, 8, true, false},
  };
  for (const Case& c : cases) {
    // Each case begins with a reading of the released pad, which turns a button held from the case
    // before into a release.
    Release(pad);
    Joystick(0, pad);  // everything let go first, so a press is an edge
    for (const Axis& a : c.axes) SetJoystickAxis(pad, a.axis, a.value);
    for (int b : c.buttons) SetJoystickButton(pad, b, true);
    Joystick(0, pad);
    EXPECT_EQ(Controls[0].Dir, c.dir) << c.what;
    EXPECT_EQ(Controls[0].KickPressed, c.kick) << c.what;
    EXPECT_EQ(Controls[0].PassPressed, c.pass) << c.what;
  }
}

TEST_F(ControlsPadTest, PadsPluggedInDuringPlayAreJoysticksOneAndTwo) {
  using namespace plat::inject;
  Controls[0].ControllerType = ctJoystick1;
  Controls[1].ControllerType = ctJoystick2;
  // Both sides are read before any pad exists, so the pads below have to be found by a side that
  // has already read nothing.
  Device(0);
  Device(1);
  EXPECT_EQ(Controls[0].Dir, 0);

  const int first = Plug();
  if (first != 0) GTEST_SKIP() << "no virtual pad";
  SetJoystickAxis(first, padLeftX, -32768);
  Device(0);
  EXPECT_EQ(Controls[0].Dir, 6);
  Device(1);
  EXPECT_EQ(Controls[1].Dir, 0) << "no second pad yet";

  const int second = Plug();
  // The first pad worked, so a second one with another id is a failure and no longer a reason to
  // skip.
  ASSERT_EQ(second, 1);
  SetJoystickButton(second, padRight, true);
  SetJoystickButton(second, padB, true);
  Device(1);
  EXPECT_EQ(Controls[1].Dir, 3);
  EXPECT_TRUE(Controls[1].PassPressed);
  Device(0);
  EXPECT_EQ(Controls[0].Dir, 6) << "each side keeps its own pad";

  // The first pulled out: its side stands still, the other plays on.
  DetachJoystick(first);
  // The pad is already detached, so it leaves the list and TearDown does not detach it a second
  // time.
  pads.erase(pads.begin());
  Device(0);
  Device(1);
  EXPECT_EQ(Controls[0].Dir, 0);
  // The second pad keeps serving side 1 after the first is gone; it does not move up to side 0.
  // Its buttons were not touched, so the pass is still held.
  EXPECT_EQ(Controls[1].Dir, 3);
  EXPECT_TRUE(Controls[1].PassHeld);
}

TEST(ControlsKeyNames, NamedKeysAndCharacters) {
  // The name table is filled here, before the first lookup.
  BuildKeyNames();
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {0x08, "Backspace"},  {0x09, "Tab"},      {0x0D, "Return"},     {0x10, "Shift"},
      {0x11, "Control"},    {0x12, "Alt"},      {0x20, "Space"},      {0x2E, "Delete"},
      {0x60, "Numpad 0"},   {0x69, "Numpad 9"}, {0x6A, "Numpad Mul"}, {0x6B, "Numpad Add"},
      {0x6D, "Numpad Sub"}, {0x6E, "Numpad ."}, {0x6F, "Numpad Div"}, {'A', "A"},
      {'7', "7"},           {0x25, "LEFT"},     {0x26, "UP"},         {0x27, "RIGHT"},
      {0x28, "DOWN"},       {0x6C, "Numpad ,"}, {0x70, "F1"},         {0x7B, "F12"},
      {0x87, "F24"},        {0xBA, "Semicolon"}, {0xBC, ","},
  };
  // The names are compared as text, capitals included, so "LEFT" and "Left" would differ. A
  // failure prints the code in hex, as the table writes most of them.
  for (const Case& c : cases) EXPECT_STREQ(KeyNames[c.code], c.name) << std::hex << c.code;
  // A code no keyboard sends is its own byte.
  EXPECT_EQ(static_cast<unsigned char>(KeyNames[0xE9][0]), 0xE9);
  // The name is that single byte, so the terminator must follow at once.
  EXPECT_EQ(KeyNames[0xE9][1], '\0');
}

}  // namespace
