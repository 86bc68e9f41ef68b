// Scripts, frame lists, captures and the environment settings that start
// an unattended run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/DisplayHost.h"
#include "platform/AudioCapture.h"
#include "platform/Png.h"
#include "platform/Win.h"
#include "tests/platform/FileDamage.h"

namespace {

using namespace plat;
namespace fs = std::filesystem;

// Every environment variable that a test here sets. SetUp and TearDown both unset the whole list,
// so a setting used by a new test has to be added here, or its value stays in the process and
// reaches the next test's StartAutomation.
constexpr const char* kSettings[] = {"GRASSVANE_SCRIPT",         "GRASSVANE_SEED",
                                     "GRASSVANE_VIRTUAL_CLOCK",  "GRASSVANE_CAPTURE",
                                     "GRASSVANE_CAPTURE_FRAMES", "GRASSVANE_AUDIO_CAPTURE"};

// Gives each test a platform just reset, none of the settings above and an empty folder of its
// own. Script, clock, seed and captures are state of the whole process, so they are cleared on
// both sides of a test. A test loads a script or settings, calls Present to move the frame count
// on, and calls Drain to see which messages that made due.
class Automation : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform();
    for (const char* name : kSettings) unsetenv(name);
    // The running test's name keeps the folders of different tests apart. The folder is removed
    // before it is made, because a run that broke off before TearDown leaves its files behind.
    folder_ =
        fs::temp_directory_path() /
        ("gv_automation_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    for (const char* name : kSettings) unsetenv(name);
    // Resetting finalises an audio capture that is still running, and its file may lie in folder_,
    // so this comes before the folder is removed.
    ResetPlatform();
    fs::remove_all(folder_);
  }

  // The text is a std::string and goes out with its full length, so NUL bytes inside it reach the
  // file. The unnamed stream closes at the end of its statement, so the file is complete before
  // the path is returned.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  // Shows a 3 by 2 picture of one colour without the retrace wait. Each call adds one to the frame
  // count, so the first picture is frame 1 and frame 0 is the time before any picture.
  static void Present(uint32_t colour = 0) {
    const uint32_t pixels[6] = {colour, colour, colour, colour, colour, colour};
    DisplayHost()->present(nullptr, pixels, 3, 2, false);
  }

  // Takes messages until none is waiting and never blocks, unlike GetMessage. Script events due by
  // the current frame come out here, in order.
  static std::vector<Msg> Drain() {
    std::vector<Msg> out;
    Msg m;
    while (PeekMessage(m)) out.push_back(m);
    return out;
  }

  fs::path folder_;
};

TEST_F(Automation, ScriptLinesOfEveryKind) {
  // One text mixes what the parser must put up with: comments on their own and after an event, an
  // empty line, leading blanks, a tab, hexadecimal with either case of x, a carriage return before
  // the newline, and a last line with no newline.
  const char* text =
      "# a run through the title\n"
      "\n"
      "0 keydown 32   # space\n"
      "  2\tkeyup 0x20\n"
      "2 keydown 0X1b\n"
      "10 focus-lost\r\n"
      "12 focus-gained\n"
      "40 close";
  std::vector<ScriptEvent> events;
  ASSERT_EQ(ParseScript(text, "title.txt", events), std::nullopt);
  ASSERT_EQ(events.size(), 6u);
  // Both spellings of a key end as the same number: 0x20 is 32 and 0X1b is 27. Events that carry
  // no key leave vk at 0.
  const ScriptEvent expected[] = {
      {0, ScriptEventKind::KeyDown, 32},     {2, ScriptEventKind::KeyUp, 32},
      {2, ScriptEventKind::KeyDown, 27},     {10, ScriptEventKind::FocusLost, 0},
      {12, ScriptEventKind::FocusGained, 0}, {40, ScriptEventKind::Close, 0},
  };
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].frame, expected[i].frame);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].vk, expected[i].vk);
  }
}

TEST_F(Automation, MalformedScriptLineIsNamed) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Comments are cut off before the words are counted, so "5 keyup # 65" has no key code at all.
  // Event names are matched with their case. The key code limits are tried just outside both ends,
  // with 0 and 256.
  const Case cases[] = {
      {"x keydown 65", "bad frame number \"x\""},
      {"-1 close", "bad frame number \"-1\""},
      {"99999999999999999999999 close", "bad frame number"},
      {"5", "missing event"},
      {"5 jump", "unknown event \"jump\""},
      {"5 KEYDOWN 65", "unknown event \"KEYDOWN\""},
      {"5 keydown", "keydown needs a virtual-key code"},
      {"5 keyup # 65", "keyup needs a virtual-key code"},
      {"5 keydown A", "bad virtual-key code \"A\""},
      {"5 keydown 0x", "bad virtual-key code \"0x\""},
      {"5 keydown 0x4G", "bad virtual-key code \"0x4G\""},
      {"5 keydown 0", "virtual-key code 0 is not 1..255"},
      {"5 keydown 256", "virtual-key code 256 is not 1..255"},
      {"5 keydown 65 66", "unexpected \"66\""},
      {"5 close now", "unexpected \"now\""},
      {"6 focus-lost 1", "unexpected \"1\""},
      {"4 close", "frame 4 comes after frame 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The header, the empty line and the good event put the bad line fourth, which shows that
    // skipped lines still count. The good event at frame 5 is also what makes "4 close" run
    // backwards.
    const std::string text = std::string("# header\n\n5 keydown 65\n") + c.line + "\n7 close\n";
    std::vector<ScriptEvent> events;
    const auto error = ParseScript(text, "demo.txt", events);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind("demo.txt:4: ", 0), 0u) << *error;
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
  }
}

// A script saved by the wrong editor is refused by name and line, and none
// of the run's settings is applied.
TEST_F(Automation, ScriptThatIsNotPlainTextIsRefused) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // after "PATH:"
  };
  // The s suffix keeps the text after a NUL, where a plain literal would end. The literals are
  // split after the mark because a hex escape takes in every hex digit that follows: "\xBF0" would
  // be read as one escape.
  const Case cases[] = {
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "0 keydown 32\n",
       "1: byte-order mark"},
      {"UTF-16",
       "\xFF\xFE"
       "0\0 \0c\0l\0o\0s\0e\0\n\0"s,
       "1: byte-order mark"},
      {"mark on a later line",
       "0 keydown 32\n\xEF\xBB\xBF"
       "5 close\n",
       "2: byte-order mark"},
      {"NUL byte", "0 keydown 32\n\n7 cl\0ose\n"s, "3: NUL byte"},
      {"NUL in a comment", "# note\0\n0 close\n"s, "1: NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile("odd.txt", c.text);
    setenv("GRASSVANE_SCRIPT", path.c_str(), 1);
    // This seed is valid by itself, so FixedSeed staying empty shows that a bad script holds back
    // the other settings too.
    setenv("GRASSVANE_SEED", "5", 1);
    const auto error = StartAutomation();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind(path + ":" + c.message, 0), 0u) << *error;
    EXPECT_EQ(FixedSeed(), std::nullopt);
  }
}

// Random damage to a script: it starts the run with events in order, or
// stops the start with a message that names a line of the file.
TEST_F(Automation, DamagedScriptsStartOrNameTheirLine) {
  const std::string text =
      "# through the title into a match\n"
      "1 keydown 32   # space\n"
      "2 keyup 0x20\n"
      "40 keydown 0x0D\r\n"
      "41 keyup 13\n"
      "\n"
      "300 focus-lost\n"
      "320 focus-gained\n"
      "9000 close\n";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  // The state begins with the same number in each run rather than with the time, so that a failing
  // round can be met again.
  uint32_t state = 0x6A09E667u;
  int started = 0, stopped = 0;
  for (int round = 0; round < 300; ++round) {
    const auto damaged = filedamage::Damaged(bytes, state);
    const auto lines = static_cast<size_t>(std::count(damaged.begin(), damaged.end(), '\n')) + 1;
    const std::string path = WriteFile("fuzz.txt", std::string(damaged.begin(), damaged.end()));
    setenv("GRASSVANE_SCRIPT", path.c_str(), 1);
    if (const auto error = StartAutomation()) {
      ++stopped;
      ASSERT_EQ(error->rfind(path + ":", 0), 0u) << *error;
      // Reads the digits that follow "PATH:" and stops at the next character that is not one. With
      // no digit there std::stoul throws, which fails the test as well.
      const size_t line = std::stoul(error->substr(path.size() + 1));
      EXPECT_GE(line, 1u) << *error;
      EXPECT_LE(line, lines) << *error;
      continue;
    }
    ++started;
    std::vector<ScriptEvent> events;
    // StartAutomation does not hand out its events, so the same bytes are parsed again here. The
    // parser has to accept them, since the start just did.
    ASSERT_EQ(ParseScript(std::string(damaged.begin(), damaged.end()), path, events), std::nullopt);
    for (size_t i = 0; i < events.size(); ++i) {
      if (i > 0) {
        EXPECT_LE(events[i - 1].frame, events[i].frame);
      }
      if (events[i].kind == ScriptEventKind::KeyDown || events[i].kind == ScriptEventKind::KeyUp) {
        EXPECT_TRUE(events[i].vk >= 1 && events[i].vk <= 255) << events[i].vk;
      }
    }
  }
  // Without these two checks the test could pass with every round ending the same way and the
  // other half never tried.
  EXPECT_GT(started, 0);
  EXPECT_GT(stopped, 0);
}

TEST_F(Automation, ScriptEventsArriveAtTheirFrames) {
  ASSERT_EQ(SetScript("0 keydown 65\n2 keyup 65\n2 keydown 0x12\n3 close\n"), std::nullopt);
  // Frame 0 events are due as soon as the script is set, before any picture is presented.
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, WM_KEYDOWN);
  EXPECT_EQ(msgs[0].wParam, static_cast<uintptr_t>('A'));
  // The high bit says the key is down now, the low bit that it was pressed since the last query.
  // This read uses up the low bit, which is why the later query, after the key is up, gives
  // exactly 0.
  EXPECT_EQ(GetAsyncKeyState('A'), static_cast<int16_t>(0x8001));

  Present();
  EXPECT_TRUE(Drain().empty());
  Present();
  EXPECT_EQ(FramesPresented(), 2u);
  msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, WM_KEYUP);
  // Key 0x12 is VK_MENU, the Alt key, which arrives as a system key message instead of WM_KEYDOWN.
  // It shares frame 2 with the keyup and comes after it, as in the script.
  EXPECT_EQ(msgs[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(msgs[1].wParam, static_cast<uintptr_t>(VK_MENU));
  EXPECT_EQ(GetAsyncKeyState('A'), 0);

  Present();
  msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, WM_CLOSE);
}

TEST_F(Automation, ScriptedMouseButtonIsKeyStateOnly) {
  ASSERT_EQ(SetScript("0 keydown 1\n0 keyup 1\n"), std::nullopt);
  EXPECT_TRUE(Drain().empty());
  // Code 1 is the left button. It went down and up again, so only the low bit is left: pressed
  // since the last query, but not held. No key message goes with it.
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 1);
}

TEST_F(Automation, BlockedGetMessageTakesTheNextEventThenQuits) {
  // The game waits for the focus with no frames being presented: the
  // scripted return cannot wait for its frame.
  ASSERT_EQ(SetScript("1 focus-lost\n500 focus-gained\n"), std::nullopt);
  Present();
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(msgs[0].wParam, 0u);

  Msg m;
  // The queue is empty and only one frame has been presented, yet the event of frame 500 is
  // delivered now. Waiting for its frame would hang, since a blocked caller presents nothing.
  ASSERT_EQ(GetMessage(m), 1);
  EXPECT_EQ(m.message, WM_ACTIVATEAPP);
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_EQ(GetMessage(m), 1);
  EXPECT_EQ(m.message, CM_ACTIVATE);
  // The script is used up, so GetMessage answers 0, the value that ends a message loop. Capturing
  // stderr keeps anything written at that point out of the test output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetMessage(m), 0);
  testing::internal::GetCapturedStderr();
}

TEST_F(Automation, FrameLists) {
  struct Case {
    const char* text;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
  };
  // An empty or blank list is valid and gives no ranges. A single frame becomes a range with equal
  // ends, and blanks may stand around commas and dashes.
  const Case good[] = {
      {"", {}},
      {"  ", {}},
      {"3", {{3, 3}}},
      {"3,10-20", {{3, 3}, {10, 20}}},
      {" 1 , 4 - 4 ,7-9", {{1, 1}, {4, 4}, {7, 9}}},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    std::vector<FrameRange> ranges;
    ASSERT_EQ(ParseFrameList(c.text, ranges), std::nullopt);
    ASSERT_EQ(ranges.size(), c.ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].first, c.ranges[i].first);
      EXPECT_EQ(ranges[i].last, c.ranges[i].second);
    }
  }
  // Refused are empty items, a range that runs backwards, ranges with an end missing or one too
  // many, and anything but plain decimal numbers.
  for (const char* bad : {"a", "3,", ",3", "1,,2", "5-2", "-3", "3-", "1-2-3", "0x10", "2.5"}) {
    std::vector<FrameRange> ranges;
    EXPECT_TRUE(ParseFrameList(bad, ranges).has_value()) << bad;
  }
}

TEST_F(Automation, CaptureFileNames) {
  // Numbers are filled with zeros to five digits, and longer ones are written in full: 123456
  // keeps all six, so two frames never share a name.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "frame00000.png"}, {12, "frame00012.png"}, {99999, "frame99999.png"}, {123456, "frame123456.png"}};
  for (const auto& [frame, name] : cases) EXPECT_EQ(CaptureFileName(frame), name);
}

TEST_F(Automation, CapturesOnlyTheListedFrames) {
  // Neither of these two folder levels exists yet, so the capture has to make both.
  const fs::path out = folder_ / "shots" / "run1";
  ASSERT_EQ(SetCapture(out.string(), "2,4-5"), std::nullopt);
  // The colour depends on the frame number, so the picture read back tells which frame went into
  // the file. Frame 4 must hold 0x004080C0, whose differing bytes would also show swapped
  // channels.
  for (uint32_t i = 1; i <= 6; ++i) Present(0x00102030u * i);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame00002.png", "frame00004.png", "frame00005.png"}));

  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng((out / "frame00004.png").string(), pixels, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(pixels, std::vector<uint32_t>(6, 0x00102030u * 4));
}

TEST_F(Automation, EnvironmentStartsTheRun) {
  const std::string script = WriteFile("run.txt", "0 keydown 32\n");
  setenv("GRASSVANE_SCRIPT", script.c_str(), 1);
  // Seeds may be hexadecimal: 0x2A is 42.
  setenv("GRASSVANE_SEED", "0x2A", 1);
  setenv("GRASSVANE_VIRTUAL_CLOCK", "1", 1);
  setenv("GRASSVANE_CAPTURE", (folder_ / "frames").string().c_str(), 1);
  setenv("GRASSVANE_CAPTURE_FRAMES", "1", 1);
  ASSERT_EQ(StartAutomation(), std::nullopt);
  EXPECT_EQ(FixedSeed(), 42u);
  EXPECT_TRUE(VirtualClockEnabled());
  const auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].wParam, static_cast<uintptr_t>(VK_SPACE));
  // Two frames are presented although the list names only the first, so the second shows that the
  // list is obeyed.
  Present();
  Present();
  EXPECT_TRUE(fs::exists(folder_ / "frames" / "frame00001.png"));
  EXPECT_FALSE(fs::exists(folder_ / "frames" / "frame00002.png"));
}

TEST_F(Automation, AudioCaptureHoldsTheSoundOfEveryPresentedFrame) {
  const fs::path wav = folder_ / "sound.wav";
  setenv("GRASSVANE_VIRTUAL_CLOCK", "1", 1);
  setenv("GRASSVANE_AUDIO_CAPTURE", wav.string().c_str(), 1);
  ASSERT_EQ(StartAutomation(), std::nullopt);
  EXPECT_TRUE(AudioCapturing());
  Present();
  Present();
  Present();
  ResetPlatform();  // finalises it, as the end of the run does
  EXPECT_FALSE(AudioCapturing());
  // The 44 bytes are the WAV header. After it come four bytes for each audio frame that
  // PacedAudioFrames counts for three pictures, so the file has its full length although nothing
  // was played.
  EXPECT_EQ(fs::file_size(wav), 44 + 4 * PacedAudioFrames(3)) << "three frames of silence";
}

TEST_F(Automation, UnusableSettingsStopTheStart) {
  struct Case {
    const char* name;
    std::string value;
    std::string message;
  };
  const std::string bad_script = WriteFile("bad.txt", "0 keydown 32\n\n3 keydwn 32\n");
  const fs::path script_folder = folder_ / "scripts.txt";
  fs::create_directories(script_folder);
  // Each case sets one variable alone. Among them are a folder where a script is expected, a frame
  // list without a capture folder, a plain file standing where the capture folder should go, and a
  // folder given as the sound file.
  const Case cases[] = {
      {"GRASSVANE_SCRIPT", bad_script, bad_script + ":3: unknown event \"keydwn\""},
      {"GRASSVANE_SCRIPT", (folder_ / "missing.txt").string(), "cannot read script"},
      {"GRASSVANE_SCRIPT", script_folder.string(),
       "cannot read script " + script_folder.string() + ": it is a folder"},
      {"GRASSVANE_SEED", "12abc", "GRASSVANE_SEED: not a number: 12abc"},
      {"GRASSVANE_VIRTUAL_CLOCK", "yes", "GRASSVANE_VIRTUAL_CLOCK"},
      {"GRASSVANE_CAPTURE_FRAMES", "1-2", "needs GRASSVANE_CAPTURE"},
      {"GRASSVANE_CAPTURE", WriteFile("not_a_folder", "x"), "cannot make capture folder"},
      {"GRASSVANE_AUDIO_CAPTURE", folder_.string(), "GRASSVANE_AUDIO_CAPTURE: cannot write audio capture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setenv(c.name, c.value.c_str(), 1);
    const auto error = StartAutomation();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    // Cleared before the next case, which would otherwise fail because of this value and not its
    // own.
    unsetenv(c.name);
  }
  // Nothing was applied on the way.
  EXPECT_EQ(FixedSeed(), std::nullopt);
  EXPECT_FALSE(VirtualClockEnabled());
}

TEST_F(Automation, ScriptedRunsGiveTheSameClockReadings) {
  auto run = [this] {
    // Both runs need the same starting point: the frame count, the clock and the script all go
    // back to the beginning.
    ResetPlatform();
    EnableVirtualClock(true);
    EXPECT_EQ(SetScript("1 keydown 32\n3 keyup 32\n5 close\n"), std::nullopt);
    std::vector<int64_t> readings;
    Msg m;
    for (bool done = false; !done;) {
      while (PeekMessage(m)) {
        // Message numbers and clock readings go into one list, so a message that arrives a frame
        // early or late makes the runs differ even when the readings agree.
        readings.push_back(static_cast<int64_t>(m.message));
        if (m.message == WM_CLOSE) done = true;
      }
      readings.push_back(QueryPerformanceCounter());
      uint32_t pixel = 0;
      DisplayHost()->present(nullptr, &pixel, 1, 1, true);
      Sleep(3);
    }
    return readings;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
  // Two empty runs would be equal too. A full run gives nine entries: one reading in each of the
  // six passes, for frames 0 to 5, and three messages.
  EXPECT_GT(first.size(), 5u);
}

}  // namespace
