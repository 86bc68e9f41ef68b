// The message pump: key state from key messages, the screen saver kept
// off, the background wait on deactivation, quitting from anywhere, and the
// priority around play.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "input/Control.h"
#include "input/Keys.h"
#include "platform/Automation.h"
#include "platform/Win.h"
#include "shell/Startup.h"
#include "sim/World.h"
#include "tests/graphics/display_fake_glide.h"

namespace {

using fake_glide::Calls;
using Strings = std::vector<std::string>;

void Post(uint32_t message, uintptr_t wparam = 0) { plat::PostMessage({message, wparam, 0}); }

// The parts above the display, noted among the accelerator's calls.
struct NotedShellCalls : ShellCalls {
  void StopMusic() override { Calls.push_back("StopMusic"); }
  void RestoreDisplayState() override { Calls.push_back("RestoreDisplayState"); }
};

class ShellMessages : public fake_glide::Fixture {
 protected:
  NotedShellCalls noted;
  void SetUp() override {
    fake_glide::Fixture::SetUp();
    plat::ResetPlatform();
    ResetKeyState();
    ResetControls();
    ResetStartupState();
    MusicPlaying = false;
    BindShellCalls(&noted);
    DisplayOpen = true;  // the fake accelerator stands for an open display
  }
  void TearDown() override {
    DisplayOpen = false;
    BindShellCalls(nullptr);
    ResetControls();
    ResetKeyState();
    plat::ResetPlatform();
    fake_glide::Fixture::TearDown();
  }
};

TEST_F(ShellMessages, KeyDownUpAndAutoRepeat) {
  Post(plat::WM_KEYDOWN, 'A');
  PumpMessages();
  EXPECT_EQ(KeyDown('A'), 1);
  EXPECT_EQ(KeyDown('A'), 1);  // reading does not clear
  EXPECT_EQ(KeyPressed('A'), 1);
  EXPECT_EQ(KeyPressed('A'), 0);  // once per key-down message
  Post(plat::WM_KEYDOWN, 'A');    // auto-repeat while held
  PumpMessages();
  EXPECT_EQ(KeyPressed('A'), 1);
  EXPECT_EQ(KeyPressed('A'), 0);
  Post(plat::WM_KEYUP, 'A');
  PumpMessages();
  EXPECT_EQ(KeyDown('A'), 0);
  EXPECT_EQ(KeyPressed('A'), 0);
}

// Key messages as the platform sends them: bit 30 set on an auto-repeat.
void PostKey(uint8_t vk, bool down, bool repeat = false) {
  const intptr_t bits = (repeat ? intptr_t{1} << 30 : 0) | (down ? 0 : intptr_t{3} << 30);
  plat::PostMessage({down ? plat::WM_KEYDOWN : plat::WM_KEYUP, vk, bits});
}

TEST_F(ShellMessages, AKeyDownIsReportedOnceEvenWhenItsKeyUpCameInTheSamePump) {
  struct Case {
    const char* what;
    std::vector<std::pair<bool, bool>> messages;  // down, repeat
    bool down_after;
    bool pressed, tapped;  // what KeyPressed and the control records' latch see
  } cases[] = {
      {"tap", {{true, false}, {false, false}}, false, true, true},
      {"two taps", {{true, false}, {false, false}, {true, false}, {false, false}}, false, true, true},
      {"press and hold", {{true, false}}, true, true, true},
      {"repeat, then let go", {{true, true}, {false, false}}, false, true, false},
      {"let go only", {{false, false}}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetKeyState();
    for (const auto& [down, repeat] : c.messages) PostKey('K', down, repeat);
    PumpMessages();
    EXPECT_EQ(KeyDown('K'), c.down_after ? 1 : 0);
    EXPECT_EQ(KeyPressed('K') != 0, c.pressed);
    EXPECT_EQ(KeyPressed('K'), 0) << "once only";
    EXPECT_EQ(TakeKeyTap('K'), c.tapped) << "the control records' latch is their own";
    EXPECT_FALSE(TakeKeyTap('K'));
    PumpMessages();
    EXPECT_EQ(KeyPressed('K'), 0) << "nor again after the next pump";
  }
  // Unread, a tap lasts the frame after its pump for the control records
  // and one pump more for KeyPressed; a key still down waits for its reader.
  PostKey('K', true);
  PostKey('K', false);
  PostKey('H', true);
  PumpMessages();
  PumpMessages();
  EXPECT_FALSE(KeyTapped('K'));
  EXPECT_EQ(KeyPressed('K'), 1);
  PostKey('K', true);
  PostKey('K', false);
  for (int pump = 0; pump < 3; ++pump) PumpMessages();
  EXPECT_EQ(KeyPressed('K'), 0) << "forgotten, never acting on a later screen";
  EXPECT_EQ(KeyPressed('H'), 1);
  // Forgetting the keys forgets what was not read yet.
  PostKey('K', true);
  PostKey('K', false);
  PumpMessages();
  ClearKeys();
  EXPECT_EQ(KeyPressed('K'), 0);
  EXPECT_FALSE(KeyTapped('K'));
}

TEST_F(ShellMessages, SystemKeysAreRecordedLikeOthers) {
  Post(plat::WM_SYSKEYDOWN, plat::VK_MENU);
  Post(plat::WM_SYSKEYDOWN, 'X');  // Alt+X
  PumpMessages();
  EXPECT_EQ(KeyDown(plat::VK_MENU), 1);
  EXPECT_EQ(KeyDown('X'), 1);
  Post(plat::WM_SYSKEYUP, 'X');
  PumpMessages();
  EXPECT_EQ(KeyDown('X'), 0);
  EXPECT_EQ(KeyDown(plat::VK_MENU), 1);
}

TEST_F(ShellMessages, SystemCommandsLeaveKeysAndFocusAlone) {
  Post(plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE);
  Post(plat::WM_SYSCOMMAND, 0xF020);  // minimise: handed on
  Post(plat::WM_KEYDOWN, plat::VK_SPACE);
  EXPECT_NO_THROW(PumpMessages());
  EXPECT_EQ(KeyDown(plat::VK_SPACE), 1);
  plat::Msg left;
  EXPECT_FALSE(plat::PeekMessage(left));  // the queue was drained
  EXPECT_TRUE(Calls.empty());             // and nothing went to the background
}

TEST_F(ShellMessages, DeactivationWaitsInTheBackgroundAndComesBackClean) {
  struct Case {
    uint32_t leave;
    uint32_t come_back;
    uintptr_t come_back_wparam;
  } cases[] = {
      {plat::WM_ACTIVATEAPP, plat::CM_ACTIVATE, 0},
      {plat::CM_DEACTIVATE, plat::WM_ACTIVATEAPP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leave);
    static Case current;
    current = c;
    // The user comes back while the program waits with the display given up.
    fake_glide::OnControl = [](uint32_t code) {
      if (code == GV_CONTROL_DEACTIVATE) {
        Post(plat::WM_KEYDOWN, 'Q');  // arrives while away: not recorded
        Post(current.come_back, current.come_back_wparam);
      }
    };
    Calls.clear();
    MusicPlaying = true;
    FramePeriod = 1000;
    NextFrameTime = 5;  // long ago
    ControlInputs[1].KickDown = ControlInputs[0].PassTapped = true;
    Post(plat::WM_KEYDOWN, 'A');
    Post(c.leave, 0);
    Post(plat::WM_KEYDOWN, 'B');
    PumpMessages();
    EXPECT_EQ(Calls, (Strings{"StopMusic", "grSstControl(2)", "grSstControl(1)", "RestoreDisplayState"}));
    EXPECT_FALSE(MusicPlaying);
    EXPECT_FALSE(ControlInputs[1].KickDown || ControlInputs[0].PassTapped) << "no button stays held";
    EXPECT_TRUE(ControlInputs[0].Forget && ControlInputs[1].Forget) << "the match drops what it held";
    for (int vk : {'A', 'B', 'Q'}) EXPECT_EQ(KeyDown(static_cast<uint8_t>(vk)), 0);
    // The clock starts again from now.
    EXPECT_EQ(NextFrameTime, fake_glide::Now + 1000);
  }
}

TEST_F(ShellMessages, ActivationAloneDoesNotWait) {
  Post(plat::WM_ACTIVATEAPP, 1);
  Post(plat::CM_DEACTIVATE, 1);
  PumpMessages();
  EXPECT_TRUE(Calls.empty());
  MusicPlaying = true;
  PumpMessages();
  EXPECT_TRUE(MusicPlaying);
}

TEST_F(ShellMessages, QuitEndsThePumpFromAnywhere) {
  Post(plat::WM_KEYDOWN, 'A');
  Post(plat::WM_CLOSE);  // the window's close button
  EXPECT_THROW(PumpMessages(), QuitRequested);
  EXPECT_EQ(KeyDown('A'), 1);

  Post(plat::WM_QUIT);
  EXPECT_THROW(PumpMessages(), QuitRequested);

  // Closed while waiting in the background: the display is taken back first.
  fake_glide::OnControl = [](uint32_t code) {
    if (code == GV_CONTROL_DEACTIVATE) Post(plat::WM_CLOSE);
  };
  Calls.clear();
  Post(plat::WM_ACTIVATEAPP, 0);
  EXPECT_THROW(PumpMessages(), QuitRequested);
  EXPECT_EQ(Calls, (Strings{"grSstControl(2)", "grSstControl(1)"}));
}

TEST_F(ShellMessages, ClearKeysForgetsTheSystemPressRecordToo) {
  KeyState[plat::VK_F1] = 1;
  KeyState[255] = 1;
  ClearKeys();
  for (int vk = 0; vk < 256; ++vk) EXPECT_EQ(KeyState[vk], 0);
  for (int vk = 0; vk < 256; ++vk) EXPECT_EQ(plat::GetAsyncKeyState(vk) & 1, 0);
}

int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

TEST_F(ShellMessages, NormalPriorityIsTheOneTheProgramStartedWith) {
  struct Case {
    const char* what;
    int offset;  // from the test's own priority
  } cases[] = {{"started under nice", 3}, {"started raised", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A thread of its own: nice values are per thread, and each thread
    // starts from its own, so the test's thread is left as it was.
    bool started = false;
    int start = 0;
    std::vector<int> playing, normal;
    std::thread match_runner([&] {
      start = std::clamp(OwnNice() + c.offset, -20, 19);
      // Raising needs privileges; without them that case cannot be set up.
      if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), start) != 0) return;
      started = true;
      for (int match = 0; match < 3; ++match) {
        SetPlayPriority();
        playing.push_back(OwnNice());
        SetNormalPriority();
        normal.push_back(OwnNice());
      }
    });
    match_runner.join();
    if (!started) continue;
    EXPECT_EQ(normal, std::vector<int>(3, start));
    for (int nice : playing) EXPECT_LE(nice, start) << "play is never below normal";
  }
}

// The turn on the processor the kernel gives the calling thread (0 where
// it cannot say).
uint64_t OwnSlice() {
  struct {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
  } attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0u) != 0) return 0;
  return attr.runtime;
}

TEST_F(ShellMessages, PlayAsksForShortTurnsAndNormalGivesThemBack) {
  std::thread match_runner([] {
    const uint64_t before = OwnSlice();
    for (int match = 0; match < 2; ++match) {
      SetPlayPriority();
      const uint64_t playing = OwnSlice();
      // Kernels before 6.12 keep no turn of a thread's own.
      EXPECT_TRUE(playing == before || playing == 200'000) << playing;
      SetNormalPriority();
      EXPECT_EQ(OwnSlice(), before);
    }
  });
  match_runner.join();
}

}  // namespace
