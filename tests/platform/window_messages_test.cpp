// The message layer seen from the game: real SDL events in, Windows-style
// messages and key state out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Automation.h"
#include "platform/DisplayHost.h"
#include "platform/InputInjection.h"
#include "platform/Win.h"

namespace {

using namespace plat;

// Feeds synthetic SDL events through the inject calls, pumps them with the message functions, and
// checks both the messages and the key, pointer and joystick state left behind. Drain calls
// PeekMessage until the queue is empty and returns what it took, WM_QUIT included. Tests drain
// before they ask for key state, so the injected events have been handled by then.
// GetAsyncKeyState clears its press bit as it answers, so the order and number of those queries
// are part of each expectation.
std::vector<Msg> Drain() {
  std::vector<Msg> out;
  Msg m;
  while (PeekMessage(m)) out.push_back(m);
  return out;
}

class WindowMessages : public ::testing::Test {
 protected:
  // The queue, key state, cursor counter and display are shared by the whole process, so they are
  // reset on both sides of each test.
  void SetUp() override { ResetPlatform(); }
  void TearDown() override { ResetPlatform(); }
};

struct KeyCase {
  const char* sdl_name;
  int vk;
};

// Checks the key name to virtual key table, one press and release per entry. Left and right Shift,
// Ctrl and Alt arrive under the generic code, and Keypad Enter shares VK_RETURN with the main key.
TEST_F(WindowMessages, KeysArriveWithTheirVirtualKeyCodes) {
  const KeyCase cases[] = {
      {"A", 'A'},
      {"M", 'M'},
      {"Z", 'Z'},
      {"0", '0'},
      {"1", '1'},
      {"9", '9'},
      {"F1", 0x70},
      {"F10", 0x79},
      {"F12", 0x7B},
      {"F13", 0x7C},
      {"F24", 0x87},
      {"Left", VK_LEFT},
      {"Up", VK_UP},
      {"Right", VK_RIGHT},
      {"Down", VK_DOWN},
      {"Home", VK_HOME},
      {"End", VK_END},
      {"PageUp", VK_PRIOR},
      {"PageDown", VK_NEXT},
      {"Insert", VK_INSERT},
      {"Delete", VK_DELETE},
      {"Keypad 0", 0x60},
      {"Keypad 5", 0x65},
      {"Keypad 9", 0x69},
      {"Keypad *", 0x6A},
      {"Keypad +", 0x6B},
      {"Keypad -", 0x6D},
      {"Keypad .", 0x6E},
      {"Keypad /", 0x6F},
      {"Keypad Enter", VK_RETURN},
      {"Numlock", 0x90},
      {"Left Shift", VK_SHIFT},
      {"Right Shift", VK_SHIFT},
      {"Left Ctrl", VK_CONTROL},
      {"Right Ctrl", VK_CONTROL},
      {"Left Alt", VK_MENU},
      {"Right Alt", VK_MENU},
      {"Space", VK_SPACE},
      {"Return", VK_RETURN},
      {"Escape", VK_ESCAPE},
      {"Tab", VK_TAB},
      {"Backspace", VK_BACK},
      {"Pause", VK_PAUSE},
      {"CapsLock", 0x14},
      {"ScrollLock", 0x91},
      {"Left GUI", 0x5B},
      {";", 0xBA},
      {"=", 0xBB},
      {",", 0xBC},
      {"-", 0xBD},
      {".", 0xBE},
      {"/", 0xBF},
      {"`", 0xC0},
      {"[", 0xDB},
      {"\\", 0xDC},
      {"]", 0xDD},
      {"'", 0xDE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sdl_name);
    ASSERT_TRUE(inject::Key(c.sdl_name, true));
    ASSERT_TRUE(inject::Key(c.sdl_name, false));
    const auto msgs = Drain();
    // Exactly two messages per key: an additional character message would fail here, and the
    // assertion also guards the indexing below.
    ASSERT_EQ(msgs.size(), 2u);
    // Both kinds are accepted because the table includes the Alt keys and F10, which arrive as
    // system keys.
    EXPECT_TRUE(msgs[0].message == WM_KEYDOWN || msgs[0].message == WM_SYSKEYDOWN);
    EXPECT_TRUE(msgs[1].message == WM_KEYUP || msgs[1].message == WM_SYSKEYUP);
    EXPECT_EQ(msgs[0].wParam, static_cast<uintptr_t>(c.vk));
    EXPECT_EQ(msgs[1].wParam, static_cast<uintptr_t>(c.vk));
  }
}

TEST_F(WindowMessages, DownRepeatUp) {
  inject::Key("Space", true);
  // The third argument marks an auto-repeat, which still arrives as WM_KEYDOWN and differs only in
  // lParam.
  inject::Key("Space", true, true);
  inject::Key("Space", true, true);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 3u);
  for (const auto& m : msgs) {
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, static_cast<uintptr_t>(VK_SPACE));
  }
  // Bit 30: the key was already down.
  EXPECT_EQ(msgs[0].lParam & (1 << 30), 0);
  EXPECT_NE(msgs[1].lParam & (1 << 30), 0);
  // 0x8000 says the key is down now and 1 says it was pressed since the last query. The first
  // query takes the press bit, so the second sees 0x8000 alone.
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), static_cast<int16_t>(0x8001));
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), static_cast<int16_t>(0x8000));

  inject::Key("Space", false);
  msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, WM_KEYUP);
  // Bit 31 marks the release and bit 30 that the key was down before. The cast keeps bit 31 from
  // being handled as a sign, and the check passes if either bit is set.
  EXPECT_NE(static_cast<uint32_t>(msgs[0].lParam) & 0xC0000000u, 0u);
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
}

// Alt turns the keys pressed under it into system keys, and its own down and up are system
// messages too. The second X comes after Alt is released and is an ordinary key again, while F10
// is a system key without Alt.
TEST_F(WindowMessages, KeysWhileAltIsHeldAreSystemKeys) {
  inject::Key("Left Alt", true);
  inject::Key("X", true);
  inject::Key("X", false);
  inject::Key("Left Alt", false);
  inject::Key("X", true);
  inject::Key("F10", true);
  const auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 6u);
  const std::pair<uint32_t, int> expected[] = {
      {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSKEYUP, 'X'},
      {WM_SYSKEYUP, VK_MENU},   {WM_KEYDOWN, 'X'},    {WM_SYSKEYDOWN, 0x79},
  };
  for (size_t i = 0; i < msgs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(msgs[i].message, expected[i].first);
    EXPECT_EQ(msgs[i].wParam, static_cast<uintptr_t>(expected[i].second));
  }
  // Bit 29: Alt was down.
  EXPECT_NE(msgs[1].lParam & (1 << 29), 0);
  EXPECT_EQ(msgs[4].lParam & (1 << 29), 0);
}

TEST_F(WindowMessages, GenericModifierStaysDownWhileEitherSideIs) {
  inject::Key("Left Shift", true);
  inject::Key("Right Shift", true);
  inject::Key("Left Shift", false);
  Drain();
  // The right key still holds the generic code down, so releasing the left one must clear only its
  // own side code.
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(0xA0) & 0x8000, 0);  // left shift
  EXPECT_NE(GetAsyncKeyState(0xA1) & 0x8000, 0);  // right shift
  inject::Key("Right Shift", false);
  Drain();
  // The whole value is compared, not only the down bit: the earlier query already took the press
  // bit, and a release must not set it again.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(WindowMessages, AsyncPressBitIsClearedByTheQuery) {
  // Pressed and released between two queries: only the press bit.
  inject::Key("Q", true);
  inject::Key("Q", false);
  Drain();
  EXPECT_EQ(GetAsyncKeyState('Q'), 1);
  EXPECT_EQ(GetAsyncKeyState('Q'), 0);
  // Another key's query leaves it alone.
  inject::Key("W", true);
  Drain();
  EXPECT_EQ(GetAsyncKeyState('Q'), 0);
  EXPECT_EQ(GetAsyncKeyState('W'), static_cast<int16_t>(0x8001));

  // SDL numbers the buttons 1 left, 2 middle and 3 right. The left one stays down and gives
  // 0x8001, the right one was clicked and released and gives 1, and the middle one was never
  // touched.
  inject::MouseButton(1, true);
  inject::MouseButton(3, true);
  inject::MouseButton(3, false);
  Drain();
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), static_cast<int16_t>(0x8001));
  EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_MBUTTON), 0);

  // Codes outside 0 to 255 must read as up, with no access beyond the valid key codes.
  for (int vk : {-1, 256, 100000}) EXPECT_EQ(GetAsyncKeyState(vk), 0);
}

TEST_F(WindowMessages, CloseButtonBecomesQuitThroughDispatch) {
  inject::WindowClose();
  inject::Quit();  // SDL's own follow-up must not make a second close
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, WM_CLOSE);
  // WM_CLOSE alone ends nothing; dispatching it is what puts WM_QUIT in line for the next peek.
  DispatchMessage(msgs[0]);
  Msg m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  // The quit is delivered once and then gone, which lets the second half of this test start from
  // an empty queue.
  EXPECT_FALSE(PeekMessage(m));

  // A quit request from elsewhere is a close too.
  inject::Quit();
  msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, WM_CLOSE);
  DispatchMessage(msgs[0]);
  // GetMessage returns 0 for WM_QUIT, the value that ends a classic message loop.
  EXPECT_EQ(GetMessage(m), 0);
}

// The quit is posted first but must be handed out last, so messages already waiting are still seen
// by the game.
TEST_F(WindowMessages, QuitComesAfterWhatIsQueued) {
  PostMessage(Msg{WM_QUIT, 0, 0});
  PostMessage(Msg{WM_SYSCOMMAND, SC_SCREENSAVE, 0});
  Msg m;
  ASSERT_EQ(GetMessage(m), 1);
  EXPECT_EQ(m.message, WM_SYSCOMMAND);
  EXPECT_EQ(m.wParam, SC_SCREENSAVE);
  EXPECT_EQ(GetMessage(m), 0);
}

TEST_F(WindowMessages, FullQueueRefusesMessagesButKeepsQuit) {
  for (int i = 0; i < 5000; ++i) PostMessage(Msg{WM_KEYDOWN, static_cast<uintptr_t>(i & 0xFF), 0});
  PostMessage(Msg{WM_QUIT, 0, 0});
  const auto msgs = Drain();
  // The queue holds 4096 messages, so the last 904 of the 5000 are refused. The quit does not
  // count against that limit, which makes 4097.
  ASSERT_EQ(msgs.size(), 4097u);
  // Shows that the newest messages are dropped, not the oldest: had the first 904 been pushed out,
  // this would be 904 & 0xFF, which is 136.
  EXPECT_EQ(msgs[0].wParam, 0u);
  EXPECT_EQ(msgs[4095].wParam, 4095u & 0xFF);
  EXPECT_EQ(msgs.back().message, WM_QUIT);
}

TEST_F(WindowMessages, FocusChangesBecomeActivationMessagesOnce) {
  inject::Key("Left", true);
  Drain();
  inject::Focus(false);
  // The second loss of focus changes nothing and must add no messages, so two calls still give one
  // pair.
  inject::Focus(false);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(msgs[0].wParam, 0u);
  EXPECT_EQ(msgs[1].message, CM_DEACTIVATE);
  // A key held when the user switched away reads as up.
  EXPECT_EQ(GetAsyncKeyState(VK_LEFT) & 0x8000, 0);

  inject::Focus(true);
  msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(msgs[0].wParam, 1u);
  EXPECT_EQ(msgs[1].message, CM_ACTIVATE);
}

TEST_F(WindowMessages, AltEnterSwitchesFullScreenAndKeepsTheEnter) {
  ASSERT_TRUE(DisplayHost()->open(nullptr, 64, 48));
  // Remembers the starting mode so that the test checks for a change, whichever mode the display
  // opened in.
  const bool full = DisplayHostFullScreen();
  inject::Key("Left Alt", true);
  inject::Key("Return", true);
  // A repeat must not count as another press: a second switch would bring back the starting mode
  // and fail the last check.
  inject::Key("Return", true, true);
  // Alt goes up before Enter, so Enter's release arrives without Alt held. It must be swallowed
  // all the same, or the game would see a key-up with no key-down.
  inject::Key("Left Alt", false);
  inject::Key("Return", false);
  const auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].wParam, static_cast<uintptr_t>(VK_MENU));
  EXPECT_EQ(msgs[1].wParam, static_cast<uintptr_t>(VK_MENU));
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  EXPECT_NE(DisplayHostFullScreen(), full);

  // Enter alone is the game's.
  inject::Key("Return", true);
  const auto after = Drain();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].message, WM_KEYDOWN);
  EXPECT_EQ(after[0].wParam, static_cast<uintptr_t>(VK_RETURN));
}

TEST_F(WindowMessages, GetMessageQuitsWhenNoInputCanEverArrive) {
  // The dummy driver has no keyboard: blocking would hang for good.
  testing::internal::CaptureStderr();
  Msg m;
  // Nothing was posted, so GetMessage makes up the WM_QUIT itself and the caller's loop ends in
  // the ordinary way.
  EXPECT_EQ(GetMessage(m), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no further input"), std::string::npos);
}

TEST_F(WindowMessages, CursorCounterShowsFromZeroUp) {
  // The counter starts at 0 and each call returns the value after its step, so two hides need two
  // shows to get back to 0.
  const std::pair<bool, int> steps[] = {{false, -1}, {false, -2}, {true, -1}, {true, 0}, {true, 1}};
  for (const auto& [show, count] : steps) EXPECT_EQ(ShowCursor(show), count);
}

TEST_F(WindowMessages, PointerMovesOnlyInFullScreenWithTheFocus) {
  struct Case {
    const char* what;
    bool windowed, focus_lost, moves;
  } cases[] = {
      {"full screen", false, false, true},
      {"in a window", true, false, false},
      {"full screen, another program in front", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test body, so the display and focus left by the previous case have to be
    // undone here.
    ResetPlatform();
    int x0 = -1, y0 = -1;
    ASSERT_TRUE(GetCursorPos(x0, y0));
    // This move must be ignored. If it took effect, the two cases that expect the pointer to stay
    // at x0, y0 would fail.
    SetCursorPos(x0 + 5, y0 + 5);  // no window: nowhere to move it in
    if (c.windowed) setenv("GRASSVANE_WINDOWED", "1", 1);
    ASSERT_TRUE(DisplayHost()->open(nullptr, 64, 48));
    // The variable matters only while the display opens. Unsetting it at once lets the next case
    // open full screen.
    unsetenv("GRASSVANE_WINDOWED");
    if (c.focus_lost) {
      inject::Focus(false);
      Drain();
    }
    // Picks a target that differs from the start on both axes, for example 21 when x0 is already
    // 20, since otherwise a refused move would look like a successful one.
    const int x = x0 == 20 ? 21 : 20, y = y0 == 30 ? 31 : 30;
    SetCursorPos(x, y);
    int x1 = -1, y1 = -1;
    ASSERT_TRUE(GetCursorPos(x1, y1));
    EXPECT_EQ(x1, c.moves ? x : x0);
    EXPECT_EQ(y1, c.moves ? y : y0);
    // Far past the corner (the title's parting move) stays on the screen.
    SetCursorPos(100000, 100000);
    ASSERT_TRUE(GetCursorPos(x1, y1));
    // The far target is clamped to the last pixel, so a screen 1024 wide gives 1023. Where moves
    // are refused the pointer is still at its start.
    EXPECT_EQ(x1, c.moves ? GetSystemMetrics(SM_CXSCREEN) - 1 : x0);
    EXPECT_EQ(y1, c.moves ? GetSystemMetrics(SM_CYSCREEN) - 1 : y0);
  }
}

TEST_F(WindowMessages, ScreenSizeIsTheDesktops) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  // An index other than the two screen sizes gives 0, not a guess.
  EXPECT_EQ(GetSystemMetrics(42), 0);
}

TEST_F(WindowMessages, MessageBoxWithoutDisplayGoesToStandardError) {
  testing::internal::CaptureStderr();
  MessageBox("Could not load the default referees file - please re-install Grassvane.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Grassvane: Could not load the default referees file - please re-install Grassvane.\n");
}

TEST_F(WindowMessages, JoystickAxesAndButtons) {
  JoyInfo info;
  EXPECT_FALSE(JoyGetPos(7, info));
  EXPECT_FALSE(JoyGetPos(1000, info));

  const int id = inject::AttachJoystick(3, 4);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(JoyGetPos(static_cast<unsigned>(id), info));
  EXPECT_EQ(info.buttons, 0u);

  // The signed SDL range is shifted by 32768 into the unsigned range 0 to 65535: -32768 becomes 0,
  // the centre 0 becomes 32768 and -16384 becomes 16384.
  const std::pair<int16_t, uint32_t> axes[] = {
      {-32768, 0}, {0, 32768}, {-1, 32767}, {32767, 65535}, {-16384, 16384}};
  for (const auto& [raw, pos] : axes) {
    inject::SetJoystickAxis(id, 0, raw);
    inject::SetJoystickAxis(id, 1, raw);
    ASSERT_TRUE(JoyGetPos(static_cast<unsigned>(id), info));
    EXPECT_EQ(info.x, pos) << raw;
    EXPECT_EQ(info.y, pos) << raw;
  }
  inject::SetJoystickButton(id, 0, true);
  inject::SetJoystickButton(id, 2, true);
  ASSERT_TRUE(JoyGetPos(static_cast<unsigned>(id), info));
  // Each button is the bit of its index, so buttons 0 and 2 give binary 101.
  EXPECT_EQ(info.buttons, 0b101u);

  inject::DetachJoystick(id);
  EXPECT_FALSE(JoyGetPos(static_cast<unsigned>(id), info));
}

TEST_F(WindowMessages, JoysticksKeepTheirIdsAsPadsComeAndGo) {
  JoyInfo info;
  if (JoyGetPos(0, info)) GTEST_SKIP() << "a real joystick is plugged in";
  const int first = inject::AttachJoystick(2, 2);
  const int second = inject::AttachJoystick(2, 2);
  // The checks below rely on the pads having ids 0 and 1, so any other result skips the test
  // instead of failing it.
  if (first != 0 || second != 1) GTEST_SKIP() << "no virtual joysticks";
  // Pushing this axis to its end marks the second pad. It reads 0 where an untouched pad reads
  // 32768, so the later checks can tell which pad answers.
  inject::SetJoystickAxis(second, 0, -32768);
  ASSERT_TRUE(JoyGetPos(0, info));
  ASSERT_TRUE(JoyGetPos(1, info));
  EXPECT_EQ(info.x, 0u);

  // The second pad moves up SDL's list but stays joystick 2; joystick 1 is
  // gone rather than a second reader of the same pad.
  inject::DetachJoystick(first);
  EXPECT_FALSE(JoyGetPos(0, info));
  ASSERT_TRUE(JoyGetPos(1, info));
  EXPECT_EQ(info.x, 0u);

  inject::DetachJoystick(second);
  EXPECT_FALSE(JoyGetPos(1, info));

  // A pad plugged in later is joystick 1 again.
  const int again = inject::AttachJoystick(2, 2);
  // With both pads gone, the lowest id is handed out again.
  ASSERT_EQ(again, 0);
  ASSERT_TRUE(JoyGetPos(0, info));
  EXPECT_EQ(info.x, 32768u) << "the new pad, centred";
  EXPECT_FALSE(JoyGetPos(1, info));
  inject::DetachJoystick(again);
  EXPECT_FALSE(JoyGetPos(0, info));
}

}  // namespace
