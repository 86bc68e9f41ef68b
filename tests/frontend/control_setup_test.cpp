// The control set-up screens and the in-match prompts, run frame by frame
// with keys arriving as messages: which keys a redefinition takes, what
// reaches the options file, the joystick rows and the pads' presence, the
// quit menu, the banner's and the card's waits, and how each looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/ControlSetup.h"
#include "frontend/Menu.h"
#include "frontend/Options.h"
#include "graphics/Display.h"
#include "graphics/Messages.h"
#include "input/Controls.h"
#include "input/Keys.h"
#include "match/Match.h"
#include "platform/Automation.h"
#include "platform/Files.h"
#include "platform/InputInjection.h"
#include "platform/Win.h"
#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"
#include "tests/shell/TempFolder.h"

namespace {

using accel_test::ExpectGolden;
using draw_recorder::Quad;
using draw_recorder::Recorder;

constexpr int Up = plat::VK_UP, Down = plat::VK_DOWN, Left = plat::VK_LEFT, Right = plat::VK_RIGHT,
              Enter = plat::VK_RETURN, Esc = plat::VK_ESCAPE, Space = plat::VK_SPACE;

void Press(int vk) { plat::PostMessage({plat::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0}); }

// The counter the frames run on: 16 ms a frame, moved by the frames only.
int64_t Now = 0;
int64_t FrameCounter() { return Now; }

// The match view as the screens see it: a shaded backdrop for the scene,
// the screen's drawing over it, then what the test does at that frame
// (keys pressed arrive before the screen's logic of the same frame).
struct ScriptedView : ShellCalls {
  int frame = 0;
  std::function<void(int)> at_frame;
  std::vector<std::vector<draw_recorder::DrawnText>> texts;  // per frame, from 1
  void DrawMatchView(OverlayProc overlay) override {
    ++frame;
    Now += 16;
    Recorder rec;
    DrawPanel(0, 0, ScreenWidth, ScreenHeight, 70);
    if (overlay) overlay();
    texts.push_back(rec.Texts());
    if (at_frame) at_frame(frame);
    // A screen that never closes ends the test instead of hanging it.
    if (frame > 3000) plat::PostMessage({plat::WM_QUIT, 0, 0});
  }
  void Reset() {
    frame = 0;
    at_frame = nullptr;
    texts.clear();
  }
  bool Shows(int f, const std::string& text) const {
    if (f < 1 || f > static_cast<int>(texts.size())) return false;
    for (const auto& t : texts[static_cast<size_t>(f - 1)])
      if (t.text == text) return true;
    return false;
  }
};

class ControlSetupTest : public overlay_test::OverlayTest {
 protected:
  TempFolder folder{"control_setup"};
  ScriptedView view;

  void SetUp() override {
    OverlayTest::SetUp();
    plat::SetDataFolder(folder.path());
    Fresh();
    BindShellCalls(&view);
  }
  void TearDown() override {
    BindShellCalls(nullptr);
    ResetKeyState();
    ResetOptions();
    ResetMenus();
    QuitMatch = false;
    OverlayTest::TearDown();
  }
  // Every record and key as a screen finds them, the frames from the first.
  void Fresh() {
    view.Reset();
    ResetOptions();
    ResetMenus();
    ResetKeyState();
    BuildKeyNames();
    // Key set 1 on the arrows, Ctrl and Shift; set 2 on W S A D, Q and E.
    Keys1State = {6, 0, {Up, Down, Left, Right, plat::VK_CONTROL, plat::VK_SHIFT, 0, 0, 0, 0, 0, 0}};
    Keys2State = {6, 0, {'W', 'S', 'A', 'D', 'Q', 'E', 0, 0, 0, 0, 0, 0}};
    JoystickState = {5, 0, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}};
    QuitMatch = false;
    Now = 0;
    CounterSource = FrameCounter;
    TicksPerMs = 1;
    MonitorRate = 60;
    FramePeriod = int64_t{1} << 40;  // every frame has time to draw
    NextFrameTime = FramePeriod;
    RenderTime = 0;
    PanelX = ScreenWidth;
  }

  // Keys pressed at given frames of the screen.
  using Script = std::vector<std::vector<int>>;  // entry f - 1: the keys of frame f
  void Play(const Script& script) {
    view.at_frame = [script](int f) {
      if (f >= 1 && f <= static_cast<int>(script.size()))
        for (int vk : script[static_cast<size_t>(f - 1)]) Press(vk);
    };
  }
  // Runs a screen; false when it had to be stopped.
  static bool Ran(const std::function<void()>& screen) {
    try {
      screen();
      return true;
    } catch (const QuitRequested&) {
      return false;
    }
  }
  std::vector<uint8_t> OptionsOnDisk() const { return folder.Get("sys/soccer.opt"); }
  // The six codes of a key set as the options file holds them.
  static std::vector<int> KeysInFile(const std::vector<uint8_t>& file, int set) {
    std::vector<int> keys;
    const size_t at = set == 1 ? 136 : 168;
    for (size_t i = 0; i < 6 && at + 2 * i + 1 < file.size(); ++i)
      keys.push_back(file[at + 2 * i] | file[at + 2 * i + 1] << 8);
    return keys;
  }
  static std::vector<int> Keys(const TMenuState& s) { return {s.Choice, s.Choice + 6}; }
};

TEST_F(ControlSetupTest, WhichCodesARedefinitionTakes) {
  struct Case {
    int32_t set, row;
    uint8_t code;
    TKeyVerdict verdict;
  } cases[] = {
      {1, 0, 'W', kvInUse},  // the other set's
      {2, 3, static_cast<uint8_t>(Up), kvInUse},
      {1, 5, 'E', kvInUse},                            // the other set's last row
      {1, 2, static_cast<uint8_t>(Up), kvInUse},       // an earlier row of this pass
      {1, 0, static_cast<uint8_t>(Up), kvAccepted},    // its own row, not yet taken again
      {1, 1, static_cast<uint8_t>(Left), kvAccepted},  // a later row still holds it
      {2, 5, 'E', kvAccepted},
      {1, 0, 'Z', kvAccepted},
      {1, 0, 0x03, kvAccepted},  // the break key is a key
      {1, 0, 0, kvNotAKey},
      {1, 0, plat::VK_LBUTTON, kvNotAKey},
      {1, 0, plat::VK_RBUTTON, kvNotAKey},
      {1, 0, plat::VK_MBUTTON, kvNotAKey},
      {1, 0, plat::VK_ESCAPE, kvReserved},
      {2, 4, plat::VK_RETURN, kvReserved},
      {1, 0, plat::VK_F1, kvReserved},
      {1, 0, 0x71, kvReserved},  // F2
      {1, 0, plat::VK_F5, kvReserved},
      {1, 0, plat::VK_F12, kvReserved},
      {1, 0, 0x7C, kvAccepted},  // F13 is no key of the match
      {1, 0, plat::VK_PRIOR, kvReserved},
      {1, 0, plat::VK_NEXT, kvReserved},
      {1, 0, plat::VK_HOME, kvReserved},
      {1, 0, plat::VK_END, kvAccepted},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckRedefinedKey(c.set, c.row, c.code), c.verdict)
        << "set " << c.set << " row " << c.row << " code " << int(c.code);
  // Only the key code, the low byte of the stored word, counts.
  Keys2State.Choice[0] = 0x0100 | 'W';
  EXPECT_EQ(CheckRedefinedKey(1, 0, 'W'), kvInUse);
}

TEST_F(ControlSetupTest, RedefiningAKeySet) {
  const std::vector<uint8_t> before(OptionsFileSize, 0xAB);
  folder.Put("sys/soccer.opt", before.data(), before.size());
  const int Ctrl = plat::VK_CONTROL, Shift = plat::VK_SHIFT;
  struct Case {
    const char* what;
    int32_t set;
    Script script;
    std::vector<int> keys;  // the set afterwards, in memory
    int32_t cursor;         // the row reached
  } cases[] = {
      {"one key a frame, the other set's and a repeated one ignored",
       1,
       {{'I'}, {'W'}, {'I'}, {'K'}, {}, {'J'}, {'L'}, {'N'}, {'M'}},
       {'I', 'K', 'J', 'L', 'N', 'M'},
       6},
      {"keys of one frame in code order, the rest of the last frame ignored",
       1,
       {{'C', 'B'}, {'H', 'G', 'F'}, {'K', 'J', 'I'}},
       {'B', 'C', 'F', 'G', 'H', 'I'},
       6},
      {"two keys while Pass is defined: the lower one, then the screen closes",
       1,
       {{'N', 'L', 'K', 'J', 'I'}, {'Z', 'M'}},
       {'I', 'J', 'K', 'L', 'N', 'M'},
       6},
      {"Esc midway keeps the keys taken, unwritten",
       1,
       {{'I'}, {'K'}, {Esc}},
       {'I', 'K', Left, Right, Ctrl, Shift},
       2},
      {"Esc comes before a key of the same frame",
       1,
       {{'I'}, {'K', Esc}},
       {'I', Down, Left, Right, Ctrl, Shift},
       1},
      {"the match's keys and the mouse buttons are refused",
       2,
       {{plat::VK_F1, plat::VK_RETURN, plat::VK_PRIOR},
        {plat::VK_NEXT, plat::VK_HOME, plat::VK_F12},
        {plat::VK_LBUTTON, plat::VK_RBUTTON, plat::VK_MBUTTON},
        {Up, 'I', 'K', 'J', 'L', 'N', 'M'}},
       {'I', 'J', 'K', 'L', 'M', 'N'},
       6},
      {"a set may take its own keys again in their rows",
       2,
       {{'W'}, {'S'}, {'A'}, {'D'}, {'Q'}, {'E'}},
       {'W', 'S', 'A', 'D', 'Q', 'E'},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    folder.Put("sys/soccer.opt", before.data(), before.size());
    const TMenuState other = c.set == 1 ? Keys2State : Keys1State;
    Play(c.script);
    ASSERT_TRUE(Ran([&] { RedefineKeys(c.set); }));
    const TMenuState& keys = c.set == 1 ? Keys1State : Keys2State;
    EXPECT_EQ(Keys(keys), c.keys);
    EXPECT_EQ(keys.Count, 6);
    EXPECT_EQ(keys.Cursor, c.cursor);
    EXPECT_EQ(Keys(c.set == 1 ? Keys2State : Keys1State), Keys(other)) << "the other set untouched";
    if (c.cursor == 6)
      EXPECT_EQ(KeysInFile(OptionsOnDisk(), c.set), c.keys);
    else
      EXPECT_EQ(OptionsOnDisk(), before);
    EXPECT_EQ(PanelX, ScreenWidth) << "slid out";
    for (int vk = 0; vk < 256; ++vk) ASSERT_EQ(KeyState[vk], 0) << "keys forgotten: " << vk;
  }
}

TEST_F(ControlSetupTest, EveryKeyARedefinitionTakesHasANameThatFitsItsColumn) {
  // Every key of the keyboard pressed for real, and the codes its messages
  // carry; those a redefinition takes (with both sets empty) need a name.
  Keys1State = {6, 0, {}};
  Keys2State = {6, 0, {}};
  plat::ResetPlatform();
  std::vector<int> codes;
  for (int key = 1; key < plat::inject::KeyCount(); ++key) {
    if (!plat::inject::KeyByNumber(key, true)) continue;
    plat::inject::KeyByNumber(key, false);
    plat::Msg m;
    while (plat::PeekMessage(m))
      if (m.message == plat::WM_KEYDOWN || m.message == plat::WM_SYSKEYDOWN) codes.push_back(int(m.wParam));
  }
  plat::ResetPlatform();
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  ASSERT_GT(codes.size(), 100u) << "the keyboard's keys came through";
  // The name starts at x = 106 and the row's bar ends at 170.
  constexpr int32_t Column = 170 - 106;
  int taken = 0;
  for (int code : codes) {
    if (CheckRedefinedKey(1, 0, static_cast<uint8_t>(code)) != kvAccepted) continue;
    ++taken;
    const std::string name = KeyNames[code];
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code << " \"" << name << "\"");
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name.find_first_not_of(' '), std::string::npos);
    for (char ch : name) EXPECT_TRUE(ch == ' ' || CharMap[static_cast<uint8_t>(ch)] != 255) << "no glyph";
    EXPECT_LE(TextWidth(name), Column);
  }
  EXPECT_GT(taken, 80);
  // The arrows by name, not by the characters of their codes.
  EXPECT_STREQ(KeyNames[Up], "UP");
  EXPECT_STREQ(KeyNames[Down], "DOWN");
  EXPECT_STREQ(KeyNames[Left], "LEFT");
  EXPECT_STREQ(KeyNames[Right], "RIGHT");
}

TEST_F(ControlSetupTest, ARefusedKeyIsSaidForASecondAndTheScreenCarriesOn) {
  // The panel is in place from frame 13 on.
  Script script(90);
  script[13] = {'W'};  // the other set's, at frame 14
  script[84] = {plat::VK_F5};
  script[86] = {'I', 'K', 'J', 'L', 'N', 'M'};
  Play(script);
  ASSERT_TRUE(Ran([] { RedefineKeys(1); }));
  EXPECT_FALSE(view.Shows(14, "KEY IN USE"));
  EXPECT_TRUE(view.Shows(15, "KEY IN USE"));
  // 16 ms a frame: refused at 224 ms, still there at 1216 ms, gone at 1232.
  EXPECT_TRUE(view.Shows(77, "KEY IN USE"));
  EXPECT_FALSE(view.Shows(78, "KEY IN USE"));
  EXPECT_TRUE(view.Shows(86, "RESERVED KEY"));
  EXPECT_FALSE(view.Shows(88, "RESERVED KEY")) << "a key taken clears it";
  EXPECT_EQ(Keys(Keys1State), (std::vector<int>{'I', 'J', 'K', 'L', 'M', 'N'}));
}

TEST_F(ControlSetupTest, KeyPanelShowsTheRowBeingDefined) {
  Keys1State.Choice[5] = plat::VK_SPACE;
  Script script(20);
  script[0] = {'I'};
  script[13] = {plat::VK_F1};
  Play(script);
  std::vector<uint32_t> shot;
  const auto play = view.at_frame;
  view.at_frame = [&](int f) {
    if (f == 15) shot = Crop(ScreenWidth - 220, 20, 220, 180);
    if (f == 16) Press(Esc);
    play(f);
  };
  ASSERT_TRUE(Ran([] { RedefineKeys(1); }));
  EXPECT_TRUE(view.Shows(15, "REDIFINE KEYS1"));
  EXPECT_TRUE(view.Shows(15, "RESERVED KEY"));
  EXPECT_TRUE(view.Shows(15, "Space"));
  ExpectGolden("frontend/redefine_keys", shot, 220, 180);
}

TEST_F(ControlSetupTest, JoystickRowsStepAndOnlyExitWrites) {
  const std::vector<uint8_t> before(OptionsFileSize, 0xCD);
  struct Case {
    const char* what;
    int16_t start[5];
    Script script;
    int16_t after[5];
    int32_t cursor;
    bool written;
  } cases[] = {
      {"Right on a rotation wraps 4 to 1, Enter off the Exit row does nothing, Esc leaves",
       {1, 4, 2, 1, 1},
       {{Down}, {Right}, {Enter}, {}, {Esc}},
       {1, 1, 2, 1, 1},
       1,
       false},
      {"Left wraps 1 to 4 past the empty fifth value; Up from the top is Exit",
       {1, 1, 1, 1, 1},
       {{Down}, {Left}, {Up}, {Left}, {Right}, {Up}, {Right}, {Enter}},
       {1, 4, 1, 1, 1},
       4,
       true},
      {"the buttons rows have two values, no check against the other joystick",
       {1, 1, 2, 3, 1},
       {{Right}, {Down}, {Down}, {Right}, {Down}, {Left}, {Down}, {Enter}},
       {2, 1, 1, 2, 1},
       4,
       true},
      {"a fresh record's zero steps to the first value",
       {0, 0, 0, 0, 0},
       {{Right}, {Down}, {Left}, {Esc}},
       {1, 4, 0, 0, 0},
       1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    folder.Put("sys/soccer.opt", before.data(), before.size());
    for (int i = 0; i < 5; ++i) JoystickState.Choice[i] = c.start[i];
    Play(c.script);
    ASSERT_TRUE(Ran(JoystickSetup));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(JoystickState.Choice[i], c.after[i]) << "row " << i;
    EXPECT_EQ(JoystickState.Count, 5);
    EXPECT_EQ(JoystickState.Cursor, c.cursor);
    const std::vector<uint8_t> file = OptionsOnDisk();
    if (c.written) {
      ASSERT_EQ(file.size(), OptionsFileSize);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(file[200 + 2 * i] | file[201 + 2 * i] << 8, c.after[i]) << "row " << i;
    } else {
      EXPECT_EQ(file, before);
    }
  }
}

TEST_F(ControlSetupTest, JoystickPanelSeesPadsComeAndGo) {
  plat::JoyInfo info;
  if (plat::JoyGetPos(0, info)) GTEST_SKIP() << "a real joystick is plugged in";
  int pad = -1;
  bool attached = true;
  view.at_frame = [&](int f) {
    if (f == 20 || f == 40) {
      pad = plat::inject::AttachJoystick(2, 2);
      attached = attached && pad == 0;
    }
    if (f == 30) plat::inject::DetachJoystick(pad);
    if (f == 50) Press(Esc);
  };
  ASSERT_TRUE(Ran(JoystickSetup));
  if (pad >= 0) plat::inject::DetachJoystick(pad);
  if (!attached) GTEST_SKIP() << "no virtual joystick";
  struct Case {
    int frame;
    const char* one;  // joystick 1's state
  } cases[] = {{13, "NOT FOUND"}, {20, "NOT FOUND"}, {21, "CONNECTED"},
               {30, "CONNECTED"}, {31, "NOT FOUND"}, {41, "CONNECTED"}};
  for (const Case& c : cases)
    EXPECT_TRUE(view.Shows(c.frame, std::string("JOY 1: ") + c.one + "  JOY 2: NOT FOUND"))
        << "frame " << c.frame;
}

TEST_F(ControlSetupTest, JoystickPanel) {
  JoystickState.Choice[0] = 2;
  JoystickState.Choice[3] = 4;
  std::vector<uint32_t> shot;
  view.at_frame = [&](int f) {
    if (f == 1) Press(Down);
    if (f == 14) shot = Crop(ScreenWidth - 220, 20, 220, 170);
    if (f == 15) Press(Esc);
  };
  ASSERT_TRUE(Ran(JoystickSetup));
  EXPECT_TRUE(view.Shows(14, "SETUP JOYSTICK BUTTONS"));
  ExpectGolden("frontend/joystick_setup", shot, 220, 170);
}

TEST_F(ControlSetupTest, QuitMenuContinuesOrQuits) {
  struct Case {
    Script script;
    bool quit;
  } cases[] = {
      {{{}, {Enter}}, false},         {{{Down}, {Enter}}, true},
      {{{Up}, {Enter}}, true},        {{{Down}, {Down}, {Enter}}, false},
      {{{Esc}, {}, {Enter}}, false},  // Esc is not this menu's key
      {{{Down, Esc}, {Enter}}, true},
  };
  for (const Case& c : cases) {
    Fresh();
    KeyState[Enter] = 1;  // the press that might linger from before is forgotten
    KeyState[plat::VK_CONTROL] = 1;
    Play(c.script);
    ASSERT_TRUE(Ran(QuitMenu));
    EXPECT_EQ(QuitMatch, c.quit) << c.script.size();
    EXPECT_EQ(QuitMenuState.Count, 2);
    EXPECT_EQ(QuitMenuState.Cursor, c.quit ? 1 : 0);
    // Closed at the first Enter: n frames in, n + 1 sliding out.
    EXPECT_EQ(view.frame, 2 * static_cast<int>(c.script.size()) + 1);
    EXPECT_EQ(KeyState[plat::VK_CONTROL], 0);
  }
}

// A key pressed and let go between two frames, as the platform sends it.
void Tap(int vk) {
  plat::PostMessage({plat::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0});
  plat::PostMessage({plat::WM_KEYUP, static_cast<uintptr_t>(vk), intptr_t{3} << 30});
}

TEST_F(ControlSetupTest, APressShorterThanAFrameCountsOnce) {
  // The quit menu: Down, then Enter, each let go before the frame ends.
  view.at_frame = [](int f) {
    if (f == 1) Tap(Down);
    if (f == 2) Tap(Enter);
  };
  ASSERT_TRUE(Ran(QuitMenu));
  EXPECT_TRUE(QuitMatch);
  EXPECT_EQ(view.frame, 5) << "closed at the Enter";

  // Redefining keys: six taps, one a frame, give six keys.
  Fresh();
  view.at_frame = [](int f) {
    static constexpr int keys[] = {'I', 'K', 'J', 'L', 'N', 'M'};
    if (f >= 1 && f <= 6) Tap(keys[f - 1]);
  };
  ASSERT_TRUE(Ran([] { RedefineKeys(1); }));
  EXPECT_EQ(Keys(Keys1State), (std::vector<int>{'I', 'K', 'J', 'L', 'N', 'M'}));
}

TEST_F(ControlSetupTest, AHeldKeyStepsAtTheKeyboardsRepeatRate) {
  // Down held from frame 1, SDL repeating it at frames 2 and 3 only: three
  // steps down the joystick rows, none more while it stays held.
  view.at_frame = [](int f) {
    if (f == 1) plat::inject::Key("Down", true);
    if (f == 2 || f == 3) plat::inject::Key("Down", true, true);
    if (f == 8) plat::inject::Key("Down", false);
    if (f == 9) Press(Esc);
  };
  ASSERT_TRUE(Ran(JoystickSetup));
  EXPECT_EQ(JoystickState.Cursor, 3);
}

TEST_F(ControlSetupTest, QuitMenuPanel) {
  std::vector<uint32_t> shot;
  view.at_frame = [&](int f) {
    if (f == 1) Press(Down);
    if (f == 13) shot = Crop(ScreenWidth - 220, 20, 220, 140);
    if (f == 14) Press(Enter);
  };
  ASSERT_TRUE(Ran(QuitMenu));
  EXPECT_TRUE(view.Shows(13, "PAUSED"));
  EXPECT_TRUE(view.Shows(13, "Continue"));
  EXPECT_TRUE(view.Shows(13, "Quit"));
  ExpectGolden("frontend/quit_menu", shot, 220, 140);
}

// The translucent boxes drawn (the banner's and the card's dark boxes).
std::vector<Quad> DarkBoxes(const Recorder& rec) { return rec.Quads(rmFlatTranslucent); }

TEST_F(ControlSetupTest, BannerBoxFollowsTheTextLength) {
  struct Case {
    std::string text;
    int x, width;
  } cases[] = {{"0123456789", 270, 100},
               {"", 300, 40},
               {"A", 298, 44},
               {"ABCDEFG", 280, 80},
               {"Golden goal - next goal wins !", 210, 220},
               {std::string(100, 'x'), 0, 640},
               {std::string(300, 'x'), 0, 640}};
  for (const Case& c : cases) {
    Recorder rec;
    DrawBanner(c.text);
    const std::vector<Quad> boxes = DarkBoxes(rec);
    ASSERT_EQ(boxes.size(), 1u) << c.text.size();
    EXPECT_EQ(boxes[0].x0, float(c.x)) << c.text.size();
    EXPECT_EQ(boxes[0].Width(), c.width) << c.text.size();
    EXPECT_EQ(boxes[0].y0, 200.0f);
    EXPECT_EQ(boxes[0].Height(), 80);
  }
  // Laid out for 640 x 480 at 800 x 600 too.
  ReopenAt(800, 600);
  Recorder rec;
  DrawBanner("0123456789");
  ASSERT_EQ(DarkBoxes(rec).size(), 1u);
  EXPECT_EQ(DarkBoxes(rec)[0].x0, 270.0f);
}

TEST_F(ControlSetupTest, BannerAndCardPictures) {
  DrawPanel(0, 0, ScreenWidth, ScreenHeight, 70);
  {
    Recorder rec;
    DrawBanner("Golden goal - next goal wins !");
    const auto texts = rec.Texts();
    const auto* text = rec.Find(texts, "Golden goal - next goal wins !");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 320 - TextWidth("Golden goal - next goal wins !") / 2);
  }
  ExpectGolden("frontend/banner", Crop(200, 190, 240, 100), 240, 100);

  DrawPanel(0, 0, ScreenWidth, ScreenHeight, 70);
  const std::string card = "A.Player of Some Team Booked";
  {
    Recorder rec;
    DrawCard(card, 251);
    const auto texts = rec.Texts();
    const auto* text = rec.Find(texts, card);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 140 + 201 - TextWidth(card) / 2);
    const std::vector<Quad> boxes = DarkBoxes(rec);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x0, 140.0f);
    EXPECT_EQ(boxes[0].y0, 210.0f);
    EXPECT_EQ(boxes[0].Width(), 360);
  }
  ExpectGolden("frontend/card", Crop(130, 200, 380, 80), 380, 80);
}

// A counter that moves 1 ms each time it is read.
int64_t ReadsClock() { return ++Now; }

TEST_F(ControlSetupTest, BannerAndCardWaitForTheirKeys) {
  CounterSource = ReadsClock;
  const int64_t wrap = (int64_t{1} << 31) - 200;  // ClockMs wraps during the wait
  struct Case {
    const char* what;
    bool card;
    std::vector<int> keys;
    int64_t start;
    int64_t min_ms, max_ms;  // how long it waited
  } cases[] = {
      {"card alone closes after 1.5 s", true, {}, 0, 1500, 1510},
      {"across the clock's wrap", true, {}, wrap, 1500, 1510},
      {"Space is not the card's key", true, {Space, Esc}, 0, 1500, 1510},
      {"Enter closes the card", true, {Enter}, 0, 0, 10},
      {"banner: Space", false, {'A', Space}, 0, 0, 10},
      {"banner: Enter", false, {Enter}, 0, 0, 10},
      {"banner: Esc", false, {Esc}, 0, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Now = c.start;
    for (int vk : c.keys) Press(vk);
    Press('B');
    const int64_t t0 = Now;
    ASSERT_TRUE(Ran([&] {
      if (c.card)
        ShowCard("A.Player of Some Team Sent Off", 221);
      else
        ShowBanner("Golden goal - next goal wins !");
    }));
    EXPECT_GE(Now - t0, c.min_ms);
    EXPECT_LT(Now - t0, c.max_ms);
    for (int vk = 0; vk < 256; ++vk) ASSERT_EQ(KeyState[vk], 0) << "keys forgotten: " << vk;
    plat::Msg left;
    EXPECT_FALSE(plat::PeekMessage(left)) << "every message taken";
  }
}

TEST_F(ControlSetupTest, ClosingTheWindowEndsAnyWait) {
  CounterSource = ReadsClock;
  const std::function<void()> waits[] = {[] { ShowBanner("Golden goal - next goal wins !"); },
                                         [] { ShowCard("A.Player of Some Team Booked", 251); },
                                         [] { RedefineKeys(2); }, JoystickSetup, QuitMenu};
  for (const auto& wait : waits) {
    Press('A');
    plat::PostMessage({plat::WM_CLOSE, 0, 0});
    EXPECT_THROW(wait(), QuitRequested);
  }
}

}  // namespace
